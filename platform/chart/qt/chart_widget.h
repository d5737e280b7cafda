#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include <optional>

class TChart;

// The chart on screen: paints the chart and turns mouse gestures into zooming and scrolling.
// Left drag towards the lower right zooms into the dragged rectangle, towards the upper left
// restores the automatic ranges; right drag scrolls; the wheel zooms about the cursor. What a
// gesture throws is shown in the error box, and what a repaint throws after it returned.
class ChartWidget : public QWidget {
public:
    ChartWidget(TChart& chart, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void scrollTo(QPoint at);
    void finishZoomDrag(QPoint end);
    void zoomAbout(QPointF at, int notches);

    TChart& chart_;
    std::optional<QPoint> zoomFrom_;
    QPoint zoomTo_;
    std::optional<QPoint> scrollFrom_;
};
