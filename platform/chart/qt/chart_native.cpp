#include "chart_native.h"

#include <QApplication>

#include "chart_context_menu.h"
#include "chart_view_access.h"
#include "widget_view.h"

// Creates the widget and its menu on the first call only; once setView has stored the view, later
// calls return its widget.
QWidget* NativeWidget(TChart& chart)
{
    if (const ChartView* view = ChartViewAccess::view(chart); view && view->widget())
        return view->widget();
    auto* widget = new ChartWidget(chart, nullptr);
    new ChartContextMenu(chart, *widget);
    widget->setGeometry(chart.Left(), chart.Top(), chart.Width(), chart.Height());
    ChartViewAccess::setView(chart, std::make_unique<WidgetView>(widget));
    return widget;
}

// Draws without any widget. A size of 400 by 300 at ratio 2 gives 800 by 600 pixels, while
// PaintChart still lays out 400 by 300.
QImage RenderChart(TChart& chart, QSize size, PointSelection selection, double devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    chart.Prepare();
    QPainter painter(&image);
    PaintChart(painter, chart, ChartViewAccess::decimated(chart), size, QApplication::font(), QApplication::palette(),
               selection);
    return image;
}
