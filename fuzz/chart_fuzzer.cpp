// Draws charts of arbitrary finite points, sizes, zooms and scrolls, on linear and logarithmic
// axes, and checks what the axes, the decimation and the readout give: a bounded number of ticks
// at finite positions on the plot, labels that tell the ticks apart, no exception out of layout or
// painting, a decimated picture that is exactly the picture of every point joined, on a plain and
// on a doubly scaled screen, the nearest point to positions about the points that measuring every
// point finds, and as many points left out as have no place on the axes.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_input.h"
#include "chart_layout.h"
#include "chart_painter.h"
#include "chart_view_access.h"
#include "readout.h"

namespace {

// More ticks than any plot can show readably; the layout should stay far below.
constexpr std::size_t kMostTicks = 300;

[[noreturn]] void Finding(const std::string& what)
{
    std::fprintf(stderr, "Chart finding: %s\n", what.c_str());
    std::abort();
}

std::string Range(const TAxisRange& range)
{
    std::ostringstream text;
    text.precision(17);
    text << "[" << range.Minimum << ", " << range.Maximum << "]";
    return text.str();
}

// The ticks of one axis: few, finite, ascending, on the plot between the pixels of its ends
// (a pixel of slack for rounding), and no two with the same label.
void CheckAxis(const char* axis, const AxisTicks& ticks, const TAxisRange& range, const Scale& scale, double pixelA,
               double pixelB)
{
    const std::string where = std::string(axis) + " axis " + Range(range) + ": ";
    if (ticks.values.size() > kMostTicks)
        Finding(where + std::to_string(ticks.values.size()) + " ticks");
    if (ticks.labels.size() != ticks.values.size())
        Finding(where + "labels and ticks differ in number");
    std::set<QString> labels;
    for (std::size_t i = 0; i < ticks.values.size(); ++i) {
        const double value = ticks.values[i];
        const double pixel = scale.toPixel(value);
        if (!std::isfinite(value) || !std::isfinite(pixel))
            Finding(where + "a tick that is not finite");
        if (i > 0 && !(ticks.values[i - 1] < value))
            Finding(where + "ticks not ascending");
        // No tick can be placed closer than one unit in the last place of its value, which on
        // the narrowest spans is a pixel or more.
        const double ulpPixels = std::fabs(scale.toPixel(std::nextafter(value, HUGE_VAL)) - pixel);
        const double slack = 1 + (std::isfinite(ulpPixels) ? ulpPixels : 0);
        if (pixel < std::min(pixelA, pixelB) - slack || pixel > std::max(pixelA, pixelB) + slack)
            Finding(where + "a tick off the plot, at pixel " + std::to_string(pixel) + " of "
                    + std::to_string(pixelA) + " to " + std::to_string(pixelB));
        if (!ticks.labels[i].isEmpty() && !labels.insert(ticks.labels[i]).second)
            Finding(where + "two ticks labelled " + ticks.labels[i].toStdString());
    }
    if (ticks.minor.size() > 8 * kMostTicks)
        Finding(where + std::to_string(ticks.minor.size()) + " minor ticks");
    for (double value : ticks.minor) {
        const double pixel = scale.toPixel(value);
        if (!std::isfinite(pixel) || pixel < std::min(pixelA, pixelB) - 1 || pixel > std::max(pixelA, pixelB) + 1)
            Finding(where + "a minor tick off the plot, at pixel " + std::to_string(pixel));
    }
}

void CheckLayout(const TChart& chart, QSize size)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    painter.setFont(QApplication::font());
    const ChartLayout layout = LayOutChart(chart, size, painter.fontMetrics());
    if (!layout.ranges)
        return;
    const QRect& plot = layout.plot;
    CheckAxis("bottom", layout.bottom, layout.ranges->Bottom, layout.xScale(), plot.left(), plot.right());
    CheckAxis("left", layout.left, layout.ranges->Left, layout.yScale(), plot.bottom(), plot.top());
}

