#pragma once

#include <exception>

// Shows what a repaint threw in the application's error box once the paint event has returned,
// since no modal box may open inside one. One box for a run of failed repaints: while its box is
// pending or open, and until a repaint succeeds, further failures (the repaints behind the box
// fail again) are not shown again, so that a failure that stays does not trap the user in boxes.
void ReportPaintFailure(std::exception_ptr error);
// A repaint succeeded: the next failure is shown again.
void ClearPaintFailure() noexcept;
