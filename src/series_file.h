#pragma once

#include <functional>
#include <string>
#include <vector>

// The series data files of the current directory: every entry named "s*.dat", case ignored,
// sorted by name with case ignored. Empty when none is found.
std::vector<std::string> ListSeriesFiles();

// Reads the series data file of that name, handing each line's point (X before the first space,
// Y after it) to addPoint as soon as the line converts. Throws EFOpenError when the file cannot be
// opened, EConvertError or EOverflow for the first line that does not convert; the points handed
// over before it stand.
void ReadSeriesFile(const std::string& name,
                    const std::function<void(double x, double y)>& addPoint);
