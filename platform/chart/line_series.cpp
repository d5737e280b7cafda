/*
 * Holds one series' points and display properties and tells its chart when they change. The
 * property setters and AddPoints store first, then call changed(), which passes the repaint
 * request on only while a chart is attached. Arranging the points is put off until Prepare.
 */
#include <vector>

#include "chart.h"
#include "sysutils.h"

TLineSeries::TLineSeries(TComponent* owner) : TComponent(owner) {}

TLineSeries::~TLineSeries()
{
    // The chart is told to let go of the series while its members still exist.
    SetParentChart(nullptr);
}

void TLineSeries::SetParentChart(TChart* chart)
{
    if (chart == chart_)
        return;
    if (chart_)
        chart_->detach(*this);
    if (chart)
        chart->attach(*this);
}

void TLineSeries::SetActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    changed();
}

void TLineSeries::SetSeriesColor(TColor color)
{
    color_ = color;
    changed();
}

void TLineSeries::SetTitle(std::string title)
{
    title_ = std::move(title);
    changed();
}

void TLineSeries::SetShowInLegend(bool show)
{
    showInLegend_ = show;
    changed();
}

void TLineSeries::AddPoints(PointArrays points)
{
    if (points.Count == 0)
        return;
    // The arrays may be longer than Count; the surplus is cut off because addAll is given no
    // separate count.
    points.X.truncate(points.Count);
    points.Y.truncate(points.Count);
    points_.addAll(std::move(points.X), std::move(points.Y), {points.YMinimum, points.YMaximum}, points.Ascending,
                   std::move(points.Blocks));
    changed();
}

double TLineSeries::XValue(std::int64_t index) const
{
    checkIndex(index);
    return Points().x()[index];
}

double TLineSeries::YValue(std::int64_t index) const
{
    checkIndex(index);
    return Points().y()[index];
}

void TLineSeries::Prepare()
{
    if (!points_.arranged())
        points_.arrange();
}

void TLineSeries::checkIndex(std::int64_t index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
}

// Asks the chart for one repaint; further changes before it draws ask nothing more.
void TLineSeries::changed()
{
    repaintAsked_ = true;
    if (chart_)
        chart_->requestRepaint();
}
