#pragma once

#include <QPointer>

#include "chart_view.h"
#include "chart_widget.h"

// A chart's view as a Qt widget. The widget may sit in a form's client area and be destroyed
// with it before the chart; the view then holds nothing and deletes nothing.
class WidgetView : public ChartView {
public:
    explicit WidgetView(ChartWidget* widget) : widget_(widget) {}
    ~WidgetView() override { delete widget_.data(); }

    ChartWidget* widget() const override { return widget_.data(); }
    void requestRepaint() override
    {
        if (widget_)
            widget_->update();
    }
    void setBounds(int left, int top, int width, int height) override
    {
        if (widget_)
            widget_->setGeometry(left, top, width, height);
    }

private:
    QPointer<ChartWidget> widget_;
};
