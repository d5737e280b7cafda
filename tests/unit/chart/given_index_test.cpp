#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "series_points.h"

// A series handed the smallest level of its Y extremes index with its points (as a read takes
// it while parsing) builds the levels above from it and does not read the points again; its
// index is then the one it builds from the points alone, and stays so as points are added.

namespace {

constexpr std::size_t kBlock = SeriesPoints::kBlockSize;

// Y with zeros of both signs among its lowest and highest values, so that a level built in
// another order keeps the other zero.
double YAt(std::size_t i)
{
    constexpr double kCycle[] = {1, 0, -0.0, 1, -0.0, 0, 2.5, -3, 0, -0.0, -0.0, 7, -0.0};
    return kCycle[(i * 7) % std::size(kCycle)] * (i % 97 == 0 ? 1e300 : 1);
}

ValueArray Values(std::size_t count, double (*value)(std::size_t))
{
    ValueArray values = ValueArray::Uninitialized(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = value(i);
    return values;
}

double XAt(std::size_t i)
{
    return static_cast<double>(i / 3);
}

TAxisRange YRangeOf(std::size_t count)
{
    TAxisRange range{YAt(0), YAt(0)};
    for (std::size_t i = 1; i < count; ++i) {
        range.Minimum = std::min(range.Minimum, YAt(i));
        range.Maximum = std::max(range.Maximum, YAt(i));
    }
    return range;
}

// The smallest level of the points [0, count), as the series takes it.
BlockExtremes SmallestOf(std::size_t count)
{
    BlockExtremes blocks = BlockExtremes::Uninitialized((count + kBlock - 1) / kBlock);
    const ValueArray y = Values(count, YAt);
    for (std::size_t b = 0; b < blocks.size(); ++b)
        blocks.set(b, ExtremesOfBlock(y.data() + b * kBlock, std::min(kBlock, count - b * kBlock)));
    return blocks;
}

bool Same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Empty when every level of the two indexes is the same, bit for bit; else the first difference.
std::string IndexDifference(const SeriesPoints& given, const SeriesPoints& built)
{
    for (std::size_t k = 0; k < SeriesPoints::kLevels; ++k) {
        const BlockExtremes& a = given.blocks(k);
        const BlockExtremes& b = built.blocks(k);
        if (a.size() != b.size())
            return "level " + std::to_string(k) + ": " + std::to_string(a.size()) + " blocks, not " +
                   std::to_string(b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i].Minimum, b[i].Minimum) || !Same(a[i].Maximum, b[i].Maximum))
                return "level " + std::to_string(k) + ", block " + std::to_string(i);
    }
    return "";
}

// A series of the first count points, given their smallest level or not.
void Fill(SeriesPoints& points, std::size_t count, bool given)
{
    points.addAll(Values(count, XAt), Values(count, YAt), YRangeOf(count), true,
                  given ? SmallestOf(count) : BlockExtremes());
}

}  // namespace

TEST(GivenIndex, IsTheIndexBuiltFromThePointsAndStaysSoAsPointsAreAdded)
{
    // Up to more than one piece of the smallest level on the chart's threads.
    for (const std::size_t count :
         {std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, std::size_t{257}, std::size_t{70001}, std::size_t{300000}}) {
        SCOPED_TRACE(std::to_string(count) + " points");
        SeriesPoints given;
        SeriesPoints built;
        Fill(given, count, true);
        Fill(built, count, false);
        given.arrange();
        built.arrange();
        ASSERT_EQ(IndexDifference(given, built), "");
        // Points after them, in order, then one out of order that moves most of them.
        for (std::size_t i = count; i < count + 40; ++i)
            for (SeriesPoints* points : {&given, &built})
                points->add(XAt(i), YAt(i));
        given.arrange();
        built.arrange();
        EXPECT_EQ(IndexDifference(given, built), "") << "after points in order";
        for (SeriesPoints* points : {&given, &built})
            points->add(0.5, -0.0);
        given.arrange();
        built.arrange();
        EXPECT_EQ(IndexDifference(given, built), "") << "after a point out of order";
        // A point out of order before the first arrange() moves points the level given was for.
        SeriesPoints givenThenMoved;
        SeriesPoints builtThenMoved;
        Fill(givenThenMoved, count, true);
        Fill(builtThenMoved, count, false);
        for (SeriesPoints* points : {&givenThenMoved, &builtThenMoved})
            points->add(0.5, 1e301);
        givenThenMoved.arrange();
        builtThenMoved.arrange();
        EXPECT_EQ(IndexDifference(givenThenMoved, builtThenMoved), "") << "a point out of order first";
    }
}

// The level given is taken as it is: the points are not read for it again, and the levels above
// are built from it.
TEST(GivenIndex, TheSmallestLevelGivenIsTakenAndTheLevelsAboveBuiltFromIt)
{
    constexpr std::size_t kCount = 1000;
    BlockExtremes marked = SmallestOf(kCount);
    marked.set(9, {-1e9, 1e9});
    SeriesPoints points;
    points.addAll(Values(kCount, XAt), Values(kCount, YAt), {-1e9, 1e9}, true, std::move(marked));
    points.arrange();
    EXPECT_EQ(points.blocks(0)[9].Minimum, -1e9);
    EXPECT_EQ(points.blocks(1)[9 * kBlock / SeriesPoints::kBlockSizes[1]].Maximum, 1e9);
}

// A level that does not fit the points, or points out of order, which are sorted first: the
// series builds its index from the points.
TEST(GivenIndex, ALevelForOtherPointsOrPointsOutOfOrderIsNotTaken)
{
    constexpr std::size_t kCount = 1000;
    struct Case {
        const char* name;
        std::size_t levelFor;
        bool ascending;
    };
    for (const Case givenCase : {Case{"too few blocks", kCount - kBlock, true}, Case{"too many", kCount + kBlock, true},
                                 Case{"out of order", kCount, false}}) {
        // Marked, so that a level taken shows.
        BlockExtremes level = SmallestOf(givenCase.levelFor);
        level.set(0, {-1e9, 1e9});
        SeriesPoints given;
        SeriesPoints built;
        given.addAll(Values(kCount, XAt), Values(kCount, YAt), YRangeOf(kCount), givenCase.ascending, std::move(level));
        built.addAll(Values(kCount, XAt), Values(kCount, YAt), YRangeOf(kCount), givenCase.ascending);
        given.arrange();
        built.arrange();
        EXPECT_EQ(IndexDifference(given, built), "") << givenCase.name;
    }
}
