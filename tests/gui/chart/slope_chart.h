#pragma once

#include <gtest/gtest.h>

#include "chart.h"
#include "chart_native.h"
#include "chart_widget.h"

// A chart of the points (x, x / 2) for x from 0 to 100 at the layout's size, which the tests of
// the pointer, the keys and the chart's menu drive.
class SlopeChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart_.SetBounds(0, 0, 641, 305);
        series_.SetParentChart(&chart_);
        for (int x = 0; x <= 100; ++x)
            series_.AddXY(x, x / 2.0);
        widget_ = static_cast<ChartWidget*>(NativeWidget(chart_));
    }

    TChart chart_{nullptr};
    TLineSeries series_{nullptr};
    ChartWidget* widget_ = nullptr;
};
