#pragma once

#include <functional>
#include <string>

// Pixel columns of millions of points each, as a plot of ten billion points mapped from a disk
// has them: the decimation of a hundred million points in memory across 20, 100 and 2000
// columns, and what a repaint reads of the Y extremes index and of the points at ten billion
// points across 500, 1000 and 2000 columns, counted, not timed (the points are not needed).
void RegisterLongColumnsBenchmarks();
// Prints the figures that matter, from each benchmark's time per iteration in milliseconds.
void PrintLongColumnsSummary(const std::function<double(const std::string&)>& milliseconds);
