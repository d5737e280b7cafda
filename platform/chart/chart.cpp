#include "chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chart_view.h"
#include "decimation_cache.h"
#include "drawable_range.h"
#include "palette.h"
#include "sysutils.h"
#include "worker_pool.h"

namespace {

void Include(std::optional<TAxisRange>& total, const TAxisRange& part)
{
    if (!total)
        total = part;
    total->Minimum = std::min(total->Minimum, part.Minimum);
    total->Maximum = std::max(total->Maximum, part.Maximum);
}

}  // namespace

TChart::TChart(TComponent* owner) : TComponent(owner)
{
    // The workers that draw and index long series start with the first chart, not at its first
    // long series: made during a load, they would stay in the address space that Free All gives
    // back, and their memory on the heap above what the load took would keep that from shrinking.
    WorkerPool::Shared();
}

TChart::~TChart()
{
    for (TLineSeries* series : series_)
        series->chart_ = nullptr;
}

void TChart::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (view_)
        view_->setBounds(left, top, width, height);
}

TLineSeries* TChart::Series(int index) const
{
    if (index < 0 || index >= SeriesCount())
        throw EListError(index);
    return series_[static_cast<std::size_t>(index)];
}

void TChart::FreeAllSeries()
{
    while (!series_.empty())
        delete series_.front();
}

void TChart::SetTitle(std::string title)
{
    title_ = std::move(title);
    requestRepaint();
}

void TChart::SetView3D(bool view3D)
{
    view3D_ = view3D;
    requestRepaint();
}

void TChart::SetBackWallBrush(TColor color, TBrushStyle style)
{
    backWallColor_ = color;
    backWallStyle_ = style;
    requestRepaint();
}

namespace {

std::string SeriesText(const TLineSeries& series, int shown)
{
    return series.Title().empty() ? "Series " + std::to_string(shown) : series.Title();
}

}  // namespace

std::vector<TLegendEntry> TChart::LegendEntries() const
{
    std::vector<TLegendEntry> entries;
    int shown = 0;
    for (const TLineSeries* series : series_) {
        if (!series->Active())
            continue;
        if (series->ShowInLegend())
            entries.push_back({SeriesText(*series, shown), series->SeriesColor(), series});
        ++shown;
    }
    return entries;
}

std::string TChart::LegendText(const TLineSeries& series) const
{
    int shown = 0;
    for (const TLineSeries* other : series_) {
        if (other == &series)
            break;
        shown += other->Active();
    }
    return SeriesText(series, shown);
}

void TChart::Prepare()
{
    arrangeSeries();
    for (TLineSeries* series : series_)
        if (series->Active() && series->Count() > 0)
            series->shown_.prepare(series->points_, log_, memoryMeasure_);
}

void TChart::arrangeSeries()
{
    std::vector<SeriesPoints*> alone;
    for (TLineSeries* series : series_)
        if (series->Active() && !series->points_.arranged() && series->points_.arrangesOnOneThread())
            alone.push_back(&series->points_);
    if (alone.size() > 1)
        WorkerPool::Shared().Run(alone.size(), [&](std::size_t i, unsigned) {
            alone[i]->arrange();
        });
    for (TLineSeries* series : series_) {
        if (series->Active() && series->Count() > 0) {
            series->Prepare();
            series->TrimPoints();
        }
    }
}

std::optional<TChartRanges> TChart::AutomaticRanges() const
{
    std::optional<TAxisRange> x;
    std::optional<TAxisRange> y;
    for (const TLineSeries* series : series_) {
        if (!series->Active() || series->Count() == 0)
            continue;
        const SeriesPoints& points = ShownPoints(*series);
        if (points.empty())
            continue;
        Include(x, {points.x()[0], points.x()[points.size() - 1]});
        Include(y, *points.yRange());
    }
    if (!x)
        return std::nullopt;
    const auto range = [](const TAxisRange& values, bool log) {
        return log ? DecadeRange(values) : DrawableRange(values);
    };
    return TChartRanges{range(*x, log_.x), range(*y, log_.y)};
}

// The copies for the new axes are made beside those for the axes before, which go only once
// every one is made: a switch that finds no room for one leaves the chart as it was. Nothing
// needs the copies for the axes before, so that a chart whose copies were refused can always
// go back.
void TChart::SetLogarithmic(LogAxes log)
{
    if (log == log_)
        return;
    arrangeSeries();
    std::vector<std::pair<TLineSeries*, ShownPointsCache>> next;
    for (TLineSeries* series : series_) {
        if (series->Active() && series->Count() > 0) {
            next.emplace_back(series, ShownPointsCache());
            next.back().second.prepare(series->points_, log, memoryMeasure_);
        }
    }
    for (auto& [series, shown] : next)
        series->shown_ = std::move(shown);
    log_ = log;
    zoom_.reset();
    requestRepaint();
}

const SeriesPoints& TChart::ShownPoints(const TLineSeries& series) const
{
    return series.shown_.of(series.Points(), log_);
}

std::size_t TChart::LeftOutPoints() const
{
    std::size_t leftOut = 0;
    for (const TLineSeries* series : series_)
        if (series->Active() && series->Count() > 0 && &ShownPoints(*series) != &series->Points())
            leftOut += series->shown_.leftOut();
    return leftOut;
}

void TChart::ZoomTo(const TChartRanges& ranges)
{
    zoom_.zoomTo(ranges, log_);
    requestRepaint();
}

void TChart::UndoZoom()
{
    zoom_.reset();
    requestRepaint();
}

void TChart::ScrollBy(double dx, double dy)
{
    Prepare();
    if (const auto shown = VisibleRanges()) {
        zoom_.scroll(*shown, dx, dy, log_);
        requestRepaint();
    }
}

void TChart::ZoomAbout(double factor, double x, double y)
{
    Prepare();
    if (const auto shown = VisibleRanges()) {
        zoom_.scaleAbout(*shown, factor, x, y, log_);
        requestRepaint();
    }
}

void TChart::attach(TLineSeries& series)
{
    if (series.SeriesColor() == clTeeColor) {
        std::vector<TColor> taken;
        for (const TLineSeries* other : series_)
            taken.push_back(other->SeriesColor());
        series.color_ = FirstFreePaletteColor(taken);
    }
    series_.push_back(&series);
    series.chart_ = this;
    series.changed();
}

void TChart::detach(TLineSeries& series)
{
    std::erase(series_, &series);
    series.chart_ = nullptr;
    // A chart emptied of its series starts the next ones at their automatic ranges, and keeps
    // none of their decimated lines: an empty chart draws no series, so no repaint forgets them.
    if (series_.empty()) {
        zoom_.reset();
        decimated_.reset();
    }
    requestRepaint();
}

void TChart::requestRepaint()
{
    if (view_)
        view_->requestRepaint();
}

void TChart::markDrawn()
{
    for (TLineSeries* series : series_)
        series->repaintAsked_ = false;
}
