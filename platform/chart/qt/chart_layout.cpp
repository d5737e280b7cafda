#include "chart_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ticks.h"

using namespace layout;

namespace {

AxisTicks NativeTicks(const TickMarks& marks)
{
    AxisTicks ticks{marks.step, marks.values, {}};
    for (const std::string& label : marks.labels)
        ticks.labels.push_back(QString::fromStdString(label));
    return ticks;
}

int WidestLabel(const AxisTicks& ticks, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& label : ticks.labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return widest;
}

// Ticks about two text lines apart.
AxisTicks LeftTicks(const TAxisRange& range, int height, const QFontMetrics& metrics)
{
    const int intervals = std::max(1, height / (2 * metrics.height()));
    return NativeTicks(MakeTickMarks(range, TickStep(range, intervals)));
}

// Ticks whose labels keep at least a little room between them.
AxisTicks BottomTicks(const TAxisRange& range, int width, const QFontMetrics& metrics)
{
    const Scale scale(range, 0, width);
    const auto fits = [&](const TickMarks& marks) {
        int widest = 0;
        for (const std::string& label : marks.labels)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(label)));
        return marks.step / std::fabs(scale.unitsPerPixel()) >= widest + 2 * metrics.averageCharWidth();
    };
    return NativeTicks(FittingTicks(range, std::max(1, width / 60), fits));
}

QRect LegendRect(const std::vector<TLegendEntry>& entries, QSize size, int top, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const TLegendEntry& entry : entries)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(entry.Text)));
    const int width = 3 * kLegendPadding + kLegendSample + widest;
    const int height = 2 * kLegendPadding + static_cast<int>(entries.size()) * metrics.height();
    return {size.width() - kMargin - width, top, width, height};
}

}  // namespace

ChartLayout LayOutChart(const TChart& chart, QSize size, const QFontMetrics& metrics)
{
    ChartLayout layout;
    layout.ranges = chart.VisibleRanges();
    int top = kMargin;
    if (!chart.Title().empty()) {
        layout.title = QRect(0, kMargin, size.width(), metrics.height());
        top = layout.title.bottom() + 1 + kMargin;
    }
    int right = size.width() - 1 - kMargin;
    if (chart.AutomaticRanges()) {
        layout.legendEntries = chart.LegendEntries();
        if (!layout.legendEntries.empty()) {
            layout.legend = LegendRect(layout.legendEntries, size, top, metrics);
            right = layout.legend.left() - 1 - kMargin;
        }
    }
    const int bottom = size.height() - 1 - kMargin - metrics.height() - kLabelGap - kTickLength;
    int left = kMargin + kTickLength + kLabelGap + metrics.horizontalAdvance(QLatin1Char('0'));
    if (layout.ranges) {
        layout.left = LeftTicks(layout.ranges->Left, bottom - top, metrics);
        left = std::max(left, kMargin + kTickLength + kLabelGap + WidestLabel(layout.left, metrics));
        layout.bottom = BottomTicks(layout.ranges->Bottom, right - left, metrics);
    }
    layout.plot = QRect(QPoint(left, top), QPoint(std::max(left + 1, right), std::max(top + 1, bottom)));
    return layout;
}
