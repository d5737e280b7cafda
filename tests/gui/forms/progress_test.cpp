/*
 * Exercises TProgress, the object a long command reports to through Update(): the answer tells the
 * command whether to go on, and a dialog appears only if the command lasts. Most tests step a fake
 * clock, call Update() with a file, the bytes done and the total, then look for the dialog among
 * the application's top-level windows. Update() also lets pending events run, which is how
 * repaints and a close reach the program while a command is busy. Destroying the TProgress takes
 * its dialog away, so tests end it with a block or reset() before they check that.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs.h"
#include "progress_native.h"
#include "repaint_pacer.h"
#include "sysutils.h"
#include "test_form.h"

namespace {

using namespace std::chrono_literals;

// The progress dialog on screen now, or nullptr.
QDialog* ShownProgressDialog()
{
    // A progress bar inside is what tells this dialog from others, so callers may use BarOf() on
    // the result once it is not null.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog != nullptr && dialog->isVisible() && dialog->findChild<QProgressBar*>())
            return dialog;
    }
    return nullptr;
}

QString LabelOf(QDialog& dialog)
{
    return dialog.findChild<QLabel*>()->text();
}

QProgressBar& BarOf(QDialog& dialog)
{
    return *dialog.findChild<QProgressBar*>();
}

// Counts what reaches a widget.
class EventCounter : public QObject {
public:
    int presses = 0;
    int keys = 0;
    int paints = 0;

protected:
    // Returning false passes the event on, so counting does not change what the widget does. Only
    // events that get as far as the widget's filters are counted: input stopped earlier leaves the
    // counts alone.
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress;
        keys += event->type() == QEvent::KeyPress;
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Time stands still for TProgress unless the test moves it on.
class Progress : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitializeApplication(); }

    void SetUp() override
    {
        // The clock function reads now_ through this, so TearDown() must take it away before the
        // fixture is destroyed.
        SetProgressClock([this] { return now_; });
    }
    void TearDown() override { SetProgressClock({}); }

    void wait(std::chrono::milliseconds time) { now_ += time; }

    // A progress past its delay, with its dialog open.
    std::unique_ptr<TProgress> openProgress()
    {
        // The delay runs from the constructor, not from the first Update(), so the object has to
        // exist before the clock moves on.
        auto progress = std::make_unique<TProgress>();
        wait(kProgressDelay);
        EXPECT_TRUE(progress->Update("s1.dat", 0, 100));
        EXPECT_NE(ShownProgressDialog(), nullptr);
        return progress;
    }

    std::chrono::steady_clock::time_point now_{};
};

TEST_F(Progress, DialogOpensOnlyOnceTheDelayHasPassed)
{
    {
        TProgress progress;
        // The limit is inclusive: 1 ms short of the delay shows nothing, and exactly at the delay
        // the dialog opens.
        wait(kProgressDelay - 1ms);
        EXPECT_TRUE(progress.Update("s1.dat", 10, 100));
        EXPECT_EQ(ShownProgressDialog(), nullptr);

        wait(1ms);
        EXPECT_TRUE(progress.Update("s1.dat", 20, 100));
        QDialog* dialog = ShownProgressDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Gui_forms");
        EXPECT_EQ(LabelOf(*dialog), "Reading s1.dat");
        EXPECT_EQ(BarOf(*dialog).value() * 100 / BarOf(*dialog).maximum(), 20);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        ASSERT_EQ(buttons->buttons().size(), 1);
        EXPECT_EQ(buttons->buttons()[0]->text(), "Cancel");

        // The clock has not moved since the last call, so an open dialog must follow each Update()
        // at once.
        EXPECT_TRUE(progress.Update("<b>s2.dat</b>", 75, 100));
        EXPECT_EQ(LabelOf(*dialog), "Reading <b>s2.dat</b>");
        EXPECT_EQ(BarOf(*dialog).value() * 100 / BarOf(*dialog).maximum(), 75);
    }
    EXPECT_EQ(ShownProgressDialog(), nullptr) << "the dialog outlived its progress";
}

TEST_F(Progress, ShortCommandShowsNothing)
{
    TProgress progress;
    for (auto time = 0ms; time < kProgressDelay; time += 10ms) {
        ASSERT_TRUE(progress.Update("s1.dat", 1, 2));
        ASSERT_EQ(ShownProgressDialog(), nullptr) << time.count() << " ms";
        wait(10ms);
    }
}

TEST_F(Progress, BarShowsBytesOfAnySize)
{
    struct Case {
        std::uint64_t done;
        std::uint64_t total;
        double fraction;
    };
    // The bar counts in int, so 64-bit byte counts must be scaled down. 3 << 38 of 1 << 40 is 3/4.
    // UINT64_MAX / 2 would overflow 64-bit arithmetic if it were first multiplied by the bar's
    // range. More done than the total, 150 of 100, stops at a full bar.
    const Case cases[] = {
        {0, 100, 0.0},
        {100, 100, 1.0},
        {std::uint64_t{3} << 38, std::uint64_t{1} << 40, 0.75},
        {UINT64_MAX / 2, UINT64_MAX, 0.5},
        {150, 100, 1.0},
    };
    auto progress = openProgress();
    QProgressBar& bar = BarOf(*ShownProgressDialog());
    for (const Case& c : cases) {
        progress->Update("s1.dat", c.done, c.total);
        ASSERT_GT(bar.maximum(), 0) << c.done << " of " << c.total;
        EXPECT_NEAR(static_cast<double>(bar.value()) / bar.maximum(), c.fraction, 1e-6)
            << c.done << " of " << c.total;
    }
}

// A sort cannot tell how far it is: the dialog names it with the file and its bar moves on its
// own; reading the next file brings the bytes back, and Cancel stops a sort as it stops a read.
TEST_F(Progress, SortingNamesTheFileWithAMovingBarAndCanBeCancelled)
{
    auto progress = openProgress();
    QDialog& dialog = *ShownProgressDialog();
    QProgressBar& bar = BarOf(dialog);
    EXPECT_TRUE(progress->Update("s1.dat", 100, 200, TProgressStep::Sorting));
    EXPECT_EQ(LabelOf(dialog), "Sorting s1.dat");
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 0) << "a bar with no range moves on its own";
    // Reading again must give the bar back a range, or the percentage below would divide by zero:
    // 150 of 200 gives 75.
    EXPECT_TRUE(progress->Update("s2.dat", 150, 200));
    EXPECT_EQ(LabelOf(dialog), "Reading s2.dat");
    EXPECT_EQ(bar.value() * 100 / bar.maximum(), 75);
    EXPECT_TRUE(progress->Update("s2.dat", 200, 200, TProgressStep::Sorting));
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons()[0], Qt::LeftButton);
    EXPECT_FALSE(progress->Update("s2.dat", 200, 200, TProgressStep::Sorting));
}

struct Cancellation {
    const char* name;
    std::function<void(QDialog&)> act;
};

// The close box goes through the window handle, so the request arrives as one for the native
// window rather than as a call on the widget.
const Cancellation cancellations[] = {
    {"Cancel", [](QDialog& dialog) {
         QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons()[0], Qt::LeftButton);
     }},
    {"Esc", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    {"the dialog's close box", [](QDialog& dialog) { dialog.windowHandle()->close(); }},
};

TEST_F(Progress, CancelEscAndTheCloseBoxStopTheCommand)
{
    for (const Cancellation& cancellation : cancellations) {
        auto progress = openProgress();
        cancellation.act(*ShownProgressDialog());
        EXPECT_FALSE(progress->Update("s1.dat", 50, 100)) << cancellation.name;
        wait(1s);
        EXPECT_FALSE(progress->Update("s1.dat", 60, 100)) << cancellation.name;
        progress.reset();
        EXPECT_EQ(ShownProgressDialog(), nullptr) << cancellation.name;
    }
}

// The sort that keeps in order what a cancelled command read runs to its end: it shows after
// Cancel, Esc or the close box, whether they came while reading or while sorting, with nothing
// left to cancel, and stays shown until it ends.
TEST_F(Progress, ASortAfterCancelShowsWithNothingLeftToCancel)
{
    for (const Cancellation& cancellation : cancellations)
        for (const TProgressStep step : {TProgressStep::Reading, TProgressStep::Sorting}) {
            const bool inTheSort = step == TProgressStep::Sorting;
            SCOPED_TRACE(std::string(cancellation.name) + (inTheSort ? " in the sort" : " in the read"));
            auto progress = openProgress();
            progress->Update("s1.dat", 50, 100, step);
            cancellation.act(*ShownProgressDialog());
            // The answer stays false, as the command is still cancelled, yet this call has to show
            // the dialog. It is looked up again below, since the cancel may have hidden it.
            EXPECT_FALSE(progress->Update("s1.dat", 100, 100, TProgressStep::Sorting));
            QDialog* dialog = ShownProgressDialog();
            ASSERT_NE(dialog, nullptr) << "the sort did not show";
            EXPECT_EQ(LabelOf(*dialog), "Sorting s1.dat");
            QAbstractButton* cancel = dialog->findChild<QDialogButtonBox*>()->buttons()[0];
            EXPECT_FALSE(cancel->isEnabled());
            // The same gesture once more: the button is disabled, and Esc or a close must not hide
            // the dialog or bring in another, hence the comparison of pointers.
            cancellation.act(*dialog);
            EXPECT_FALSE(progress->Update("s1.dat", 100, 100, TProgressStep::Sorting));
            EXPECT_EQ(ShownProgressDialog(), dialog) << "the sort's dialog went before the sort";
            progress.reset();
            EXPECT_EQ(ShownProgressDialog(), nullptr);
        }
}

// Before the dialog opens and while it is open, the window behind repaints but takes no input.
TEST_F(Progress, WindowBehindRepaintsButTakesNoClicksOrKeys)
{
    TestForm form(nullptr);
    form.build();
    QMainWindow& window = *NativeWindow(form);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EventCounter counter;
    form.control->installEventFilter(&counter);

    for (bool dialogOpen : {false, true}) {
        auto progress = std::make_unique<TProgress>();
        if (dialogOpen)
            wait(kProgressDelay);
        progress->Update("s1.dat", 0, 100);
        ASSERT_EQ(ShownProgressDialog() != nullptr, dialogOpen);

        // The counter lives through both passes, so paints are compared with a snapshot, while
        // presses and keys must stay at 0 throughout.
        const int paints = counter.paints;
        // update() only asks for a repaint; the next Update() has to let it happen.
        form.control->update();
        QTest::mouseClick(form.control, Qt::LeftButton);
        QTest::keyClick(form.control, Qt::Key_A);
        // Alt+F would open a menu with that mnemonic, which the popup check below would notice.
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        progress->Update("s1.dat", 10, 100);
        EXPECT_GT(counter.paints, paints) << "dialog open: " << dialogOpen;
        EXPECT_EQ(counter.presses, 0) << "dialog open: " << dialogOpen;
        EXPECT_EQ(counter.keys, 0) << "dialog open: " << dialogOpen;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "dialog open: " << dialogOpen;
    }

    // The last TProgress ended with its pass. This click also shows that the ones before were
    // aimed right and were held back only by the progress.
    QTest::mouseClick(form.control, Qt::LeftButton);
    EXPECT_EQ(counter.presses, 1) << "clicks reach the window again once the command is done";
}

// A command that changes the window behind each moment (a series added after each file read)
// repaints it a few times a second, not after each change, while its progress window repaints
// as it moves; once the command is over, the window shows the last change.
TEST_F(Progress, WindowBehindRepaintsAFewTimesASecondThenOnceAfterTheCommand)
{
    TestForm form(nullptr);
    form.build();
    QMainWindow& window = *NativeWindow(form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EventCounter behind;
    form.control->installEventFilter(&behind);
    EventCounter bar;

    auto progress = openProgress();
    BarOf(*ShownProgressDialog()).installEventFilter(&bar);
    // Real time, as the fixture's clock stands still here.
    const auto start = std::chrono::steady_clock::now();
    int changes = 0;
    for (; std::chrono::steady_clock::now() - start < 1200ms; ++changes) {
        form.control->update();
        progress->Update("s1.dat", static_cast<std::uint64_t>(changes % 1000), 1000);
        QTest::qWait(2);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // One repaint for each full interval, and two more for the edges of the period. With an
    // interval of 200 ms, say, 1200 ms would allow 6 + 2 = 8 repaints behind, and the bar would
    // need more than 32.
    const int mostRepaints = static_cast<int>(elapsed / RepaintPacer::kInterval) + 2;
    EXPECT_GE(behind.paints, 2) << "the window behind stood still during the command";
    EXPECT_LE(behind.paints, mostRepaints) << changes << " changes";
    EXPECT_GT(bar.paints, 4 * mostRepaints) << "the progress window was held back too";

    const int during = behind.paints;
    form.control->update();
    progress.reset();
    // Several rounds let a repaint that was put off arrive, and would also reveal a second one.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(behind.paints, during + 1) << "the last change is not drawn once after the command";
}

// The user closes the main window while a command runs, before its dialog opens and after.
TEST_F(Progress, ClosingTheMainWindowStopsTheCommandThenEndsTheProgram)
{
    // Both times must be multiples of 10 ms, since the command meets them by equality as it steps.
    for (const auto closeAt : {100ms, 800ms}) {
        TestForm* form = nullptr;
        Application->CreateForm(form);
        bool destroyed = false;
        form->destroyed = &destroyed;
        auto stoppedAt = -1ms;
        bool openWhenStopped = false;
        form->clicked = [&](TMenuItem&) {
            TProgress progress;
            // The loop's time and the fixture's clock advance together, so TProgress sees the same
            // elapsed time as the loop: up to 500 steps of 10 ms.
            for (auto time = 0ms; time < 5s; time += 10ms, wait(10ms)) {
                // The close is queued rather than made here, so it arrives while Update() runs
                // events, as a user's would. That same call must return false, which makes
                // stoppedAt equal closeAt.
                if (time == closeAt)
                    QTimer::singleShot(0, [&] { NativeWindow(*form)->windowHandle()->close(); });
                if (!progress.Update("s1.dat", static_cast<std::uint64_t>(time.count()), 5000)) {
                    stoppedAt = time;
                    openWhenStopped = NativeWindow(*form)->isVisible();
                    // Leaves the click by an exception, which destroys the TProgress, and its
                    // dialog with it, on the way out.
                    throw EAbort();
                }
            }
        };
        QTimer::singleShot(0, [&] { NativeAction(*form->LoadSeries1)->trigger(); });
        QTimer hang;
        QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        hang.start(10000);
        Application->Run();

        EXPECT_EQ(stoppedAt, closeAt) << "closed at " << closeAt.count() << " ms";
        EXPECT_TRUE(openWhenStopped) << "the window closed before the command was done";
        EXPECT_TRUE(hang.isActive()) << "the program did not end";
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(ShownProgressDialog(), nullptr);
    }
}

}  // namespace
