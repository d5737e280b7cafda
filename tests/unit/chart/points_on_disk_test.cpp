#include <gtest/gtest.h>

#include <cstddef>

#include "disk_folders.h"
#include "mapping_flags.h"
#include "series_points.h"
#include "shown_points.h"
#include "value_array.h"

namespace {

constexpr std::size_t kPoints = 3 * ((std::size_t{2} << 20) / sizeof(double)) + 5;

// Points from X = 0 on, on a disk-backed file, not yet arranged.
SeriesPoints PointsOnDisk()
{
    ValueArray x = ValueArray::OnDisk(kPoints);
    ValueArray y = ValueArray::OnDisk(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        x[i] = double(i);
        y[i] = double(i % 7) + 1;
    }
    SeriesPoints points;
    points.addAll(std::move(x), std::move(y), {1, 7}, true);
    return points;
}

// Points mapped from a disk are read by a pass when they are indexed and by searches once they
// are: the system reads ahead of the pages asked for only while a pass reads them, here the
// index and the copy of those with a place on a logarithmic X axis.
TEST(PointsOnDisk, AreReadAheadOnlyByPassesOverThem)
{
    const DiskFolder disk;
    SKIP_UNLESS_DISK_AND_MEMORY_FOLDERS(disk);
    const FileEnvironment environment(kMemoryFolder.c_str(), disk.Path().c_str(), nullptr);
    SeriesPoints points = PointsOnDisk();
    EXPECT_FALSE(ReadsPagesAlone(points.x())) << MappingFlagsOf(points.x());
    points.arrange();
    EXPECT_TRUE(ReadsPagesAlone(points.x())) << MappingFlagsOf(points.x());
    EXPECT_TRUE(ReadsPagesAlone(points.y())) << MappingFlagsOf(points.y());
    EXPECT_EQ(*points.yExtremes(0, kPoints), (TAxisRange{1, 7}));

    ShownPointsCache shown;
    shown.prepare(points, {true, false});
    EXPECT_EQ(shown.leftOut(), 1u);
    EXPECT_EQ(shown.of(points, {true, false}).size(), kPoints - 1);
    EXPECT_TRUE(ReadsPagesAlone(points.x())) << MappingFlagsOf(points.x());
    EXPECT_TRUE(ReadsPagesAlone(points.y())) << MappingFlagsOf(points.y());
}

}  // namespace
