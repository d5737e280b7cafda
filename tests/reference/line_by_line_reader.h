#pragma once

#include <functional>
#include <string>

// The program's line rule applied to a file read line by line on one thread, with no chunks and
// no workers: what the program's reader is compared with at every chunk size, and what the
// benchmarks take as the plain way to read a file.

// Reads the series data file of that name, handing each line's point (X before the first space,
// Y after it) to addPoint as soon as the line converts. Throws EFOpenError when the file cannot be
// opened, EConvertError or EOverflow for the first line that does not convert; the points handed
// over before it stand.
void ReadSeriesFile(const std::string& name,
                    const std::function<void(double x, double y)>& addPoint);
