#pragma once

#include <functional>
#include <string>

// The readout's costs: the nearest-point query at a thousand, a million and a hundred million
// points at full HD, and repaints of a hundred million points with the readout away, shown, and
// following the pointer.
void RegisterReadoutBenchmarks();
// Prints the figures that matter, from each benchmark's time per iteration in milliseconds.
void PrintReadoutSummary(const std::function<double(const std::string&)>& milliseconds);
