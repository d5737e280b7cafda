#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "chart.h"
#include "chart_native.h"
#include "chart_widget.h"
#include "disk_folders.h"
#include "mapping_flags.h"
#include "memory_left.h"
#include "modal_box.h"
#include "readout.h"

namespace {

// Points from X = -999 on, Y above and below 0: a logarithmic X axis leaves out the first 1000.
constexpr std::size_t kPoints = 300'000;
constexpr std::size_t kWithPlaceOnX = kPoints - 1000;

void AddPoints(TLineSeries& series)
{
    for (std::size_t i = 0; i < kPoints; ++i)
        series.AddXY(double(i) - 999, double(i % 1013) - 500);
}

// What the copies of points may take: the reserve and bytes more.
MemoryMeasure Leaving(std::uint64_t bytes)
{
    return [bytes] { return std::optional<std::uint64_t>(kMemoryReserveBytes + bytes); };
}

// Room for a copy of the points shown on a logarithmic X axis with its index on a disk, not in
// memory; and room for none.
const MemoryMeasure kRoomOnDiskOnly = Leaving(kWithPlaceOnX * 2);
const MemoryMeasure kNoRoom = [] { return std::optional<std::uint64_t>(0); };

struct Shown {
    QImage picture;
    std::vector<std::string> readouts;
    std::string flags;  // of the mapping that holds the copy's X values
};

// The chart of the points on a logarithmic X axis, its copy of the points made with that
// memory left: the picture and the readout of a few points.
Shown ShownOnLogarithmicX(const MemoryMeasure& memory)
{
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    AddPoints(series);
    chart.SetMemoryMeasure(memory);
    chart.SetLogarithmic({true, false});
    Shown shown{RenderChart(chart, {640, 300}), {}, MappingFlagsOf(chart.ShownPoints(series).x())};
    for (const int index : {0, 1, 4567, int(kWithPlaceOnX) - 1})
        shown.readouts.push_back(ReadoutText(chart, {0, index}));
    EXPECT_EQ(chart.LeftOutPoints(), 1000u);
    return shown;
}

// Where the memory left cannot hold the copy, it goes to a disk-backed file, as a load's points
// do, and shows what the copy in memory shows.
TEST(LogarithmicAxesMemory, ACopyOnADiskShowsWhatOneInMemoryShows)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const FileEnvironment environment(disk.Path().c_str(), nullptr, nullptr);
    const Shown inMemory = ShownOnLogarithmicX({});
    const Shown onDisk = ShownOnLogarithmicX(kRoomOnDiskOnly);
    EXPECT_EQ(inMemory.flags.find(" sh "), std::string::npos) << inMemory.flags;
    EXPECT_NE(onDisk.flags.find(" sh "), std::string::npos) << "a shared mapping of a file: " << onDisk.flags;
    EXPECT_EQ(onDisk.readouts, inMemory.readouts);
    EXPECT_EQ(inMemory.readouts[0], "Series 0: X = 1; Y = 500");
    EXPECT_TRUE(onDisk.picture == inMemory.picture);
}

// A copy for the new axes that fits neither in memory nor on a disk leaves the chart as it was,
// on the axes it had with the copies for them, zoomed as it was; going back to linear axes needs
// no copy and is never refused.
TEST(LogarithmicAxesMemory, ASwitchWithNoRoomForTheCopyKeepsTheAxes)
{
    const FileEnvironment environment(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    series.SetParentChart(&chart);
    AddPoints(series);
    chart.SetLogarithmic({false, true});
    chart.ZoomTo({{10, 20}, {1, 10}});
    const std::size_t leftOut = chart.LeftOutPoints();
    const std::vector<double> shownY(chart.ShownPoints(series).y(), chart.ShownPoints(series).y() + 3);
    chart.SetMemoryMeasure(kNoRoom);
    EXPECT_THROW(chart.SetLogarithmic({true, true}), std::bad_alloc);
    EXPECT_EQ(chart.Logarithmic(), (LogAxes{false, true}));
    EXPECT_TRUE(chart.Zoomed());
    chart.Prepare();
    EXPECT_EQ(chart.LeftOutPoints(), leftOut);
    EXPECT_EQ(std::vector<double>(chart.ShownPoints(series).y(), chart.ShownPoints(series).y() + 3), shownY);

    chart.SetLogarithmic({});
    EXPECT_EQ(&chart.ShownPoints(series), &series.Points());
    // Points that change under logarithmic axes need a new copy, which Prepare makes, or refuses
    // until there is room for it.
    chart.SetMemoryMeasure({});
    chart.SetLogarithmic({true, false});
    chart.SetMemoryMeasure(kNoRoom);
    series.AddXY(1e9, 1);
    EXPECT_THROW(chart.Prepare(), std::bad_alloc);
    chart.SetMemoryMeasure({});
    chart.Prepare();
    EXPECT_EQ(chart.ShownPoints(series).size(), kWithPlaceOnX + 1);
}

// G (or the menu's item) with no room for the copy: "Out of memory." in the error box, and the
// axes, the item's check mark and the picture as they were.
TEST(LogarithmicAxesMemory, TheKeyWithNoRoomSaysOutOfMemoryAndChangesNothing)
{
    const FileEnvironment environment(kMemoryFolder.c_str(), kMemoryFolder.c_str(), nullptr);
    TChart chart(nullptr);
    TLineSeries series(nullptr);
    chart.SetBounds(0, 0, 641, 305);
    series.SetParentChart(&chart);
    AddPoints(series);
    auto* widget = static_cast<ChartWidget*>(NativeWidget(chart));
    widget->show();
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    widget->setFocus();
    const QImage before = widget->grab().toImage();
    chart.SetMemoryMeasure(kNoRoom);
    {
        ModalBoxWatcher boxes;
        QTest::keyClick(widget, Qt::Key_G);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Out of memory.");
    }
    EXPECT_EQ(chart.Logarithmic(), LogAxes{});
    const auto item = [&](const QString& text) {
        for (QAction* action : widget->actions())
            if (action->text() == text)
                return action;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(item("Logarithmic &X"), nullptr);
    EXPECT_FALSE(item("Logarithmic &X")->isChecked());
    EXPECT_TRUE(widget->grab().toImage() == before);
    chart.SetMemoryMeasure({});
    // The box took the focus for a while.
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_G);
    EXPECT_EQ(chart.Logarithmic(), (LogAxes{true, false}));
    EXPECT_TRUE(item("Logarithmic &X")->isChecked());
    widget->hide();
}

}  // namespace
