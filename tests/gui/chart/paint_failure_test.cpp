/*
 * Reports paint failures directly, without a real repaint, and watches which error boxes appear
 * once the event loop runs. Reports made before a success count as one run, and only clearing the
 * failure lets a later one be shown.
 */
#include <QApplication>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "forms.h"
#include "modal_box.h"
#include "paint_failure.h"

namespace {

// Gives up after 1000 rounds of at most 10 ms without saying so; the caller has to check the
// condition again.
void ProcessEventsUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A repaint that throws shows the error box after the paint event, once for a run of failed
// repaints, and again for a failure after a repaint that succeeded.
TEST(PaintFailure, IsShownOnceInTheErrorBoxAfterThePaintEvent)
{
    ModalBoxWatcher boxes;
    ReportPaintFailure(std::make_exception_ptr(std::bad_alloc()));
    // Reported before any event is processed, so the single box has to carry the text of the first
    // failure.
    ReportPaintFailure(std::make_exception_ptr(std::runtime_error("Again")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box inside the paint event";
    ProcessEventsUntil([&] { return !boxes.boxes().empty(); });
    // One more round, in which a second box would have its chance to appear before they are
    // counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Out of memory.");
    EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.boxes()[0].title, QString::fromStdString(Application->Title()));

    ReportPaintFailure(std::make_exception_ptr(std::runtime_error("Still failing")));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.boxes().size(), 1u) << "no box again until a repaint succeeds";
    // Stands in for a repaint that succeeded; without it the next report would stay as silent as
    // the one before.
    ClearPaintFailure();
    ReportPaintFailure(std::make_exception_ptr(std::runtime_error("Later")));
    ProcessEventsUntil([&] { return boxes.boxes().size() > 1; });
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].text, "Later.");
}

}  // namespace
