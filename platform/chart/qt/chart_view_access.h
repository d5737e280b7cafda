#pragma once

#include <memory>

#include "chart.h"
#include "chart_view.h"
#include "decimation_cache.h"

// The platform's way to a chart's view and to what its last repaint decimated, for the code that
// creates and draws it. Drawing itself only reads the chart, prepared first (TChart::Prepare);
// what a repaint changes besides (the series' repaint requests, the decimated lines it keeps)
// goes through here.
class ChartViewAccess {
public:
    static ChartView* view(const TChart& chart) { return chart.view_.get(); }
    static void setView(TChart& chart, std::unique_ptr<ChartView> view) { chart.view_ = std::move(view); }
    static void markDrawn(TChart& chart) { chart.markDrawn(); }
    static DecimationCache& decimated(TChart& chart)
    {
        if (!chart.decimated_)
            chart.decimated_ = std::make_unique<DecimationCache>();
        return *chart.decimated_;
    }
};
