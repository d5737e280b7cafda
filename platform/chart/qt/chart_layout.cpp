/*
 * Turns a chart, a pixel size and font metrics into the rectangles, ticks and legend entries that
 * painting uses, and draws nothing itself. LayOutChart works inward from the edges: the title sets
 * the top, the legend the right side, the axis labels and the left-out line the bottom. The height
 * that remains chooses the left ticks, and their widest label sets the left side. Only then is the
 * width known that the bottom ticks must fit, so the order of these steps matters.
 */
#include "chart_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "log_axis.h"
#include "ticks.h"

using namespace layout;

namespace {

AxisTicks NativeTicks(const TickMarks& marks, std::vector<double> minor = {})
{
    AxisTicks ticks{marks.step, marks.values, {}, std::move(minor)};
    for (const std::string& label : marks.labels)
        ticks.labels.push_back(QString::fromStdString(label));
    return ticks;
}

AxisTicks NativeTicks(LogTickMarks marks)
{
    return NativeTicks(marks.major, std::move(marks.minor));
}

int WidestLabel(const AxisTicks& ticks, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& label : ticks.labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return widest;
}

// Ticks about two text lines apart.
AxisTicks LeftTicks(const TAxisRange& range, bool log, int height, const QFontMetrics& metrics)
{
    // With text 15 pixels high, a height of 310 gives 310 / 30 = 10 intervals. A very small chart
    // can pass a negative height, and still asks for one.
    const int intervals = std::max(1, height / (2 * metrics.height()));
    if (log)
        return NativeTicks(LogarithmicTicks(range, intervals));
    return NativeTicks(MakeTickMarks(range, TickStep(range, intervals)));
}

// Ticks whose labels keep at least a little room between them: on a logarithmic axis, the
// labelled powers of ten (marks.step decades apart) are as far apart as linear ticks would be.
AxisTicks BottomTicks(const TAxisRange& range, bool log, int width, const QFontMetrics& metrics)
{
    const Scale scale(range, 0, width, KindOf(log));
    const auto fits = [&](const TickMarks& marks) {
        int widest = 0;
        for (const std::string& label : marks.labels)
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(label)));
        // The step in pixels must hold the widest label and two average characters. A step of 10
        // at 0.1 units per pixel is 100 pixels: an 80-pixel label with 7-pixel characters needs 94
        // and fits.
        return marks.step / std::fabs(scale.unitsPerPixel()) >= widest + 2 * metrics.averageCharWidth();
    };
    if (log)
        return NativeTicks(LogarithmicTicks(range, std::max(1, width / 60), fits));
    return NativeTicks(FittingTicks(range, std::max(1, width / 60), fits));
}

int WidestEntry(const std::vector<TLegendEntry>& entries, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const TLegendEntry& entry : entries)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(entry.Text)));
    return widest;
}

// One column while the entries fit the chart's height, else as many columns as they need, up to
// two thirds of the chart's width, which leaves the plot the rest; beyond that the last place
// counts the entries that did not fit.
void LayOutLegend(ChartLayout& layout, QSize size, int top, const QFontMetrics& metrics)
{
    std::vector<TLegendEntry>& entries = layout.legendEntries;
    const int count = static_cast<int>(entries.size());
    const int lineHeight = metrics.height();
    const int room = size.height() - kMargin - top - 2 * kLegendPadding;
    // The caller passes at least one entry, which clamp needs for its upper bound. Even without
    // room for a line there is one row.
    const int rows = std::clamp(room / lineHeight, 1, count);
    // Rounds up: 10 entries in 6 rows need (10 + 5) / 6 = 2 columns.
    int columns = (count + rows - 1) / rows;
    int widest = WidestEntry(entries, metrics);
    // Reads widest at each call, so it follows the widening below.
    const auto columnWidth = [&] { return 2 * kLegendPadding + kLegendSample + widest; };
    // A width of 800 allows 784 * 2 / 3 - 5 = 517 pixels of columns; the padding taken off is
    // added back once to the final width.
    const int widestLegend = std::max(0, (size.width() - 2 * kMargin) * 2 / 3 - kLegendPadding);
    if (columns > 1 && columns * columnWidth() > widestLegend) {
        // The count shares a column with the entries, so the column must hold it too. The full
        // count has at least as many digits as the number finally shown.
        widest = std::max(widest, metrics.horizontalAdvance(LeftOutText(count)));
        columns = std::max(1, widestLegend / columnWidth());
        // One place is kept for the count: 3 columns of 6 rows with 25 entries show 17 and leave
        // out 8.
        const int shown = std::max(0, std::min(count, columns * rows) - 1);
        layout.legendLeftOut = count - shown;
        entries.resize(static_cast<std::size_t>(shown));
    }
    layout.legendRows = rows;
    layout.legendColumnWidth = columnWidth();
    const int width = columns * layout.legendColumnWidth + kLegendPadding;
    const int height = 2 * kLegendPadding + std::min(rows, count) * lineHeight;
    layout.legend = QRect(size.width() - kMargin - width, top, width, height);
}

}  // namespace

