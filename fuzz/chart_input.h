#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// What a chart fuzz input asks for, read from the front, every number little-endian, the missing
// rest read as zeros:
// - the chart's width and height, two 16-bit numbers (up to 4000 by 3000 pixels, 800 by 600 in
//   area);
// - the number of series, a byte (one to three);
// - for each series a byte: its low 7 bits the number of points, its top bit whether the points
//   lie close together. The first point is a pair of 64-bit doubles, X then Y; each further point
//   is another such pair, or for close points a pair of signed bytes, the steps in units in the
//   last place from the point before, so that spans of a few units at any magnitude are common.
//   Points that are not finite are left out, as the reader can give none;
// - until the input ends, at most eight of the user's zoom and scroll actions, and turns of an
//   axis between linear and logarithmic, each a byte that picks the action (and the series it
//   acts on) followed by its doubles.
struct ChartInput {
    enum class Action { ZoomTo, ScrollBy, ZoomAbout, UndoZoom, ToggleSeries, ToggleLogarithmicX, ToggleLogarithmicY };
    struct Step {
        Action action;
        int series; // the series an action on one series acts on
        double values[4];
    };

    int width = 1;
    int height = 1;
    std::vector<std::vector<std::pair<double, double>>> series;
    std::vector<Step> steps;
};

ChartInput DecodeChartInput(const std::uint8_t* data, std::size_t size);
