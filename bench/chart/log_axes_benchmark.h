#pragma once

#include <functional>
#include <string>

// The logarithmic axes' costs at a hundred million points at full HD: a repaint that decimates
// afresh, with linear and with logarithmic axes, and the nearest-point query on logarithmic axes.
void RegisterLogAxesBenchmarks();
// Prints the figures that matter, from each benchmark's time per iteration in milliseconds.
void PrintLogAxesSummary(const std::function<double(const std::string&)>& milliseconds);
