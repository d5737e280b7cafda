#pragma once

#include <string>
#include <vector>

// The series data files of the current directory: every entry named "s*.dat", case ignored,
// sorted by name with case ignored. Empty when none is found.
std::vector<std::string> ListSeriesFiles();
