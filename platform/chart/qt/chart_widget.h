#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

#include "readout.h"
#include "readout_mark.h"

class QPainter;
class TChart;
struct ChartLayout;

// The chart on screen: paints the chart and turns mouse gestures and keys into zooming and
// scrolling. Left drag towards the lower right zooms into the dragged rectangle, towards the upper
// left restores the automatic ranges; right drag scrolls; the wheel zooms about the cursor. With
// the pointer resting over the plot, the readout marks the nearest point and labels it with its
// series, X and Y; the label is also the widget's accessible name. From the keyboard: arrows
// scroll by a tenth of the view, + and - zoom about its centre, Home shows all, Shift+Left and
// Shift+Right step the readout along its series, Shift+Up and Shift+Down take it to the next and
// the previous shown series. Ctrl+click on a point, or Enter on the point the readout shows, pins
// it: the label then also gives the differences from it; Esc, or Ctrl+click away from every
// point, unpins it. What a gesture throws is shown in the error box, and what a repaint throws
// after it returned.
class ChartWidget : public QWidget {
public:
    ChartWidget(TChart& chart, QWidget* parent);

    // What the readout shows, for tests; none while it shows nothing.
    std::optional<ChartPoint> readoutPoint() const;
    // Called whenever the readout comes, goes or moves to another point.
    void setReadoutListener(std::function<void()> listener) { readoutListener_ = std::move(listener); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A point of a series as the series was when it was chosen: it lapses once the series' points
    // change or the series goes.
    struct PinnedPoint {
        ChartPoint point;
        std::uint64_t version;
        friend bool operator==(const PinnedPoint&, const PinnedPoint&) = default;
    };
    struct Readout {
        PinnedPoint pinned;
        ReadoutMark mark;
        friend bool operator==(const Readout&, const Readout&) = default;
    };

    void scrollTo(QPoint at);
    void finishZoomDrag(QPoint end);
    void zoomAbout(QPointF at, int notches);
    // What a key does to the chart; nothing for a key the chart leaves to its window.
    std::function<void()> keyAction(const QKeyEvent& event);
    // Shift with a key: the readout's steps, and + as the shifted key it is on many keyboards.
    std::function<void()> readoutStepAction(int key);
    // Scrolls by tenths of the view, zooms about its middle.
    std::function<void()> scrollAction(double xTenths, double yTenths);
    std::function<void()> zoomAction(double factor);
    void stepReadout(int step);
    std::optional<ChartPoint> firstPointInView(int step, const ChartLayout& layout) const;
    void scrollToPoint(const ChartPoint& point, const ChartLayout& layout);
    bool stillThere(const PinnedPoint& pinned) const;
    PinnedPoint pin(const ChartPoint& point) const;
    // The point of a shown series nearest to a place, within the readout's reach.
    std::optional<ChartPoint> pointNear(QPointF at, const ChartLayout& layout) const;
    QPointF pixelOf(const ChartPoint& point, const ChartLayout& layout) const;
    // Pins a point for the readout's differences; none unpins.
    void setReference(std::optional<ChartPoint> point);
    void pinAt(QPointF at);
    void paintReference(QPainter& painter, const ChartLayout& layout);
    // Moves the readout to the next (step 1) or previous (-1) shown series, to its point nearest
    // the X read now.
    void stepSeries(int step);
    std::optional<ChartPoint> nearestInSeries(int series, double x) const;

    // Works out the readout again for the pointer or the held point, the accessible name with it,
    // and asks to repaint what changed.
    void refreshReadout();
    std::optional<Readout> findReadout(const ChartLayout& layout);
    Readout readoutOf(const ChartPoint& point, const ChartLayout& layout) const;
    // Takes the readout to show and sets the accessible name to its text; returns the area where
    // it changed.
    QRegion replaceReadout(std::optional<Readout> readout);
    void paintFocusFrame(QPainter& painter);

    TChart& chart_;
    std::optional<QPoint> zoomFrom_;
    QPoint zoomTo_;
    std::optional<QPoint> scrollFrom_;
    std::optional<QPointF> pointer_;
    // The point chosen from the keyboard, which the readout stays on until the pointer moves.
    std::optional<PinnedPoint> held_;
    std::optional<Readout> readout_;
    // The point pinned with Ctrl+click or Enter, which the readout gives its differences from.
    std::optional<PinnedPoint> reference_;
    bool keyboardFocus_ = false;
    std::function<void()> readoutListener_;
};
