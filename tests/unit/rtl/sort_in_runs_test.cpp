#include "sort_in_runs.h"
#include "sysutils.h"
#include "worker_pool.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The sort in runs against the sort in memory, bit for bit: equal X, -0 and 0 and NaN among
// them, keep their order across runs and merges, whatever the runs' length and the merges' width.

namespace {

enum class Order { Random, FewDistinct, Descending, DescendingWithRuns, Ascending, AllEqual, WithNaN };

struct Points {
    std::vector<double> x;
    std::vector<double> y;
};

Points MakePoints(Order order, std::size_t count)
{
    std::mt19937_64 random(count);
    Points points;
    for (std::size_t i = 0; i < count; ++i) {
        const auto n = static_cast<double>(i);
        double x = 0;
        switch (order) {
        case Order::Random: x = static_cast<double>(random() % 100000) - 50000; break;
        case Order::FewDistinct: x = (random() % 2 ? -0.0 : 0.0) + static_cast<double>(random() % 5); break;
        case Order::Descending: x = -n; break;
        case Order::DescendingWithRuns: x = i % 3 == 0 ? -0.0 : -std::floor(n / 7); break;
        case Order::Ascending: x = n; break;
        case Order::AllEqual: x = i % 2 ? 0.0 : -0.0; break;
        case Order::WithNaN:
            x = random() % 4 == 0 ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(random() % 9);
            break;
        }
        points.x.push_back(x);
        points.y.push_back(n);
    }
    return points;
}

Points SortedInMemory(Points points)
{
    WorkerPool pool(0);
    SortPointsByX(points.x.data(), points.y.data(), points.x.size(), pool);
    return points;
}

// Empty when the two agree bit for bit, else the first position where they differ.
std::string Difference(const Points& expected, const double* x, const double* y)
{
    for (std::size_t i = 0; i < expected.x.size(); ++i)
        if (std::bit_cast<std::uint64_t>(x[i]) != std::bit_cast<std::uint64_t>(expected.x[i]) ||
            std::bit_cast<std::uint64_t>(y[i]) != std::bit_cast<std::uint64_t>(expected.y[i]))
            return "position " + std::to_string(i) + ": " + std::to_string(x[i]) + " " + std::to_string(y[i]) +
                   " where " + std::to_string(expected.x[i]) + " " + std::to_string(expected.y[i]);
    return {};
}

struct Sorted {
    Points points;
    Points spare;
    SortedInto into;
    const double* X() const { return (into == SortedInto::Points ? points : spare).x.data(); }
    const double* Y() const { return (into == SortedInto::Points ? points : spare).y.data(); }
};

Sorted SortInRuns(Points points, SortRuns runs, WorkerPool& pool, const SortWaiting& waiting = {})
{
    Sorted sorted{std::move(points), {}, SortedInto::Points};
    const std::size_t count = sorted.points.x.size();
    sorted.spare = {std::vector<double>(count), std::vector<double>(count)};
    sorted.into = SortPointsByXInRuns(sorted.points.x.data(), sorted.points.y.data(), sorted.spare.x.data(),
                                      sorted.spare.y.data(), count, runs, pool, waiting);
    return sorted;
}

}  // namespace

// Runs of a point, runs that do not divide the count, a last run of one point, runs longer than
// the count; merges of two runs at a time (many levels) and of more than there are (one level).
TEST(SortPointsByXInRuns, SortsAsInMemory)
{
    const Order orders[] = {Order::Random,    Order::FewDistinct, Order::Descending, Order::DescendingWithRuns,
                            Order::Ascending, Order::AllEqual,    Order::WithNaN};
    const SortRuns runsCases[] = {{1, 2}, {1, 64}, {3, 2}, {7, 3}, {100, 2}, {256, 5}, {999, 2}, {1000, 2}, {5000, 64}};
    for (const Order order : orders)
        for (const std::size_t count : {0u, 1u, 2u, 1000u, 1001u, 3001u}) {
            const Points points = MakePoints(order, count);
            const Points expected = SortedInMemory(points);
            for (const SortRuns runs : runsCases)
                for (const bool waits : {false, true}) {
                    WorkerPool pool(2);
                    const Sorted sorted = SortInRuns(points, runs, pool, waits ? SortWaiting([] { return true; }) : SortWaiting());
                    ASSERT_EQ(Difference(expected, sorted.X(), sorted.Y()), "")
                        << "order " << static_cast<int>(order) << ", " << count << " points in runs of " << runs.points
                        << " merged " << runs.fanIn << " at a time, waiting " << waits;
                }
        }
}

// Runs long enough to be sorted on the pool's workers, with the calling thread among them or
// waiting for them.
TEST(SortPointsByXInRuns, SortsLongRunsOnThePoolAsInMemory)
{
    for (const Order order : {Order::Random, Order::FewDistinct, Order::DescendingWithRuns}) {
        const Points points = MakePoints(order, 100'001);
        const Points expected = SortedInMemory(points);
        for (const SortRuns runs : {SortRuns{40'000, 2}, SortRuns{33'334, 64}})
            for (const bool waits : {false, true}) {
                WorkerPool pool(3);
                const Sorted sorted = SortInRuns(points, runs, pool, waits ? SortWaiting([] { return true; }) : SortWaiting());
                ASSERT_EQ(Difference(expected, sorted.X(), sorted.Y()), "")
                    << "order " << static_cast<int>(order) << " in runs of " << runs.points << ", waiting " << waits;
            }
    }
}

// One run is sorted where it is; each level of merges moves the points to the other pair.
TEST(SortPointsByXInRuns, EndsInThePairTheLastMergeWrote)
{
    WorkerPool pool(0);
    const Points points = MakePoints(Order::Random, 100);
    EXPECT_EQ(SortInRuns(points, {100, 2}, pool).into, SortedInto::Points);
    EXPECT_EQ(SortInRuns(points, {50, 2}, pool).into, SortedInto::Spare);
    EXPECT_EQ(SortInRuns(points, {25, 2}, pool).into, SortedInto::Points);
    EXPECT_EQ(SortInRuns(points, {25, 4}, pool).into, SortedInto::Spare);
    EXPECT_EQ(SortInRuns(points, {1, 2}, pool).into, SortedInto::Spare); // seven levels
}

// A sort long enough for several waits: waiting is called while the runs are merged as well as
// while they are sorted, and a cancel there stops the sort with EAbort.
TEST(SortPointsByXInRuns, CallsWaitingAndStopsWhenItCancels)
{
    WorkerPool pool(2);
    const Points points = MakePoints(Order::Random, 400000);
    int calls = 0;
    const Sorted sorted = SortInRuns(points, {1, 2}, pool, [&calls] { return ++calls > 0; });
    EXPECT_GT(calls, 0);
    EXPECT_EQ(Difference(SortedInMemory(points), sorted.X(), sorted.Y()), "");
    int cancels = 0;
    EXPECT_THROW(SortInRuns(points, {1, 2}, pool, [&cancels] { return ++cancels < 2; }), EAbort);
    EXPECT_EQ(cancels, 2);
}
