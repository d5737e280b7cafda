#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

class TChart;

// The chart on screen: paints the chart and turns mouse gestures into zooming and scrolling.
// Left drag towards the lower right zooms into the dragged rectangle, towards the upper left
// restores the automatic ranges; right drag scrolls; the wheel zooms about the cursor.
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
    void finishZoomDrag(QPoint end);

    TChart& chart_;
    std::optional<QPoint> zoomFrom_;
    QPoint zoomTo_;
    std::optional<QPoint> scrollFrom_;
};
