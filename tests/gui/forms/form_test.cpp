/*
 * Checks a form's native window: its place, icon, colours, fonts, scroll bars, scaling and
 * closing. The form wraps its client area in a scroll area below the menu bar, and one control at
 * (16, 16), 641 by 305, serves as the measure for most tests. Tests that need scroll bars show the
 * window first and let the posted events run, since the bars follow a resize only later.
 */
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>

#include "layout_scaling.h"
#include "test_form.h"

namespace {

class Form : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeApplication(); }

    QMainWindow& window() { return *NativeWindow(*form_); }
    // The cast is unchecked: the window's central widget has to be the scroll area.
    QScrollArea& scrollArea() { return *static_cast<QScrollArea*>(window().centralWidget()); }

    void showAt(int width, int height)
    {
        window().resize(width, height);
        window().show();
        // A window system may apply the size after show() returns, so visibility and size are both
        // awaited before the scroll bars are looked at.
        WaitUntil([&] { return window().isVisible() && window().size() == QSize(width, height); });
        // The scroll bars follow in the events that the new size posts.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    std::unique_ptr<TestForm> form_ = std::make_unique<TestForm>(nullptr);
};

TEST_F(Form, TakesItsLayoutPlaceCaptionAndIcon)
{
    form_->build();
    EXPECT_EQ(window().pos(), QPoint(318, 158));
    EXPECT_EQ(window().size(), QSize(687, 399));
    EXPECT_EQ(form_->Caption(), "Form1");
    EXPECT_EQ(window().windowTitle(), "Form1");
    const QList<QSize> drawn = window().windowIcon().availableSizes();
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(drawn.contains(QSize(side, side))) << side;
    // The application's icon must offer the same sizes as the window's.
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), drawn);
    // The first object that the File menu's action was added to has to be the window's own menu
    // bar.
    EXPECT_EQ(window().menuBar(), NativeAction(*form_->File1)->associatedObjects().value(0));
}

TEST_F(Form, PaintsTheClientAreaInButtonFaceWithTheLayoutFont)
{
    QWidget& client = *NativeClientArea(*form_);
    // The client area's Window role must hold the palette's Button colour, which differs from an
    // ordinary window background in some styles.
    EXPECT_EQ(client.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(client.font().pixelSize(), 13);
    EXPECT_EQ(form_->control->font().pixelSize(), 13);
    EXPECT_EQ(client.palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
}

TEST_F(Form, ShowsScrollBarsOnlyWhenSmallerThanTheControls)
{
    form_->build();
    // The control ends at 16 + 641 = 657 across and 16 + 305 = 321 down, so it fits this size with
    // the menu bar above it.
    showAt(687, 399);
    EXPECT_FALSE(scrollArea().horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scrollArea().verticalScrollBar()->isVisible());

    // 400 is less than 657 and 250 less than 321, so both bars are needed, while the control keeps
    // its bounds instead of shrinking.
    showAt(400, 250);
    EXPECT_TRUE(scrollArea().horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scrollArea().verticalScrollBar()->isVisible());
    EXPECT_EQ(form_->control->geometry(), QRect(16, 16, 641, 305));

    // Only the height is short now. The vertical bar takes some width, but 687 - 657 = 30 pixels
    // are spare, so it must not bring in the horizontal one.
    showAt(687, 250);
    EXPECT_FALSE(scrollArea().horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scrollArea().verticalScrollBar()->isVisible());

    showAt(1000, 780);
    EXPECT_FALSE(scrollArea().horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scrollArea().verticalScrollBar()->isVisible());
    EXPECT_EQ(form_->control->geometry(), QRect(16, 16, 641, 305));
    // Measured from the window, the control lies lower by the height of the menu bar; its own
    // geometry does not include that.
    EXPECT_EQ(form_->control->mapTo(&window(), QPoint(0, 0)),
              QPoint(16, 16 + window().menuBar()->height()));
}

TEST_F(Form, ScrollsToAControlThatGrowsLater)
{
    showAt(687, 399);
    EXPECT_FALSE(scrollArea().verticalScrollBar()->isVisible());
    form_->control->resize(641, 600);
    WaitUntil([&] { return scrollArea().verticalScrollBar()->isVisible(); });
    // Checked again after the wait, so that a bar which never appears is a failure here.
    EXPECT_TRUE(scrollArea().verticalScrollBar()->isVisible());
    // The control now ends at 16 + 600 = 616, and the bar's range is what the viewport cannot show
    // of that.
    EXPECT_EQ(scrollArea().verticalScrollBar()->maximum(),
              616 - scrollArea().viewport()->height());
}

// The offscreen screen has 96 logical dots per inch.
TEST_F(Form, ScalesFontAndControlsForTheScreen)
{
    ASSERT_EQ(qRound(window().screen()->logicalDotsPerInch()), 96);
    // A layout made at 120 dots per inch and shown at 96 shrinks its 13 pixel font: 13 * 96 / 120
    // = 10.4, expected as 10.
    form_->ScaleLayout(120, 16);
    EXPECT_EQ(NativeClientArea(*form_)->font().pixelSize(), 10);
    const int textHeight = QFontMetrics(NativeClientArea(*form_)->font()).height();
    // Bounds scale by the measured text height against the layout's 16, not by the ratio of the
    // screens, so the expectation is worked out from the font really in use.
    const ControlBounds scaled = ScaledBounds({16, 16, 641, 305}, textHeight, 16);
    EXPECT_EQ(form_->control->geometry(), QRect(scaled.left, scaled.top, scaled.width, scaled.height));
    // The window keeps its size even though its contents were scaled.
    EXPECT_EQ(window().size(), QSize(687, 399));
}

TEST_F(Form, ScalesNothingOnTheDesignedScreen)
{
    form_->ScaleLayout(96, 16);
    EXPECT_EQ(NativeClientArea(*form_)->font().pixelSize(), 13);
    EXPECT_EQ(form_->control->geometry(), QRect(16, 16, 641, 305));
}

TEST_F(Form, ClosesWithoutAsking)
{
    window().show();
    form_->Close();
    EXPECT_FALSE(window().isVisible());
    // Close() has returned by now, so a modal widget here would be a question left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
