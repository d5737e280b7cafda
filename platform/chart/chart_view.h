#pragma once

class ChartWidget;

// What the chart model needs of its on-screen form. The model works without one (and without a
// display); the view exists once the chart is placed on a form or its native widget is asked for.
class ChartView {
public:
    virtual ~ChartView() = default;
    // Asks for the chart to be drawn once the current command has returned.
    virtual void requestRepaint() = 0;
    // Layout coordinates of the chart on its form, in pixels.
    virtual void setBounds(int left, int top, int width, int height) = 0;
    // The widget that shows the chart; none once it was destroyed with the form it sat on.
    virtual ChartWidget* widget() const = 0;
};
