#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "chart.h"
#include "chart_native.h"
#include "slope_chart.h"

namespace {

// A chart of 0..100 by 0..50 at the layout's size, its widget shown and focused.
class ContextMenu : public SlopeChart {
protected:
    void SetUp() override
    {
        SlopeChart::SetUp();
        widget_->show();
        widget_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
        widget_->setFocus();
    }

    void TearDown() override
    {
        if (QMenu* menu = openMenu())
            menu->hide();
    }

    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    // The open menu's items as "text\tshortcut", a "-" prefix for a disabled one.
    static QStringList items()
    {
        QStringList texts;
        if (QMenu* menu = openMenu())
            for (const QAction* action : menu->actions())
                texts << (action->isEnabled() ? "" : "-") + action->text() + '\t' +
                             action->shortcut().toString();
        return texts;
    }

    void rightDrag(QPoint from, QPoint to)
    {
        QTest::mousePress(widget_, Qt::RightButton, {}, from);
        QTest::mouseMove(widget_, (from + to) / 2);
        QTest::mouseMove(widget_, to);
        QTest::mouseRelease(widget_, Qt::RightButton, {}, to);
    }
};

const QStringList kUnzoomedItems{"&Copy Picture\tCtrl+C", "-Copy &Value\tCtrl+Shift+C", "&Save Picture As\u2026\tCtrl+S",
                                 "-Show &All\t", "\t", "Logarithmic &X\tG", "Logarithmic &Y\tL"};

TEST_F(ContextMenu, ARightClickOpensItWhereClickedAndChangesNothing)
{
    rightDrag({300, 150}, {301, 151});
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(items(), kUnzoomedItems);
    EXPECT_EQ(openMenu()->pos(), widget_->mapToGlobal(QPoint(301, 151)));
    EXPECT_FALSE(chart_.Zoomed());
}

TEST_F(ContextMenu, ARightDragScrollsAndOpensNothing)
{
    rightDrag({300, 150}, {200, 100});
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_TRUE(chart_.Zoomed());
}

// The moves held back until the button drags are not lost: the view goes the whole way.
TEST_F(ContextMenu, ARightDragInSmallStepsScrollsAsFarAsInOne)
{
    rightDrag({300, 150}, {320, 140});
    const TChartRanges inOne = *chart_.VisibleRanges();
    chart_.UndoZoom();
    QTest::mousePress(widget_, Qt::RightButton, {}, {300, 150});
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(widget_, {300 + step, 150 - step / 2});
    QTest::mouseRelease(widget_, Qt::RightButton, {}, {320, 140});
    EXPECT_EQ(openMenu(), nullptr);
    const TChartRanges inSteps = *chart_.VisibleRanges();
    EXPECT_NEAR(inSteps.Bottom.Minimum, inOne.Bottom.Minimum, 1e-9);
    EXPECT_NEAR(inSteps.Left.Minimum, inOne.Left.Minimum, 1e-9);
}

// A drag that comes back to where it began scrolled on the way: it is no click.
TEST_F(ContextMenu, ARightDragBackToItsStartOpensNothing)
{
    QTest::mousePress(widget_, Qt::RightButton, {}, {300, 150});
    QTest::mouseMove(widget_, {340, 150});
    QTest::mouseMove(widget_, {300, 150});
    QTest::mouseRelease(widget_, Qt::RightButton, {}, {300, 150});
    EXPECT_EQ(openMenu(), nullptr);
}

// The window system sends its own context menu event as the right button goes down; that one
// must not open the menu, or a right drag could not scroll.
TEST_F(ContextMenu, TheKeysOpenItAndTheWindowSystemsMouseRequestDoesNot)
{
    const QPoint at(300, 150);
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, at, widget_->mapToGlobal(at));
    QApplication::sendEvent(widget_, &mouse);
    EXPECT_EQ(openMenu(), nullptr);

    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, {}, widget_->mapToGlobal(QPoint()));
    QApplication::sendEvent(widget_, &menuKey);
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(items(), kUnzoomedItems);
    EXPECT_EQ(openMenu()->pos(), widget_->mapToGlobal(widget_->rect().center()));
    openMenu()->hide();

    QTest::keyClick(widget_, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(items(), kUnzoomedItems);
}

TEST_F(ContextMenu, ShowAllIsOfferedWhenZoomedAndRestoresTheAutomaticRanges)
{
    chart_.ZoomTo({{20, 40}, {10, 20}});
    rightDrag({300, 150}, {300, 150});
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(items()[3], "Show &All\t");
    openMenu()->actions()[3]->trigger();
    EXPECT_FALSE(chart_.Zoomed());
    EXPECT_EQ(chart_.VisibleRanges(), (TChartRanges{{0, 100}, {0, 50}}));
}

}  // namespace
