#pragma once

#include <cstddef>
#include <string>

// The two number formats of the generated series files.
enum class SeriesFormat { General, Fixed };

// Writes a series data file of that many lines: X ascending, Y with ten significant digits,
// both written "%.10g" (General) or "%.6f" (Fixed). Returns the file's size in bytes.
std::size_t WriteSeriesText(const std::string& path, std::size_t lines, SeriesFormat format);
