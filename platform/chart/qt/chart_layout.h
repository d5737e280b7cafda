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
    // Unlabelled ticks between the others, on a logarithmic axis.
    std::vector<double> minor;
};

// Where each part of a chart goes, in the chart's pixel coordinates.
struct ChartLayout {
    QRect title;
    // The back wall; its outline lies on the rectangle's edge pixels, where the axes' Minimum
    // (left, bottom) and Maximum (right, top) fall.
    QRect plot;
    // Empty when there is no legend to show.
    QRect legend;
    // The entries the legend shows: down its first column, then down the next ones. Where even
    // its widest columns cannot hold every entry, the last place says how many it leaves out.
    std::vector<TLegendEntry> legendEntries;
    int legendRows = 0;
    int legendColumnWidth = 0;
    int legendLeftOut = 0;
    std::optional<TChartRanges> ranges;
    AxisTicks bottom;
    AxisTicks left;
    LogAxes log;
    // The line under the axis that counts the points logarithmic axes leave out; empty when
    // they leave out none.
    QRect leftOutLine;
    std::size_t leftOut = 0;

    // The place of the legend's entry at a position (legendEntries.size() for the line that
    // counts those left out), each lineHeight high.
    QRect legendEntryRect(std::size_t position, int lineHeight) const;

    Scale xScale() const { return {ranges->Bottom, double(plot.left()), double(plot.right()), KindOf(log.x)}; }
    Scale yScale() const { return {ranges->Left, double(plot.bottom()), double(plot.top()), KindOf(log.y)}; }
};

namespace layout {
constexpr int kMargin = 8;
constexpr int kTickLength = 4;
constexpr int kLabelGap = 3;
constexpr int kLegendPadding = 5;
constexpr int kLegendSample = 20;
}  // namespace layout

ChartLayout LayOutChart(const TChart& chart, QSize size, const QFontMetrics& metrics);
// The legend's last line when it leaves entries out.
QString LeftOutText(int count);
// The line that counts the points logarithmic axes leave out.
QString LeftOutPointsText(std::size_t count, LogAxes log);
