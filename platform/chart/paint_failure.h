#pragma once

#include <exception>

// Shows what a repaint threw in the application's error box once the paint event has returned,
// since no modal box may open inside one. One failure at a time: while its box is pending or
// open, further failures (the repaints behind the box fail again) are not shown again.
void ReportPaintFailure(std::exception_ptr error);
