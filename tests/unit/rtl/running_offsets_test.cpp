#include "running_offsets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The sum of the sizes before each part.
std::vector<std::uint64_t> Starts(const std::vector<std::uint64_t>& sizes)
{
    std::vector<std::uint64_t> starts;
    std::uint64_t sum = 0;
    for (const std::uint64_t size : sizes) {
        starts.push_back(sum);
        sum += size;
    }
    return starts;
}

// Sizes a part as its own thread would; counts the calls.
struct Measure {
    const std::vector<std::uint64_t>& sizes;
    int* calls;
    std::optional<std::uint64_t> operator()(std::size_t part) const
    {
        ++*calls;
        return sizes[part];
    }
};

}  // namespace

// Whatever order the parts are placed in, each starts after the sizes before it; a part that
// has published nothing is sized by the one that looks back, and only once.
TEST(RunningOffsets, EachPartStartsAfterThePartsBeforeItInAnyOrder)
{
    const std::vector<std::uint64_t> sizes{3, 0, 5, 2, 7, 0, 1};
    struct Case {
        const char* name;
        std::vector<std::size_t> order;
        int measured; // parts sized by a part after them
    };
    const Case cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5, 6}, 0},
        {"last first", {6, 5, 4, 3, 2, 1, 0}, 6},
        {"middle first", {3, 0, 6, 1, 2, 5, 4}, 5},
    };
    for (const Case& placing : cases) {
        RunningOffsets offsets(sizes.size());
        int calls = 0;
        std::vector<std::uint64_t> starts(sizes.size());
        for (const std::size_t part : placing.order) {
            EXPECT_EQ(offsets.Publish(part, sizes[part]), sizes[part]) << placing.name << ", part " << part;
            const std::optional<std::uint64_t> start = offsets.Start(part, Measure{sizes, &calls});
            ASSERT_TRUE(start) << placing.name;
            starts[part] = *start;
        }
        EXPECT_EQ(starts, Starts(sizes)) << placing.name;
        EXPECT_EQ(calls, placing.measured) << placing.name;
    }
}

// The first size published for a part stands, even when its own thread finds another one later
// (a file that changed between the two counts): that thread is told the size that stands.
TEST(RunningOffsets, TheFirstSizePublishedStandsForEveryUser)
{
    RunningOffsets offsets(3);
    const std::vector<std::uint64_t> looked{4, 6, 0};
    int calls = 0;
    offsets.Publish(2, 1);
    EXPECT_EQ(offsets.Start(2, Measure{looked, &calls}), std::optional<std::uint64_t>(10));
    EXPECT_EQ(offsets.PublishedSize(0), std::optional<std::uint64_t>(4));
    EXPECT_EQ(offsets.Publish(0, 9), 4u);
    EXPECT_EQ(offsets.Start(0, Measure{looked, &calls}), std::optional<std::uint64_t>(0));
    EXPECT_EQ(offsets.Publish(1, 9), 6u);
    EXPECT_EQ(offsets.Start(1, Measure{looked, &calls}), std::optional<std::uint64_t>(4));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(offsets.PublishedSize(1)) << "a part that published its end";
}

// A part before that cannot be sized leaves the start unknown and publishes nothing, so that
// the parts after it look back past it again.
TEST(RunningOffsets, APartBeforeThatCannotBeSizedLeavesTheStartUnknown)
{
    RunningOffsets offsets(3);
    offsets.Publish(2, 5);
    EXPECT_FALSE(offsets.Start(2, [](std::size_t) { return std::optional<std::uint64_t>(); }));
    EXPECT_EQ(offsets.PublishedSize(2), std::optional<std::uint64_t>(5));
    offsets.Publish(0, 1);
    offsets.Publish(1, 2);
    EXPECT_EQ(offsets.Start(2, [](std::size_t) { return std::optional<std::uint64_t>(); }),
              std::optional<std::uint64_t>(3));
}

// Parts taken in order by many threads, as the reader's workers take chunks, one of which
// stalls between taking a part and sizing it: no thread waits for it, and every part's start is
// the sum of the sizes that stand before it, the stalled part's included.
TEST(RunningOffsets, ManyThreadsWithOneThatStallsAgreeOnEveryStart)
{
    constexpr std::size_t kParts = 20000;
    constexpr unsigned kThreads = 8;
    constexpr std::size_t kStalled = 1000;
    std::vector<std::uint64_t> sizes(kParts);
    for (std::size_t part = 0; part < kParts; ++part)
        sizes[part] = part * 7919 % 13;
    RunningOffsets offsets(kParts);
    std::vector<std::uint64_t> starts(kParts);
    std::vector<std::uint64_t> standing(kParts);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> placedAfterStall{0};
    std::atomic<bool> stalled{false};
    std::vector<std::thread> threads;
    for (unsigned thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&] {
            for (std::size_t part; (part = next.fetch_add(1)) < kParts;) {
                if (part == kStalled) {
                    // Held until the others placed parts past it, which needs its size.
                    stalled = true;
                    for (int wait = 0; placedAfterStall < 100 && wait < 10000; ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // A thread that looks back sizes a part one more than its own thread does, so
                // that who sized it shows.
                const auto measure = [&](std::size_t before) { return std::optional<std::uint64_t>(sizes[before] + 1); };
                standing[part] = offsets.Publish(part, sizes[part]);
                starts[part] = offsets.Start(part, measure).value();
                if (part > kStalled && stalled)
                    ++placedAfterStall;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GE(placedAfterStall, 100u) << "the threads waited for the stalled part";
    EXPECT_EQ(standing[kStalled], sizes[kStalled] + 1) << "the stalled part was not sized by another thread";
    EXPECT_EQ(starts, Starts(standing));
}
