#pragma once

#include <QIcon>

// The program's own icon, a small chart of three lines, at every size the resources hold.
QIcon ProgramIcon();
