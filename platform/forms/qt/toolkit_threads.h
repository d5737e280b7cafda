#pragma once

// Starts the threads Qt's painter shares out large fills to, and keeps them for the program's
// life, before the program's own workers take what the system allows. Call once, right after the
// QApplication exists.
void KeepToolkitThreads();
