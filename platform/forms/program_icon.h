#pragma once

#include <QIcon>

// The program's own icon, a small line chart, from the library's resources.
QIcon ProgramIcon();
