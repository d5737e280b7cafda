#pragma once

#include <string>

// The application's title from the executable's path: the file name without its directory, cut
// at its first ".", every character after the first in lower case ("PLOT.X.EXE" gives "Plot").
std::string ApplicationTitle(const std::string& executablePath);
