/*
 * Sorts generated points with SortPointsByX and compares the result, bit for bit in X, with what
 * std::stable_sort makes of the same points. MakePoints gives each point its original index as Y,
 * so Y shows whether points of equal X changed places. The test sorts a fresh copy for each pool
 * size and each way of waiting, since the sort works in place.
 */
#include "sort_by_x.h"
#include "worker_pool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// The parallel sort against std::stable_sort: equal X, -0 and 0 among them, keep their order,
// whatever the runs and merges the point count and the thread count give.

namespace {

enum class Order { Random, FewDistinct, Descending, DescendingWithRuns, DescendingLongRuns, Ascending, AllEqual };

struct SortCase {
    std::string name;
    Order order;
    std::size_t count;
};

std::vector<std::pair<double, double>> MakePoints(const SortCase& sortCase)
{
    // Seeded with the count, the generator yields the same points on each run, so a failure can be
    // reproduced.
    std::mt19937_64 random(sortCase.count);
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < sortCase.count; ++i) {
        const auto n = static_cast<double>(i);
        double x = 0;
        switch (sortCase.order) {
        case Order::Random: x = static_cast<double>(random() % 1000000) - 500000; break;
        case Order::FewDistinct: x = (random() % 2 ? -0.0 : 0.0) + static_cast<double>(random() % 5); break;
        case Order::Descending: x = -n; break;
        // Each third point returns to zero while the others step down in pairs: points 3 to 8 get
        // -0, -1, -1, -0, -2, -2.
        case Order::DescendingWithRuns: x = i % 3 == 0 ? -0.0 : -std::floor(n / 3); break;
        // Runs of equal X, signed zeros among them, that reach across the threads' shares.
        case Order::DescendingLongRuns: x = (i % 2 ? -0.0 : 0.0) - std::floor(n / 1000); break;
        case Order::Ascending: x = n; break;
        case Order::AllEqual: x = i % 2 ? 0.0 : -0.0; break;
        }
        points.emplace_back(x, n);
    }
    return points;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SortCase.
void PrintTo(const SortCase& sortCase, std::ostream* out)
{
    *out << sortCase.name;
}

class SortPoints : public testing::TestWithParam<SortCase> {};

}

TEST_P(SortPoints, AgreesWithAStableSort)
{
    const auto original = MakePoints(GetParam());
    auto expected = original;
    // Only X is compared, and -0.0 < 0.0 is false both ways, so ties are left to stability.
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The caller's thread works with the workers, or only waits for them.
    for (const bool waits : {false, true})
        for (const unsigned threads : {0u, 1u, 2u, 3u, 8u}) {
            WorkerPool pool(threads);
            std::vector<double> x, y;
            for (const auto& [px, py] : original) {
                x.push_back(px);
                y.push_back(py);
            }
            SortPointsByX(x.data(), y.data(), x.size(), pool, waits ? SortWaiting([] { return true; }) : SortWaiting());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // The bits are compared because == takes -0.0 and 0.0 for equal and would miss a
                // zero that changed sign.
                ASSERT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(expected[i].first))
                    << threads << " threads, waiting " << waits << ", position " << i;
                ASSERT_EQ(y[i], expected[i].second) << threads << " threads, waiting " << waits << ", position " << i;
            }
        }
}

// DescendingLongRunsMany holds 50 runs of 1000 equal X. An even split among 8 threads would cut
// first at point 6250, inside the run from 6000 to 6999.
INSTANTIATE_TEST_SUITE_P(Orders, SortPoints,
                         testing::Values(SortCase{"OnePoint", Order::Random, 1},
                                         SortCase{"RandomFew", Order::Random, 100},
                                         SortCase{"RandomMany", Order::Random, 100003},
                                         SortCase{"FewDistinctMany", Order::FewDistinct, 70001},
                                         SortCase{"DescendingMany", Order::Descending, 65536},
                                         SortCase{"DescendingWithRunsMany", Order::DescendingWithRuns, 50000},
                                         SortCase{"DescendingLongRunsMany", Order::DescendingLongRuns, 50000},
                                         SortCase{"AscendingMany", Order::Ascending, 40000},
                                         SortCase{"AllEqualMany", Order::AllEqual, 33333}));
