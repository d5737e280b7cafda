#pragma once

#include <QPointF>

#include <functional>
#include <string>
#include <vector>

class TChart;
struct ChartLayout;

// A sine over 0..1, between 50 and 250, with noise: the chart of n such points, built once for
// each n and kept to the end.
double NoisyWave(double x);
TChart& NoisyChartOf(long n);
// Pointer positions over the plot, on the line and beside it, the same for every size.
std::vector<QPointF> PointerPositions(const ChartLayout& layout);

// The readout's costs: the nearest-point query at a thousand, a million and a hundred million
// points at full HD, and repaints of a hundred million points with the readout away, shown, and
// following the pointer.
void RegisterReadoutBenchmarks();
// Prints the figures that matter, from each benchmark's time per iteration in milliseconds.
void PrintReadoutSummary(const std::function<double(const std::string&)>& milliseconds);
