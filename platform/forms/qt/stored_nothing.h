#pragma once

// Sends the toolkit's own per-user settings (the file dialog's history, last folder and view)
// where they can be neither read nor written, so that the program stores nothing, not even
// for a moment. Harmless to call again.
void StoreNoToolkitSettings();
