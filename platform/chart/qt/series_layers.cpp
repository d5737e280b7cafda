#include "series_layers.h"

#include "clipped_segments.h"
#include "line_pen.h"
#include "worker_pool.h"

#include <QImage>
#include <QPaintEngine>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// A layer's pixels are cleared and laid over the plot, a fraction of a nanosecond each, where a
// line costs tens: a layer pays once it holds a line for every few dozen of its pixels, and
// some thousands at least.
constexpr std::size_t kFewestSegmentsPerLayer = 8192;
constexpr std::size_t kPixelsPerSegment = 32;
// What the layers may take together; a plot the size of a large screen has fewer of them.
constexpr std::size_t kLayerBytes = std::size_t{64} << 20;

bool MovedByWholePixels(const QPainter& painter)
{
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx())
           && transform.dy() == std::round(transform.dy());
}

bool Drawable(const QPainter& painter, const std::vector<QColor>& colors)
{
    return painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster
           && LineScope::PenFor(painter) == LinePen::Cosmetic && MovedByWholePixels(painter)
           && std::all_of(colors.begin(), colors.end(), [](const QColor& color) { return color.alpha() == 255; });
}

// Where each layer's run of series begins, the lines shared out about evenly, and then the end
// of the last run; a single run when layers would not pay.
std::vector<std::size_t> RunsOfSeries(const std::vector<const std::vector<PixelSegment>*>& segments, QSize plot,
                                      unsigned threads)
{
    std::vector<std::size_t> lines(segments.size() + 1, 0);
    for (std::size_t i = 0; i < segments.size(); ++i)
        lines[i + 1] = lines[i] + segments[i]->size();
    const auto pixels = static_cast<std::size_t>(plot.width()) * static_cast<std::size_t>(plot.height());
    const std::size_t perLayer = std::max(kFewestSegmentsPerLayer, pixels / kPixelsPerSegment);
    const std::size_t layers = std::min({static_cast<std::size_t>(threads), segments.size(), lines.back() / perLayer,
                                         kLayerBytes / std::max<std::size_t>(1, pixels * 4)});
    std::vector<std::size_t> begins{0};
    for (std::size_t layer = 1; layer < layers; ++layer) {
        // The series that holds the layer's first line.
        const std::size_t share = lines.back() * layer / layers;
        begins.push_back(static_cast<std::size_t>(std::upper_bound(lines.begin(), lines.end(), share) - lines.begin()) - 1);
    }
    begins.erase(std::unique(begins.begin(), begins.end()), begins.end());
    begins.push_back(segments.size());
    return begins;
}

}  // namespace

bool DrawSeriesInLayers(QPainter& painter, const std::vector<const std::vector<PixelSegment>*>& segments,
                        const std::vector<QColor>& colors, const QRect& plot, const QRectF& guard)
{
    if (plot.isEmpty() || !Drawable(painter, colors))
        return false;
    WorkerPool& pool = WorkerPool::Shared();
    const std::vector<std::size_t> begins = RunsOfSeries(segments, plot.size(), pool.Threads());
    if (begins.size() < 3) // a single run
        return false;
    std::vector<QImage> layers(begins.size() - 1);
    pool.Run(layers.size(), [&](std::size_t layer, unsigned) {
        QImage image(plot.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter layerPainter(&image);
        layerPainter.setRenderHint(QPainter::Antialiasing, false);
        layerPainter.translate(-plot.topLeft());
        LineScope lines(layerPainter);
        for (std::size_t i = begins[layer]; i < begins[layer + 1]; ++i) {
            lines.setColor(colors[i]);
            DrawClippedSegments(layerPainter, *segments[i], guard);
        }
        layers[layer] = std::move(image);
    });
    for (const QImage& layer : layers)
        painter.drawImage(plot.topLeft(), layer);
    return true;
}
