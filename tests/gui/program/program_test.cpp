/*
 * Drives the program's real form through its native menus and checks what the chart, the menu bar
 * and the message boxes show afterwards. The fixture builds a new TForm1 for each test and
 * publishes it in the global Form1. A test writes series files into a ScratchDirectory, chooses a
 * command, and then reads the form's own objects or counts pixels in a picture grabbed from the
 * chart. The box watcher runs on a timer throughout, so a command that opens a modal box gets its
 * answer and returns. Its records add up over a test, so later checks count the earlier boxes too.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "address_space_limit.h"
#include "chart_layout.h"
#include "chart_native.h"
#include "count_pixels.h"
#include "file_dialog_watcher.h"
#include "memory_in_use.h"
#include "modal_box.h"
#include "native.h"
#include "palette.h"
#include "scratch_directory.h"

namespace fs = std::filesystem;

namespace {

// Two points rising from (0, y0) to (10, y1): enough to draw a line across the chart.
std::string Points(int y0, int y1)
{
    // Points(1, 10) gives "0 1\n10 10\n": one point a line, X before Y.
    return "0 " + std::to_string(y0) + "\n10 " + std::to_string(y1) + "\n";
}

// Drops each '&', so that captions compare alike whether or not their menu has been opened and
// given its markers. An ampersand that belongs to a file name would go as well.
std::string WithoutMarkers(std::string caption)
{
    std::erase(caption, '&');
    return caption;
}

// Within the fixture, boxes_ is declared before form_ and so outlives it. SetUpTestSuite runs
// before the first fixture object is made, so the watcher's timer starts with the application
// already initialized.
class Program : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, because Qt keeps using argc and argv for as long as its application object
        // lives.
        static int argc = 1;
        static char name[] = "gui_program";
        static char* argv[] = {name, nullptr};
        Application->Initialize(argc, argv);
    }

    void SetUp() override
    {
        form_ = std::make_unique<TForm1>(nullptr);
        // Form1 does not own the form; form_ does.
        Form1 = form_.get();
    }
    void TearDown() override
    {
        // The form goes first, so that Form1 still points at it while its destructor runs.
        form_.reset();
        Form1 = nullptr;
    }

    TForm1& form() { return *form_; }
    TMenuItem& bar() { return *form_->MainMenu1->Items(); }
    TMenuItem& fileMenu() { return *bar().Items(0); }
    // Holds only while a load's menu is there: before a load and after Free All Series the bar has
    // one item, File.
    TMenuItem& diagramMenu() { return *bar().Items(1); }
    TChart& chart() { return *form_->Chart1; }

    // Chooses an item as a user does: its drop-down is opened (which sets the markers), then
    // the item is triggered; boxes it opens are answered and recorded.
    void choose(TMenuItem& item)
    {
        // A failed assertion here leaves choose() alone; the test that called it goes on.
        QMenu* dropDown = NativeMenu(*item.Parent());
        ASSERT_NE(dropDown, nullptr);
        // popup() returns at once, where exec() would wait for a choice.
        dropDown->popup(QPoint(0, 0));
        QAction* action = NativeAction(item);
        dropDown->hide();
        action->trigger();
    }
    void loadSeries() { choose(*fileMenu().Items(0)); }
    void freeAllSeries() { choose(*fileMenu().Items(1)); }
    void toggle(int j) { choose(*diagramMenu().Items(j)); }

    // grab() paints the widget into a picture even when the window has not been shown.
    QImage grabChart() { return NativeWidget(chart())->grab().toImage(); }

    // True before a load, after Free All Series and after a load that stopped part-way; a
    // completed load swaps the two items' states.
    bool loadOffered() { return fileMenu().Items(0)->Enabled() && !fileMenu().Items(1)->Enabled(); }

    std::vector<std::string> diagramCaptions()
    {
        std::vector<std::string> captions;
        for (int i = 0; i < diagramMenu().Count(); ++i)
            captions.push_back(WithoutMarkers(diagramMenu().Items(i)->Caption()));
        return captions;
    }

    ModalBoxWatcher boxes_;

private:
    std::unique_ptr<TForm1> form_;
};

TEST_F(Program, StartsWithAnEmptyRedSeriesAndOnlyLoadOffered)
{
    ASSERT_EQ(chart().SeriesCount(), 1);
    // The form starts with a series of its own, which stays in the chart until a load replaces it.
    EXPECT_EQ(chart().Series(0), form().Series1);
    EXPECT_EQ(form().Series1->Count(), 0);
    EXPECT_EQ(form().Series1->SeriesColor(), clRed);
    EXPECT_EQ(bar().Count(), 1);
    EXPECT_EQ(bar().Items(0)->Caption(), "&File");
    EXPECT_TRUE(loadOffered());
    EXPECT_TRUE(fileMenu().Items(2)->Enabled());
}

TEST_F(Program, FileNotFoundLeavesMenuAndChartUnchanged)
{
    ScratchDirectory dir;
    // Each name misses on one side, t1.dat by its first letter and s1.txt by its extension, so the
    // directory is not empty and still nothing matches.
    dir.WriteFile("t1.dat", Points(1, 2));
    dir.WriteFile("s1.txt", Points(1, 2));
    loadSeries();

    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].title, QString::fromStdString(Application->Title()));
    EXPECT_EQ(boxes_.boxes()[0].text, "File not found");
    // No icon marks a plain notice; the box for a line that cannot be read carries the critical
    // icon.
    EXPECT_EQ(boxes_.boxes()[0].icon, QMessageBox::NoIcon);
    ASSERT_EQ(chart().SeriesCount(), 1);
    EXPECT_EQ(chart().Series(0), form().Series1);
    EXPECT_EQ(bar().Count(), 1);
    EXPECT_TRUE(loadOffered());
}

TEST_F(Program, LoadsThreeFilesAsRedGreenAndYellowLinesInListingOrder)
{
    ScratchDirectory dir;
    // Written out of order and in mixed case: the listing must ignore case, as plain byte order
    // would put S2.DAT before s1.dat.
    dir.WriteFile("s3.dat", Points(3, 30));
    dir.WriteFile("S2.DAT", Points(2, 20));
    dir.WriteFile("s1.dat", Points(1, 10));
    loadSeries();

    EXPECT_TRUE(boxes_.boxes().empty());
    ASSERT_EQ(chart().SeriesCount(), 3);
    const QImage image = grabChart();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chart().Series(i)->SeriesColor(), ChartPalette[i]);
        EXPECT_TRUE(chart().Series(i)->Active());
        EXPECT_EQ(chart().Series(i)->Count(), 2);
        // The lines start at 1, 2 and 3 and end at 10, 20 and 30, so they do not cross and none
        // covers another. Only pixels of exactly the series' colour are meant to count.
        EXPECT_GT(CountPixels(image, Rgb(ChartPalette[i])), 50) << "series " << i;
    }
    EXPECT_EQ(chart().Series(1)->YValue(1), 20.0);

    ASSERT_EQ(bar().Count(), 2);
    EXPECT_EQ(WithoutMarkers(diagramMenu().Caption()), "Diagram");
    EXPECT_EQ(diagramCaptions(), (std::vector<std::string>{"s1.dat", "S2.DAT", "s3.dat"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(diagramMenu().Items(i)->Checked());
    EXPECT_FALSE(fileMenu().Items(0)->Enabled());
    EXPECT_TRUE(fileMenu().Items(1)->Enabled());
}

TEST_F(Program, ClickingAFileItemTwiceHidesAndShowsItsLineLegendEntryAndRange)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    dir.WriteFile("s2.dat", Points(2, 20));
    dir.WriteFile("s3.dat", Points(3, 30));
    loadSeries();
    ASSERT_EQ(chart().SeriesCount(), 3);
    // The automatic range follows the visible series: 30 comes from s3.dat, and hiding that one
    // must bring the maximum down to the 20 of s2.dat.
    EXPECT_EQ(chart().AutomaticRanges()->Left.Maximum, 30.0);

    toggle(2);
    EXPECT_FALSE(chart().Series(2)->Active());
    EXPECT_FALSE(diagramMenu().Items(2)->Checked());
    EXPECT_TRUE(chart().Series(1)->Active());
    EXPECT_TRUE(diagramMenu().Items(1)->Checked());
    // Zero, not merely fewer: the legend's sample of the colour has to go along with the line.
    EXPECT_EQ(CountPixels(grabChart(), Rgb(clYellow)), 0);
    EXPECT_EQ(chart().AutomaticRanges()->Left.Maximum, 20.0);

    toggle(0);
    const std::vector<TLegendEntry> legend = chart().LegendEntries();
    ASSERT_EQ(legend.size(), 1u);
    // The entry left belongs to series 1 of the chart, yet its text is "Series 0", so the number
    // in the text is not the series' index. The Series pointer checked next tells which one it is.
    EXPECT_EQ(legend[0].Text, "Series 0");
    EXPECT_EQ(legend[0].Series, chart().Series(1));

    toggle(2);
    toggle(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(chart().Series(i)->Active());
        EXPECT_TRUE(diagramMenu().Items(i)->Checked());
    }
    EXPECT_GT(CountPixels(grabChart(), Rgb(clYellow)), 50);
    EXPECT_EQ(chart().LegendEntries().size(), 3u);
    EXPECT_EQ(chart().AutomaticRanges()->Left.Maximum, 30.0);
}

TEST_F(Program, FreeAllSeriesAfterHidingSomeEmptiesChartAndMenu)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    dir.WriteFile("s2.dat", Points(2, 20));
    loadSeries();
    // Hides the first series so that the second load below can show that the hidden state does not
    // carry over to new series.
    toggle(0);
    freeAllSeries();

    EXPECT_EQ(chart().SeriesCount(), 0);
    EXPECT_EQ(bar().Count(), 1);
    EXPECT_TRUE(loadOffered());
    // Green is the second file's colour, the one still drawn when the series were freed.
    EXPECT_EQ(CountPixels(grabChart(), Rgb(clGreen)), 0);

    loadSeries();
    ASSERT_EQ(chart().SeriesCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(chart().Series(i)->Active());
        EXPECT_TRUE(diagramMenu().Items(i)->Checked());
    }
    EXPECT_EQ(chart().Series(0)->SeriesColor(), clRed);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer maps memory of its own as it goes, and its threads take the default stacks.
constexpr bool kAddressSpaceTells = false;
#else
// Where this is false the address space is still measured, but nothing is expected of it.
constexpr bool kAddressSpaceTells = true;
#endif

// Free All gives back what a load took (the points, the lines drawn of them, the menu's items,
// the threads that read them), so that a load that fits once fits again after any number of
// loads freed: the memory in use and the address space come back to where they were before the
// first load, over two loads of many files, each drawn.
TEST_F(Program, FreeAllSeriesGivesBackTheMemoryAndAddressSpaceOfTheLoad)
{
    constexpr int kFiles = 500;
    constexpr int kPoints = 2000;
    // 3 MiB, well below what one load holds: 500 files of 2000 points are a million points, about
    // 15 MiB as pairs of doubles alone.
    constexpr std::size_t kSlack = std::size_t{3} << 20;
    // The allocator's heap shrinks only down to its highest block in use, and the glyphs that
    // the toolkit caches while the load paints sit among the lines that the chart's threads
    // decimated there: the address space keeps a few MB of heap, which the next load takes
    // again, where threads made for a load kept 8 MiB of stack each.
    constexpr std::size_t kAddressSpaceSlack = std::size_t{8} << 20;
    // A jagged line, which keeps a few segments in each column of the plot once decimated.
    std::string points;
    // Y runs 0, 37, 74, 10, 47 and so on, always below 101.
    for (int i = 0; i < kPoints; ++i)
        points += std::to_string(i) + " " + std::to_string(i * 37 % 101) + "\n";
    ScratchDirectory dir;
    for (int i = 0; i < kFiles; ++i) {
        std::string name = "s";
        name += std::to_string(1000 + i) + ".dat";
        dir.WriteFile(name, points);
    }
    // Paints once before the baseline is taken, so that what a first paint sets up is not counted
    // against the load.
    grabChart();
    const std::size_t memory = MemoryInUse();
    const std::size_t addressSpace = AddressSpace();
    // Both rounds are held against the same baseline, so losses add up: a load that kept 2 MiB
    // would pass the first round and fail the second, with 4 MiB against the 3 allowed.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        loadSeries();
        ASSERT_EQ(chart().SeriesCount(), kFiles);
        grabChart();
        freeAllSeries();
        // Objects handed to deleteLater() wait for an event loop, and none runs here between the
        // steps; without this call they would count as memory kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::size_t memoryNow = MemoryInUse();
        // The slack is added to the baseline rather than the baseline subtracted, because the
        // sizes are unsigned and memory may also shrink. The subtraction in the message is
        // evaluated only on failure, when the current figure is the larger.
        EXPECT_LE(memoryNow, memory + kSlack)
            << "load " << cycle << " kept " << (memoryNow - memory) / 1024 << " KiB of memory";
        const std::size_t addressSpaceNow = AddressSpace();
        if (kAddressSpaceTells) {
            EXPECT_LE(addressSpaceNow, addressSpace + kAddressSpaceSlack)
                << "load " << cycle << " kept " << (addressSpaceNow - addressSpace) / 1024 << " KiB of address space";
        }
    }
}

// No text at all is a valid series without points, so it raises no box and the load completes.
TEST_F(Program, AnEmptyFileGivesAnEmptySeriesAndTheNextFilesAreRead)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", "");
    dir.WriteFile("s2.dat", Points(2, 20));
    loadSeries();

    EXPECT_TRUE(boxes_.boxes().empty());
    ASSERT_EQ(chart().SeriesCount(), 2);
    EXPECT_EQ(chart().Series(0)->Count(), 0);
    EXPECT_EQ(chart().Series(1)->Count(), 2);
    EXPECT_EQ(diagramMenu().Count(), 2);
    EXPECT_FALSE(fileMenu().Items(0)->Enabled());
}

TEST_F(Program, ABadLineStopsTheLoadKeepingWhatWasRead)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    // The third line has a good X and a bad Y. The point is not added by halves: the series keeps
    // (1, 2) and (3, 4), the line after is not read, and s3.dat gets neither series nor menu item.
    dir.WriteFile("s2.dat", "1 2\n3 4\n5 x7\n6 8\n");
    dir.WriteFile("s3.dat", Points(3, 30));
    loadSeries();

    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].title, QString::fromStdString(Application->Title()));
    EXPECT_EQ(boxes_.boxes()[0].text, "'x7' is not a valid floating point value.");
    EXPECT_EQ(boxes_.boxes()[0].icon, QMessageBox::Critical);

    ASSERT_EQ(chart().SeriesCount(), 2);
    EXPECT_EQ(chart().Series(0)->Count(), 2);
    ASSERT_EQ(chart().Series(1)->Count(), 2);
    EXPECT_EQ(chart().Series(1)->XValue(1), 3.0);
    EXPECT_EQ(diagramCaptions(), (std::vector<std::string>{"s1.dat", "s2.dat"}));
    // A stopped load leaves Load Series enabled, so the user can mend the file and load again.
    EXPECT_TRUE(loadOffered());
}

TEST_F(Program, ADirectoryNamedLikeASeriesFileFailsToOpen)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    // The name matches the listing, so the entry gets its empty series and its menu item before
    // opening it fails.
    fs::create_directory("s2.dat");
    loadSeries();

    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Cannot open file s2.dat.");
    ASSERT_EQ(chart().SeriesCount(), 2);
    EXPECT_EQ(chart().Series(1)->Count(), 0);
    EXPECT_EQ(diagramMenu().Count(), 2);
    EXPECT_TRUE(loadOffered());
}

// After a load that stopped part-way, loading again used to append a second Diagram menu while
// the first stayed at position 1, so file items toggled the wrong series or raised list errors.
TEST_F(Program, ReloadAfterAPartialLoadKeepsOneDiagramMenuInStepWithTheSeries)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    dir.WriteFile("s2.dat", "oops\n");
    dir.WriteFile("s3.dat", Points(3, 30));
    loadSeries();
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    ASSERT_EQ(bar().Count(), 2);

    // The same files fail the same way. The captions must be replaced, not appended: two items,
    // where adding to the old menu would give four.
    loadSeries();
    EXPECT_EQ(boxes_.boxes().size(), 2u);
    EXPECT_EQ(bar().Count(), 2);
    EXPECT_EQ(diagramCaptions(), (std::vector<std::string>{"s1.dat", "s2.dat"}));

    // With the bad file mended the load completes, so the box count stays at two and the third
    // file appears.
    dir.WriteFile("s2.dat", Points(2, 20));
    loadSeries();
    EXPECT_EQ(boxes_.boxes().size(), 2u);
    ASSERT_EQ(bar().Count(), 2);
    EXPECT_EQ(diagramCaptions(), (std::vector<std::string>{"s1.dat", "s2.dat", "s3.dat"}));
    ASSERT_EQ(chart().SeriesCount(), 3);

    // The last item must reach the last series, which holds only while items and series share
    // their positions.
    toggle(2);
    EXPECT_FALSE(chart().Series(2)->Active());
    EXPECT_FALSE(diagramMenu().Items(2)->Checked());
    EXPECT_TRUE(chart().Series(1)->Active());

    freeAllSeries();
    EXPECT_EQ(boxes_.boxes().size(), 2u);
    EXPECT_EQ(bar().Count(), 1);
    EXPECT_EQ(chart().SeriesCount(), 0);
    EXPECT_TRUE(loadOffered());
}

TEST_F(Program, FileNotFoundAfterAPartialLoadChangesNothing)
{
    ScratchDirectory dir;
    // An X without a Y stops the load, but only after the file has its series and its menu item.
    dir.WriteFile("s1.dat", "1\n");
    loadSeries();
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    fs::remove("s1.dat");

    loadSeries();
    ASSERT_EQ(boxes_.boxes().size(), 2u);
    EXPECT_EQ(boxes_.boxes()[1].text, "File not found");
    // What the partial load left is still there: the old series and menu are cleared only once a
    // load has found files.
    EXPECT_EQ(bar().Count(), 2);
    EXPECT_EQ(chart().SeriesCount(), 1);
}

TEST_F(Program, FilesFromTheSeventeenthOnAreDrawnInRed)
{
    ScratchDirectory dir;
    for (int i = 0; i < 18; ++i) {
        char name[16];
        // Two digits keep name order equal to number order; unpadded, s10.dat would come before
        // s2.dat and series i would not be file i.
        std::snprintf(name, sizeof name, "s%02d.dat", i);
        dir.WriteFile(name, Points(i, i));
    }
    loadSeries();

    ASSERT_EQ(chart().SeriesCount(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(chart().Series(i)->SeriesColor(), i < 16 ? ChartPalette[i] : clRed) << "series " << i;
    EXPECT_EQ(diagramMenu().Count(), 18);
}

TEST_F(Program, PointsAreJoinedInAscendingXWithEqualXInFileOrder)
{
    ScratchDirectory dir;
    // The two points at X 1 must keep Y 2 before 5, and the two at X 5 must keep 1 before 3, so
    // the ordering by X has to be stable.
    dir.WriteFile("s1.dat", "5 1\n1 2\n5 3\n3 4\n1 5\n");
    loadSeries();

    const std::vector<std::pair<double, double>> expected = {{1, 2}, {1, 5}, {3, 4}, {5, 1}, {5, 3}};
    TLineSeries& series = *chart().Series(0);
    ASSERT_EQ(series.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(series.XValue(i), expected[i].first);
        EXPECT_EQ(series.YValue(i), expected[i].second);
    }
}

TEST_F(Program, ExitClosesTheWindowAndRunsNothingElse)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    // Shown first, since a window that was not visible would meet the check below without Exit
    // doing anything.
    NativeWindow(form())->show();
    choose(*fileMenu().Items(2));
    EXPECT_FALSE(NativeWindow(form())->isVisible());
    // The form's own series is still there; Free All Series would have left none.
    EXPECT_EQ(chart().SeriesCount(), 1);
    EXPECT_TRUE(boxes_.boxes().empty());
}

// The chart's picture commands answer their keys anywhere in the window, right after a load:
// with nothing focused, as a load leaves it, and with the focus on the window itself.
TEST_F(Program, ThePictureShortcutsWorkRightAfterLoadSeriesWhereverTheFocusIs)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    QMainWindow* window = NativeWindow(form());
    window->show();
    // Qt matches a window's shortcuts only while that window is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    loadSeries();
    // A slow load shows its progress window, which leaves no window active when it closes.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* chartWidget = NativeWidget(chart());
    // Laid out with the widget's own size and font metrics, so the scales give the pixel where the
    // widget draws the file's last point, (10, 10).
    const ChartLayout layout = LayOutChart(chart(), chartWidget->size(), chartWidget->fontMetrics());
    const QPointF point(layout.xScale().toPixel(10), layout.yScale().toPixel(10));
    for (QWidget* focus : {static_cast<QWidget*>(nullptr), static_cast<QWidget*>(window)}) {
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        if (focus) {
            focus->setFocusPolicy(Qt::StrongFocus);
            focus->setFocus();
        }
        // With the focus on the chart the keys would reach it directly, and the test would not
        // show that they work from elsewhere in the window.
        ASSERT_FALSE(chartWidget->hasFocus());
        // Emptied so that a picture left by the round before cannot pass for this one's.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        // Images in different formats compare unequal, so both are brought to one format first.
        EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                  grabChart().convertToFormat(QImage::Format_RGB32));
        {
            FileDialogWatcher dialog(std::nullopt);
            QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(dialog.opened());
        }
        // The file dialog may have taken the activation, which the next shortcut needs.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The third shortcut copies the point under the mouse as X, a tab and Y, so the pointer is
        // first moved onto the point.
        QMouseEvent move(QEvent::MouseMove, point, chartWidget->mapToGlobal(point), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(chartWidget, &move);
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "10\t10");
        // Takes the pointer off the chart again, so the next round starts as this one did.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(chartWidget, &leave);
    }
}

TEST_F(Program, TheHandlerKnowsCommandsByCaptionAlone)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    loadSeries();
    NativeWindow(form())->show();

    // This item belongs to no menu, and the handler is called directly, so its caption is all that
    // can identify a command.
    TMenuItem stranger(nullptr);
    // The trailing space makes it differ from the file's item, so the handler must do nothing.
    stranger.SetCaption("s1.dat ");
    form().MyMenuClick(&stranger);
    EXPECT_TRUE(chart().Series(0)->Active());
    EXPECT_TRUE(NativeWindow(form())->isVisible());

    // Copied as the item has it at this moment, with whatever markers it carries.
    stranger.SetCaption(diagramMenu().Items(0)->Caption());
    form().MyMenuClick(&stranger);
    EXPECT_FALSE(chart().Series(0)->Active());

    stranger.SetCaption(fileMenu().Items(2)->Caption());
    form().MyMenuClick(&stranger);
    EXPECT_FALSE(NativeWindow(form())->isVisible());
}

TEST_F(Program, TheBusyCursorEndsWithTheLoadAlsoWhenItFails)
{
    ScratchDirectory dir;
    dir.WriteFile("s1.dat", Points(1, 10));
    loadSeries();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    freeAllSeries();

    // The second line has no Y, so s1.dat loads again and s2.dat stops the load.
    dir.WriteFile("s2.dat", "1 2\n3\n");
    loadSeries();
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    // Recorded while the box was open: the cursor must be restored before the message appears, not
    // just by the time the load returns.
    EXPECT_FALSE(boxes_.boxes()[0].busyCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// As many files as a directory of runs holds: the legend goes on in further columns, each entry
// whole inside the chart at the window's own size and font.
TEST_F(Program, EveryLoadedFileHasAWholeLegendEntry)
{
    for (int files : {17, 40}) {
        ScratchDirectory dir;
        for (int i = 1; i <= files; ++i)
            dir.WriteFile(std::string("s").append(std::to_string(100 + i)).append(".dat"), Points(i, i + 1));
        loadSeries();
        ASSERT_EQ(chart().SeriesCount(), files);
        QWidget* widget = NativeWidget(chart());
        const ChartLayout layout = LayOutChart(chart(), widget->size(), widget->fontMetrics());
        // An entry for each file and none left out; the checks after it place the legend inside
        // the widget and each entry's rectangle inside the legend.
        ASSERT_EQ(layout.legendEntries.size(), std::size_t(files)) << files << " files";
        EXPECT_EQ(layout.legendLeftOut, 0);
        EXPECT_TRUE(widget->rect().contains(layout.legend)) << files << " files";
        for (int i = 0; i < files; ++i)
            EXPECT_TRUE(layout.legend.contains(layout.legendEntryRect(std::size_t(i), widget->fontMetrics().height())))
                << "entry " << i << " of " << files;
        // A completed load leaves Load Series disabled, so the next round can load only after
        // this.
        freeAllSeries();
    }
}

}  // namespace