ChartLayout LayOutChart(const TChart& chart, QSize size, const QFontMetrics& metrics)
{
    ChartLayout layout;
    layout.ranges = chart.VisibleRanges();
    layout.log = chart.Logarithmic();
    int top = kMargin;
    if (!chart.Title().empty()) {
        layout.title = QRect(0, kMargin, size.width(), metrics.height());
        // bottom() is the title's last pixel row, hence the 1 before the margin.
        top = layout.title.bottom() + 1 + kMargin;
    }
    int right = size.width() - 1 - kMargin;
    // A shown series is listed whether or not it has points.
    layout.legendEntries = chart.LegendEntries();
    if (!layout.legendEntries.empty()) {
        LayOutLegend(layout, size, top, metrics);
        right = layout.legend.left() - 1 - kMargin;
    }
    int bottom = size.height() - 1 - kMargin - metrics.height() - kLabelGap - kTickLength;
    if (layout.log.x || layout.log.y)
        layout.leftOut = chart.LeftOutPoints();
    if (layout.leftOut > 0) {
        layout.leftOutLine = QRect(0, size.height() - kMargin - metrics.height(), size.width(), metrics.height());
        // Moves the plot, and with it the axis labels, up to make room for the line.
        bottom -= metrics.height() + kLabelGap;
    }
    // Room for one digit at least, also when there are no ranges and so no labels.
    int left = kMargin + kTickLength + kLabelGap + metrics.horizontalAdvance(QLatin1Char('0'));
    if (layout.ranges) {
        layout.left = LeftTicks(layout.ranges->Left, layout.log.y, bottom - top, metrics);
        left = std::max(left, kMargin + kTickLength + kLabelGap + WidestLabel(layout.left, metrics));
        layout.bottom = BottomTicks(layout.ranges->Bottom, layout.log.x, right - left, metrics);
    }
    // Keeps the plot at least two pixels wide and high however small the chart is, so that the
    // scales' two end pixels differ.
    layout.plot = QRect(QPoint(left, top), QPoint(std::max(left + 1, right), std::max(top + 1, bottom)));
    return layout;
}

QRect ChartLayout::legendEntryRect(std::size_t position, int lineHeight) const
{
    // With 6 rows, position 8 is column 1, row 2. legendRows must not be zero, which LayOutLegend
    // ensures. Each place reaches one padding into the next column, and the last column's ends at
    // the legend's right edge.
    const int p = static_cast<int>(position);
    return {legend.left() + (p / legendRows) * legendColumnWidth,
            legend.top() + kLegendPadding + (p % legendRows) * lineHeight, legendColumnWidth + kLegendPadding,
            lineHeight};
}

QString LeftOutText(int count)
{
    return QStringLiteral("+%1 more").arg(count);
}

QString LeftOutPointsText(std::size_t count, LogAxes log)
{
    const QString where = log.x && log.y ? QStringLiteral("X or Y") : log.x ? QStringLiteral("X") : QStringLiteral("Y");
    const QString points = count == 1 ? QStringLiteral("point") : QStringLiteral("points");
    return QStringLiteral("%1 %2 with %3 \u2264 0 left out").arg(count).arg(points, where);
}
