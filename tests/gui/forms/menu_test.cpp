/*
 * Checks the menu classes by comparing what a TMenuItem reports with the QAction, QMenu and
 * QMenuBar that stand for it on screen. The fixture makes a new TestForm for each test; tests that
 * need the bar on screen call build() first, then add, open, choose or delete items. Captions gain
 * their "&" markers at two moments, which the tests keep apart: bar items when the bar is built or
 * changed, sub-items when their drop-down opens. Deletion is followed through QPointers, which
 * turn null once Qt destroys the object; where a click does the deleting, deferred deletes are
 * delivered before the drop-down is checked.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sysutils.h"
#include "test_form.h"

namespace {

class Menus : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because the widgets that TestForm creates need
    // an application object.
    static void SetUpTestSuite() { InitializeApplication(); }

    // The root item of the main menu: its sub-items are the entries of the bar, so File1 is at
    // position 0 and an added diagram at 1.
    TMenuItem& bar() { return *form_->MainMenu1->Items(); }
    QMenuBar& nativeBar() { return *NativeWindow(*form_)->menuBar(); }

    // Opens and closes a drop-down as a user looking at it would.
    static void open(TMenuItem& item)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        QMenu* dropDown = NativeMenu(item);
        ASSERT_NE(dropDown, nullptr);
        // popup() shows the menu and returns without waiting for a choice, so the menu can be
        // hidden straight away.
        dropDown->popup(QPoint(0, 0));
        dropDown->hide();
    }

    // Reads the captions from the items themselves, not from the native actions, so markers show
    // up here only if they were written back to Caption().
    static std::vector<std::string> captions(const TMenuItem& menu)
    {
        std::vector<std::string> result;
        for (int i = 0; i < menu.Count(); ++i)
            result.push_back(menu.Items(i)->Caption());
        return result;
    }

    // Adds a "Diagram" entry at the end of the bar with one checked sub-item per name. The items
    // are owned by MainMenu1, unlike those of TestForm, which the form owns; the component count
    // in the destruction test relies on this.
    TMenuItem* addDiagram(const std::vector<std::string>& names)
    {
        auto* diagram = new TMenuItem(form_->MainMenu1);
        diagram->SetCaption("Diagram");
        // The diagram joins the bar while still empty, so its sub-items arrive in a menu that is
        // already in place.
        bar().Add(diagram);
        for (const std::string& name : names) {
            auto* item = new TMenuItem(form_->MainMenu1);
            item->SetCaption(name);
            item->SetChecked(true);
            diagram->Add(item);
        }
        return diagram;
    }

    // Deletions that Qt was asked to do once control is back in its loop.
    static void deliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<TestForm> form_ = std::make_unique<TestForm>(nullptr);
};

TEST_F(Menus, BarCaptionsGetTheirMarkersWhenTheBarIsBuilt)
{
    EXPECT_EQ(form_->File1->Caption(), "File");
    form_->build();
    EXPECT_EQ(form_->File1->Caption(), "&File");
    // The marker must reach both the item's own caption and the text that Qt draws.
    EXPECT_EQ(NativeAction(*form_->File1)->text(), "&File");
    ASSERT_EQ(nativeBar().actions().size(), 1);
    EXPECT_EQ(nativeBar().actions()[0], NativeAction(*form_->File1));
}

TEST_F(Menus, DropDownCaptionsGetTheirMarkersWhenFirstOpened)
{
    form_->build();
    const std::vector<std::string> plain = {"Load Series", "Free All Series", "Exit"};
    // Building the bar marks only the bar's entries; the sub-items stay plain until the drop-down
    // is opened.
    EXPECT_EQ(captions(*form_->File1), plain);
    open(*form_->File1);
    const std::vector<std::string> marked = {"&Load Series", "&Free All Series", "&Exit"};
    EXPECT_EQ(captions(*form_->File1), marked);
    EXPECT_EQ(NativeAction(*form_->Exit1)->text(), "&Exit");
}

TEST_F(Menus, BarChangesAndNewSubItemsAreMarkedToo)
{
    form_->build();
    TMenuItem* diagram = addDiagram({"s1.dat", "s2.dat"});
    EXPECT_EQ(diagram->Caption(), "&Diagram");
    EXPECT_EQ(captions(*diagram), (std::vector<std::string>{"s1.dat", "s2.dat"}));
    open(*diagram);
    // Each marker takes the first letter still free in its menu: "s1.dat" gets s, so "s2.dat"
    // moves on to 2.
    EXPECT_EQ(captions(*diagram), (std::vector<std::string>{"&s1.dat", "s&2.dat"}));

    auto* later = new TMenuItem(form_->MainMenu1);
    later->SetCaption("s3.dat");
    diagram->Add(later);
    EXPECT_EQ(later->Caption(), "s3.dat");
    // Opening again marks the newcomer and leaves the earlier markers where they were: s and 2 are
    // taken, so "s3.dat" gets 3.
    open(*diagram);
    EXPECT_EQ(captions(*diagram), (std::vector<std::string>{"&s1.dat", "s&2.dat", "s&3.dat"}));

    auto* data = new TMenuItem(form_->MainMenu1);
    data->SetCaption("Data");
    bar().Add(data);
    // D already belongs to "&Diagram", so "Data" falls back to its second letter.
    EXPECT_EQ(data->Caption(), "D&ata");
    // Setting a plain caption on a bar item marks it again at once, without the bar being rebuilt
    // or opened.
    form_->File1->SetCaption("File");
    EXPECT_EQ(form_->File1->Caption(), "&File");
}

TEST_F(Menus, SubItemsAreReachedByPosition)
{
    EXPECT_EQ(form_->File1->Count(), 3);
    EXPECT_EQ(form_->File1->Items(2), form_->Exit1);
    EXPECT_EQ(form_->Exit1->Parent(), form_->File1);
    EXPECT_EQ(form_->File1->Parent(), &bar());
    // The two positions just outside the valid range 0 to 2.
    for (int index : {-1, 3}) {
        try {
            form_->File1->Items(index);
            // Reached only if Items() returns without throwing; it records the failure and lets
            // the loop try the other index.
            ADD_FAILURE() << "no error for index " << index;
        } catch (const EListError& error) {
            EXPECT_EQ(error.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
    // The native actions exist in the same order although build() was not called in this test.
    const QList<QAction*> actions = NativeMenu(*form_->File1)->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[1], NativeAction(*form_->FreeAllSeries1));
}

TEST_F(Menus, EnabledAndCheckedShowOnScreen)
{
    QAction* freeAll = NativeAction(*form_->FreeAllSeries1);
    // TestForm's constructor disables this item, so the test starts from the disabled state.
    EXPECT_FALSE(form_->FreeAllSeries1->Enabled());
    EXPECT_FALSE(freeAll->isEnabled());
    form_->FreeAllSeries1->SetEnabled(true);
    EXPECT_TRUE(freeAll->isEnabled());

    EXPECT_FALSE(form_->Exit1->Checked());
    form_->Exit1->SetChecked(true);
    EXPECT_TRUE(NativeAction(*form_->Exit1)->isChecked());
    form_->Exit1->SetChecked(false);
    EXPECT_FALSE(NativeAction(*form_->Exit1)->isChecked());
}

TEST_F(Menus, ChoosingAnItemClicksItOnceWithItselfAsSender)
{
    std::vector<TMenuItem*> clicks;
    form_->clicked = [&](TMenuItem& item) { clicks.push_back(&item); };
    NativeAction(*form_->LoadSeries1)->trigger();
    NativeAction(*form_->FreeAllSeries1)->trigger();
    form_->FreeAllSeries1->Click();
    // Only the first trigger counts: the second and the direct Click() go to a disabled item,
    // which must not report a click by either route.
    EXPECT_EQ(clicks, (std::vector<TMenuItem*>{form_->LoadSeries1}));
}

// Qt flips a checkable action's mark before it reports the choice; the mark must stay what
// the program set, so that a handler that flips it sees and leaves the right state.
TEST_F(Menus, ChoosingACheckedItemLeavesTheMarkToTheHandler)
{
    TMenuItem* item = form_->LoadSeries1;
    item->SetChecked(true);
    bool checkedDuringClick = false;
    form_->clicked = [&](TMenuItem& sender) { checkedDuringClick = sender.Checked(); };
    NativeAction(*item)->trigger();
    EXPECT_TRUE(checkedDuringClick);
    EXPECT_TRUE(NativeAction(*item)->isChecked());

    // This handler tells the two states apart: from the program's true it flips to false, but had
    // Qt's own flip been left in place it would see false and end at true.
    form_->clicked = [](TMenuItem& sender) { sender.SetChecked(!sender.Checked()); };
    NativeAction(*item)->trigger();
    EXPECT_FALSE(item->Checked());
    EXPECT_FALSE(NativeAction(*item)->isChecked());
}

TEST_F(Menus, DestroyingAnItemTakesItOffItsMenuAndTheScreen)
{
    form_->build();
    TMenuItem* diagram = addDiagram({"s1.dat", "s2.dat", "s3.dat"});
    // Taken before the deletion, since the item cannot be asked for its action afterwards.
    QPointer<QAction> first = NativeAction(*diagram->Items(0));
    delete diagram->Items(0);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(diagram->Count(), 2);
    EXPECT_EQ(NativeMenu(*diagram)->actions().size(), 2);

    QPointer<QMenu> dropDown = NativeMenu(*diagram);
    // With the first item gone the rest have moved up, so position 0 is now "s2.dat".
    QPointer<QAction> remaining = NativeAction(*diagram->Items(0));
    // Deleting the parent must take its remaining sub-items and the drop-down along, with no
    // deferred deletes delivered in between.
    delete diagram;
    EXPECT_TRUE(remaining.isNull());
    EXPECT_TRUE(dropDown.isNull());
    EXPECT_EQ(bar().Count(), 1);
    EXPECT_EQ(nativeBar().actions().size(), 1);
    // The diagram and its sub-items were the components MainMenu1 owned; the File items belong to
    // the form, so nothing is left to count.
    EXPECT_EQ(form_->MainMenu1->ComponentCount(), 0);
}

// What Free All Series does: a click on one menu destroys another, sub-items first.
TEST_F(Menus, AClickCanDestroyAnotherMenu)
{
    form_->build();
    addDiagram({"s1.dat", "s2.dat"});
    QPointer<QMenu> dropDown = NativeMenu(*bar().Items(1));
    form_->clicked = [&](TMenuItem&) {
        TMenuItem* diagram = bar().Items(1);
        // Each delete takes the item out of its parent, so Count() falls and position 0 is always
        // the next one to delete.
        while (diagram->Count() > 0)
            delete diagram->Items(0);
        delete diagram;
    };
    // The item starts disabled, and a disabled action would ignore the trigger below.
    form_->FreeAllSeries1->SetEnabled(true);
    open(*form_->File1);
    NativeAction(*form_->FreeAllSeries1)->trigger();
    EXPECT_EQ(bar().Count(), 1);
    EXPECT_EQ(nativeBar().actions().size(), 1);
    deliverDeferredDeletes();
    EXPECT_TRUE(dropDown.isNull());
}

// A handler may destroy the very menu it was chosen from while Qt is still inside that menu's
// key handling; the menu must survive until Qt has left it.
TEST_F(Menus, AClickCanDestroyTheMenuItCameFrom)
{
    form_->build();
    TMenuItem* diagram = addDiagram({"s1.dat", "s2.dat"});
    // The second pass of the loop deletes "s2.dat", the very item whose click is being handled,
    // and then its parent goes too.
    const TNotifyEvent destroyAll = [&](TComponent*) {
        while (diagram->Count() > 0)
            delete diagram->Items(0);
        delete diagram;
    };
    diagram->Items(1)->OnClick = destroyAll;
    QPointer<QMenu> dropDown = NativeMenu(*diagram);
    QPointer<QAction> chosen = NativeAction(*diagram->Items(1));

    dropDown->popup(QPoint(0, 0));
    dropDown->setActiveAction(chosen);
    // The key is handled before keyClick returns, so the handler runs inside the drop-down's own
    // key handling.
    QTest::keyClick(dropDown, Qt::Key_Return);

    EXPECT_EQ(bar().Count(), 1);
    deliverDeferredDeletes();
    EXPECT_TRUE(dropDown.isNull());
    EXPECT_TRUE(chosen.isNull());
}

// What F10 opens, sent to the control that has the focus and passed on to the window as a key
// the control does not use.
TEST_F(Menus, F10OpensTheFirstMenuOfTheBar)
{
    form_->build();
    addDiagram({"s1.dat"});
    QMainWindow& window = *NativeWindow(*form_);
    window.show();
    window.activateWindow();
    // Without an active window the key presses below would not be a fair test, so the test stops
    // here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // F10 with Shift held must leave the menu closed; only the plain key opens it.
    QTest::keyClick(form_->control, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(NativeMenu(*form_->File1)->isVisible());
    QTest::keyClick(form_->control, Qt::Key_F10);
    EXPECT_TRUE(NativeMenu(*form_->File1)->isVisible());
    EXPECT_EQ(nativeBar().activeAction(), NativeAction(*form_->File1));
    NativeMenu(*form_->File1)->hide();
}

TEST_F(Menus, DestroyingTheFormDestroysItsMenus)
{
    form_->build();
    addDiagram({"s1.dat"});
    QPointer<QMenuBar> nativeMenuBar = &nativeBar();
    QPointer<QMenu> dropDown = NativeMenu(*form_->File1);
    // Destroys the form in mid-test and leaves form_ empty, so the fixture has nothing more to
    // destroy; the QPointers outlive it.
    form_.reset();
    EXPECT_TRUE(nativeMenuBar.isNull());
    EXPECT_TRUE(dropDown.isNull());
}

}  // namespace
