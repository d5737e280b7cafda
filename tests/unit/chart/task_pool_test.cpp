#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "task_pool.h"

namespace {

// Every task runs once, on a pool of any size, call after call; a task's exception reaches the
// caller after the other tasks ran, and the pool goes on working.
TEST(TaskPool, RunsEachTaskOnceAndHandsBackTheFirstFailure)
{
    for (unsigned workers : {0u, 1u, 7u}) {
        TaskPool pool(workers);
        for (std::size_t count : {0u, 1u, 5u, 1000u}) {
            std::vector<std::atomic<int>> runs(count);
            pool.run(count, [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i], 1) << workers << " workers, task " << i << " of " << count;
        }
        std::atomic<int> ran{0};
        EXPECT_THROW(pool.run(100,
                              [&](std::size_t i) {
                                  ++ran;
                                  if (i % 10 == 3)
                                      throw std::runtime_error("task failed");
                              }),
                     std::runtime_error);
        EXPECT_EQ(ran, 100) << workers << " workers";
        std::atomic<int> after{0};
        pool.run(10, [&](std::size_t) { ++after; });
        EXPECT_EQ(after, 10) << workers << " workers";
    }
}

}  // namespace