std::string Colour(QRgb pixel)
{
    return "rgb(" + std::to_string(qRed(pixel)) + ", " + std::to_string(qGreen(pixel)) + ", "
         + std::to_string(qBlue(pixel)) + ")";
}

// A chart drawn as the chart's widget draws it, into memory kept from one input to the next: a
// fresh image at every run would spend most of the fuzzer's time faulting in new pages.
class Canvas {
public:
    const QImage& draw(TChart& chart, QSize size, PointSelection selection, int ratio)
    {
        const QSize device = size * ratio;
        const std::size_t bytes = std::size_t(device.width()) * std::size_t(device.height()) * 4;
        if (bytes_.size() < bytes)
            bytes_.resize(bytes);
        std::fill_n(bytes_.begin(), bytes, 0x5A);
        image_ = QImage(bytes_.data(), device.width(), device.height(), device.width() * 4, QImage::Format_RGB32);
        image_.setDevicePixelRatio(ratio);
        chart.Prepare();
        QPainter painter(&image_);
        PaintChart(painter, chart, ChartViewAccess::decimated(chart), size, QApplication::font(),
                   QApplication::palette(), selection);
        return image_;
    }

private:
    std::vector<uchar> bytes_;
    QImage image_;
};

void CheckDecimation(TChart& chart, QSize size, int ratio)
{
    static Canvas decimatedCanvas;
    static Canvas everyCanvas;
    const QImage& decimated = decimatedCanvas.draw(chart, size, PointSelection::Decimated, ratio);
    const QImage& every = everyCanvas.draw(chart, size, PointSelection::EveryPoint, ratio);
    const std::size_t rowBytes = std::size_t(decimated.width()) * 4;
    for (int y = 0; y < decimated.height(); ++y) {
        if (std::memcmp(decimated.constScanLine(y), every.constScanLine(y), rowBytes) == 0)
            continue;
        for (int x = 0; x < decimated.width(); ++x)
            if (decimated.pixel(x, y) != every.pixel(x, y))
                Finding("the decimated line differs from every point joined at device pixel " + std::to_string(x) +
                        "," + std::to_string(y) + " at a ratio of " + std::to_string(ratio) + ": " +
                        Colour(decimated.pixel(x, y)) + " instead of " + Colour(every.pixel(x, y)));
    }
}

// Every point measured, as the readout's search must find it.
std::optional<ChartPoint> NearestByMeasuring(const TChart& chart, const Scale& x, const Scale& y,
                                             const PointQuery& q)
{
    std::optional<ChartPoint> best;
    double least = 0;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TLineSeries& series = *chart.Series(s);
        if (!series.Active() || series.Count() == 0)
            continue;
        const SeriesPoints& points = chart.ShownPoints(series);
        for (std::int64_t i = 0; i < std::int64_t(points.size()); ++i) {
            const double px = x.toPixel(points.x()[i]);
            const double py = y.toPixel(points.y()[i]);
            if (!(px >= q.left && px <= q.right && py >= q.top && py <= q.bottom))
                continue;
            const double d = (px - q.x) * (px - q.x) + (py - q.y) * (py - q.y);
            if (d <= q.radius * q.radius && (!best || d < least)) {
                best = ChartPoint{s, i};
                least = d;
            }
        }
    }
    return best;
}

