#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brush_style.h"
#include "chart_ranges.h"
#include "classes.h"
#include "graphics.h"
#include "log_axis.h"
#include "memory_left.h"
#include "point_arrays.h"
#include "series_points.h"
#include "shown_points.h"
#include "zoom_pan.h"

class ChartView;
class ChartViewAccess;
class DecimationCache;
class TChart;
class TForm;

// A series drawn as a line joining its points in ascending X, 1 pixel wide and solid, in the
// series' colour; marks and point markers are not drawn.
class TLineSeries : public TComponent {
public:
    explicit TLineSeries(TComponent* owner);
    // Takes the series off its chart first.
    ~TLineSeries() override;

    TChart* ParentChart() const noexcept { return chart_; }
    // Appends the series to the end of chart's list (nullptr takes it off its chart). A series
    // whose colour is automatic takes the first palette colour no series on that chart has.
    void SetParentChart(TChart* chart);

    // An inactive series is not drawn, not in the legend and not in the automatic axis ranges.
    bool Active() const noexcept { return active_; }
    void SetActive(bool active);
    TColor SeriesColor() const noexcept { return color_; }
    void SetSeriesColor(TColor color);
    // The legend's text for the series; empty gives the chart's generic name.
    const std::string& Title() const noexcept { return title_; }
    void SetTitle(std::string title);
    bool ShowInLegend() const noexcept { return showInLegend_; }
    void SetShowInLegend(bool show);

    // Adds a point after every point whose X is not greater. Returns its position when it came
    // in ascending order (the last position); a point out of order is put in place together with
    // the others by the next Prepare, and -1 is returned for it. Positions of points are 64-bit:
    // a series on a disk may hold more than 2^31 of them.
    std::int64_t AddXY(double x, double y)
    {
        points_.add(x, y);
        if (!repaintAsked_) [[unlikely]]
            changed();
        return points_.inOrder() ? Count() - 1 : -1;
    }
    // Adds a whole file's points at once, taking over their arrays, and the smallest level of
    // their index when the read took it: the same series as adding each with AddXY in turn.
    void AddPoints(PointArrays points);
    std::int64_t Count() const noexcept { return static_cast<std::int64_t>(points_.size()); }
    // Puts the points in order and indexes them (TChart::Prepare does it for the series shown):
    // the reads of the points below are valid after it, until the next point comes.
    void Prepare();
    // The point at a position in ascending X; EListError outside 0..Count()-1.
    double XValue(std::int64_t index) const;
    double YValue(std::int64_t index) const;

    // The points, in order, for drawing.
    const SeriesPoints& Points() const noexcept { return points_; }
    // Gives back the memory the points' storage grew into but does not use.
    void TrimPoints() { points_.trim(); }

private:
    friend class TChart;
    void checkIndex(std::int64_t index) const;
    void changed();

    TChart* chart_ = nullptr;
    bool active_ = true;
    TColor color_ = clTeeColor;
    std::string title_;
    bool showInLegend_ = true;
    bool repaintAsked_ = false;
    SeriesPoints points_;
    ShownPointsCache shown_;
};

// One line of the legend.
struct TLegendEntry {
    std::string Text;
    TColor Color = clTeeColor;
    const TLineSeries* Series = nullptr;
};

// A two-dimensional chart holding a list of series. Changes only ask for a repaint; the chart is
// drawn after the command that changed it has returned.
class TChart : public TComponent {
public:
    explicit TChart(TComponent* owner);
    // Takes every series off the chart; the series themselves belong to their owners.
    ~TChart() override;

    // Places the chart on a form: its widget goes into the form's client area.
    void SetParent(TForm* form);
    // Layout coordinates on the form, in pixels.
    void SetBounds(int left, int top, int width, int height);
    int Left() const noexcept { return left_; }
    int Top() const noexcept { return top_; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }

    int SeriesCount() const noexcept { return static_cast<int>(series_.size()); }
    // EListError "List index out of bounds (index)" outside 0..SeriesCount()-1.
    TLineSeries* Series(int index) const;
    // Takes the series at position 0 off and destroys it, until there is none.
    void FreeAllSeries();

