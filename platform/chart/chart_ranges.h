#pragma once

// The span of one axis, in data units.
struct TAxisRange {
    double Minimum = 0;
    double Maximum = 0;
    friend bool operator==(const TAxisRange&, const TAxisRange&) = default;
};

// The spans of the horizontal (bottom) and vertical (left) axes.
struct TChartRanges {
    TAxisRange Bottom;
    TAxisRange Left;
    friend bool operator==(const TChartRanges&, const TChartRanges&) = default;
};
