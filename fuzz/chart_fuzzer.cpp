// Draws charts of arbitrary finite points, sizes, zooms and scrolls, and checks what the axes
// and the decimation give: a bounded number of ticks at finite positions on the plot, labels that
// tell the ticks apart, no exception out of layout or painting, and a decimated picture that is
// exactly the picture of every point joined.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_input.h"
#include "chart_layout.h"
#include "chart_painter.h"
#include "chart_view_access.h"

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
    const QImage& draw(TChart& chart, QSize size, PointSelection selection)
    {
        const std::size_t bytes = std::size_t(size.width()) * std::size_t(size.height()) * 4;
        if (bytes_.size() < bytes)
            bytes_.resize(bytes);
        std::fill_n(bytes_.begin(), bytes, 0x5A);
        image_ = QImage(bytes_.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
        ChartViewAccess::trimShownPoints(chart);
        QPainter painter(&image_);
        PaintChart(painter, chart, ChartViewAccess::decimated(chart), size, QApplication::font(),
                   QApplication::palette(), selection);
        return image_;
    }

private:
    std::vector<uchar> bytes_;
    QImage image_;
};

void CheckDecimation(TChart& chart, QSize size)
{
    static Canvas decimatedCanvas;
    static Canvas everyCanvas;
    const QImage& decimated = decimatedCanvas.draw(chart, size, PointSelection::Decimated);
    const QImage& every = everyCanvas.draw(chart, size, PointSelection::EveryPoint);
    const std::size_t rowBytes = std::size_t(size.width()) * 4;
    for (int y = 0; y < size.height(); ++y) {
        if (std::memcmp(decimated.constScanLine(y), every.constScanLine(y), rowBytes) == 0)
            continue;
        for (int x = 0; x < size.width(); ++x)
            if (decimated.pixel(x, y) != every.pixel(x, y))
                Finding("the decimated line differs from every point joined at pixel " + std::to_string(x) + ","
                        + std::to_string(y) + ": " + Colour(decimated.pixel(x, y)) + " instead of "
                        + Colour(every.pixel(x, y)));
    }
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
    CheckLayout(chart, chartSize);
    CheckDecimation(chart, chartSize);
    for (const ChartInput::Step& step : input.steps) {
        Apply(chart, step);
        CheckLayout(chart, chartSize);
        CheckDecimation(chart, chartSize);
    }
    return 0;
}