// Positions a few pixels from some of the points, and the plot's corners and middle.
void CheckNearestPoint(const TChart& chart, QSize size)
{
    const ChartLayout layout = LayOutChart(chart, size, QFontMetrics(QApplication::font()));
    if (!layout.ranges)
        return;
    const QRect& plot = layout.plot;
    const Scale x = layout.xScale();
    const Scale y = layout.yScale();
    std::vector<QPointF> positions = {QPointF(plot.center()), QPointF(plot.topLeft()), QPointF(plot.bottomRight())};
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TLineSeries& series = *chart.Series(s);
        for (std::int64_t i = 0; i < series.Count(); i += 1 + series.Count() / 8)
            positions.emplace_back(x.toPixel(series.XValue(i)) + 3, y.toPixel(series.YValue(i)) - 2.5);
    }
    for (const QPointF& at : positions) {
        const PointQuery query{at.x(), at.y(), 8, double(plot.left()), double(plot.top()), double(plot.right()),
                               double(plot.bottom())};
        const std::optional<ChartPoint> found = NearestChartPoint(chart, x, y, query);
        const std::optional<ChartPoint> measured = NearestByMeasuring(chart, x, y, query);
        if (found != measured)
            Finding("the readout's point near pixel " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
                    " differs from the nearest point measured");
    }
}

// Each point without a place on the axes counted, and every other one shown, in order.
void CheckLeftOut(const TChart& chart)
{
    const LogAxes log = chart.Logarithmic();
    std::size_t leftOut = 0;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TLineSeries& series = *chart.Series(s);
        if (!series.Active() || series.Count() == 0)
            continue;
        const SeriesPoints& shown = chart.ShownPoints(series);
        std::size_t next = 0;
        for (std::int64_t i = 0; i < series.Count(); ++i) {
            if (!HasPlace(series.XValue(i), series.YValue(i), log)) {
                ++leftOut;
                continue;
            }
            if (next >= shown.size() || shown.x()[next] != series.XValue(i) || shown.y()[next] != series.YValue(i))
                Finding("the points shown are not the series' points with a place on the axes");
            ++next;
        }
        if (next != shown.size())
            Finding("more points shown than the series has with a place on the axes");
    }
    if (chart.LeftOutPoints() != leftOut)
        Finding(std::to_string(chart.LeftOutPoints()) + " points counted as left out of " + std::to_string(leftOut));
}

void CheckChart(TChart& chart, QSize size)
{
    // As the view does before it draws or reads the chart.
    chart.Prepare();
    CheckLeftOut(chart);
    CheckLayout(chart, size);
    CheckDecimation(chart, size, 1);
    CheckDecimation(chart, size, 2);
    CheckNearestPoint(chart, size);
}

void Apply(TChart& chart, const ChartInput::Step& step)
{
    const double* v = step.values;
    switch (step.action) {
    case ChartInput::Action::ZoomTo:
        chart.ZoomTo({{v[0], v[1]}, {v[2], v[3]}});
        break;
    case ChartInput::Action::ScrollBy:
        chart.ScrollBy(v[0], v[1]);
        break;
    case ChartInput::Action::ZoomAbout:
        chart.ZoomAbout(v[0], v[1], v[2]);
        break;
    case ChartInput::Action::UndoZoom:
        chart.UndoZoom();
        break;
    case ChartInput::Action::ToggleSeries:
        chart.Series(step.series)->SetActive(!chart.Series(step.series)->Active());
        break;
    case ChartInput::Action::ToggleLogarithmicX:
        chart.SetLogarithmic({!chart.Logarithmic().x, chart.Logarithmic().y});
        break;
    case ChartInput::Action::ToggleLogarithmicY:
        chart.SetLogarithmic({chart.Logarithmic().x, !chart.Logarithmic().y});
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ChartInput input = DecodeChartInput(data, size);
    TComponent owner(nullptr);
    TChart chart(nullptr);
    for (const auto& points : input.series) {
        auto* series = new TLineSeries(&owner);
        series->SetParentChart(&chart);
        for (const auto& [x, y] : points)
            series->AddXY(x, y);
    }
    const QSize chartSize(input.width, input.height);
    // The picture is checked after each action, as the user sees one after each.
    CheckChart(chart, chartSize);
    for (const ChartInput::Step& step : input.steps) {
        Apply(chart, step);
        CheckChart(chart, chartSize);
    }
    return 0;
}
