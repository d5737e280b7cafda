#pragma once

#include <memory>

#include "chart.h"
#include "chart_view.h"

// The platform's way to a chart's view, for the code that creates and draws it.
class ChartViewAccess {
public:
    static ChartView* view(const TChart& chart) { return chart.view_.get(); }
    static void setView(TChart& chart, std::unique_ptr<ChartView> view) { chart.view_ = std::move(view); }
    static void markDrawn(TChart& chart) { chart.markDrawn(); }
};
