#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

#include "chart.h"
#include "scale.h"

// The ticks of one axis with their labels.
struct AxisTicks {
    double step = 0;
    std::vector<double> values;
    std::vector<QString> labels;
};

// Where each part of a chart goes, in the chart's pixel coordinates.
struct ChartLayout {
    QRect title;
    // The back wall; its outline lies on the rectangle's edge pixels, where the axes' Minimum
    // (left, bottom) and Maximum (right, top) fall.
    QRect plot;
    // Empty when there is no legend to show.
    QRect legend;
    std::vector<TLegendEntry> legendEntries;
    std::optional<TChartRanges> ranges;
    AxisTicks bottom;
    AxisTicks left;

    Scale xScale() const { return {ranges->Bottom, double(plot.left()), double(plot.right())}; }
    Scale yScale() const { return {ranges->Left, double(plot.bottom()), double(plot.top())}; }
};

namespace layout {
constexpr int kMargin = 8;
constexpr int kTickLength = 4;
constexpr int kLabelGap = 3;
constexpr int kLegendPadding = 5;
constexpr int kLegendSample = 20;
}  // namespace layout

ChartLayout LayOutChart(const TChart& chart, QSize size, const QFontMetrics& metrics);