    const std::string& Title() const noexcept { return title_; }
    void SetTitle(std::string title);
    bool View3D() const noexcept { return view3D_; }
    void SetView3D(bool view3D);
    // The plot area's fill: bsClear outlines it only, and the chart's background shows through.
    TColor BackWallColor() const noexcept { return backWallColor_; }
    TBrushStyle BackWallStyle() const noexcept { return backWallStyle_; }
    void SetBackWallBrush(TColor color, TBrushStyle style);

    // One entry per active series shown in the legend: its title, or "Series " and its position
    // among the active series from 0.
    std::vector<TLegendEntry> LegendEntries() const;
    // The legend's text for an active series of the chart, also when it is not in the legend.
    std::string LegendText(const TLineSeries& series) const;
    // Prepares the active series for reading and drawing, and gives back the growth slack of
    // their storage: what the chart's view does before it paints or reads the series. The
    // small series are put in order side by side on the chart's threads, so that a chart of
    // thousands of them waits for the longest rather than for all in turn; the others each on
    // all the threads. The reads below, the series' included, are valid after it, until the
    // next change of a series.
    void Prepare();
    // The smallest and largest X and Y of the active series; none when they have no points.
    // A span of a single value, or one too narrow for its axis, is widened so that the axis can
    // be drawn and labelled.
    std::optional<TChartRanges> AutomaticRanges() const;
    // What the axes show: the zoomed ranges, or else the automatic ones.
    std::optional<TChartRanges> VisibleRanges() const { return zoom_.visible(AutomaticRanges()); }
    bool Zoomed() const noexcept { return zoom_.zoomed(); }
    void ZoomTo(const TChartRanges& ranges);
    void UndoZoom();
    // Moves the visible ranges by dx, dy units of each axis: data units, decades on a
    // logarithmic axis.
    void ScrollBy(double dx, double dy);
    // Scales the visible spans by factor (below 1 zooms in) keeping (x, y) in place; a
    // logarithmic axis scales its span of decades.
    void ZoomAbout(double factor, double x, double y);

    // Logarithmic axes place values by their decimal logarithm and show only the points with a
    // place on them: those with X > 0 (Y > 0) on a logarithmic X (Y) axis. Changing an axis shows
    // the automatic ranges again. The axes stay as they are when the series are freed. A series
    // with points that have no place is shown from a copy of those that have (ShownPointsCache):
    // when a copy fits neither in memory nor on a disk, SetLogarithmic throws std::bad_alloc and
    // the axes, the zoom and the copies stay as they were; Prepare throws it likewise.
    LogAxes Logarithmic() const noexcept { return log_; }
    void SetLogarithmic(LogAxes log);
    // What the copies of points for logarithmic axes ask for the memory left; empty (the
    // default) asks the system.
    void SetMemoryMeasure(MemoryMeasure measure) { memoryMeasure_ = std::move(measure); }
    // The points of an active series that the axes show, in order: all of them on linear axes.
    // Positions of points in the readout count among these.
    const SeriesPoints& ShownPoints(const TLineSeries& series) const;
    // How many points of the active series the axes leave out.
    std::size_t LeftOutPoints() const;

private:
    friend class TLineSeries;
    friend class ChartViewAccess;
    void attach(TLineSeries& series);
    void detach(TLineSeries& series);
    void requestRepaint();
    // The part of Prepare that does not depend on the axes: the active series in order, indexed.
    void arrangeSeries();
    // The chart is being drawn: the next change asks for a repaint again.
    void markDrawn();

    std::vector<TLineSeries*> series_;
    std::string title_ = "TChart";
    bool view3D_ = false;
    TColor backWallColor_ = clWhite;
    TBrushStyle backWallStyle_ = bsClear;
    int left_ = 0;
    int top_ = 0;
    int width_ = 400;
    int height_ = 250;
    ZoomPan zoom_;
    LogAxes log_;
    MemoryMeasure memoryMeasure_;
    std::unique_ptr<ChartView> view_;
    // What the last repaint decimated; made by the first one.
    std::unique_ptr<DecimationCache> decimated_;
};
