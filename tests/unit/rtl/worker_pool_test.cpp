#include "worker_pool.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "address_space_limit.h"

namespace {

using namespace std::chrono_literals;

// How a batch is run: on the workers and the caller, or on the workers while the caller waits.
enum class Mode { Run, StartAndWait };

void RunBatch(WorkerPool& pool, Mode mode, std::size_t count, WorkerPool::Task task)
{
    if (mode == Mode::Run) {
        pool.Run(count, std::move(task));
    } else {
        pool.Start(count, std::move(task));
        pool.Wait();
    }
}

// The thread numbers a task of the batch may be given.
unsigned ThreadNumbers(const WorkerPool& pool, Mode mode)
{
    return mode == Mode::Run || pool.Workers() == 0 ? pool.Threads() : pool.Workers();
}

struct PoolCase {
    unsigned workers;
    Mode mode;
};

// The case's name in the test list, in place of the bytes of the case.
void PrintTo(const PoolCase& pool, std::ostream* out)
{
    *out << pool.workers << "Workers" << (pool.mode == Mode::Run ? "Run" : "StartAndWait");
}

class WorkerPoolBatch : public testing::TestWithParam<PoolCase> {};

// Every task runs once, with a thread number of its own range, batch after batch.
TEST_P(WorkerPoolBatch, RunsEachTaskOnce)
{
    WorkerPool pool(GetParam().workers);
    ASSERT_EQ(pool.Workers(), GetParam().workers);
    for (const std::size_t count : {0u, 1u, 5u, 1000u}) {
        std::vector<std::atomic<int>> runs(count);
        std::atomic<unsigned> highestThread{0};
        RunBatch(pool, GetParam().mode, count, [&](std::size_t i, unsigned thread) {
            ++runs[i];
            for (unsigned seen = highestThread; thread > seen && !highestThread.compare_exchange_weak(seen, thread);) {
            }
        });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(runs[i], 1) << "task " << i << " of " << count;
        EXPECT_LT(highestThread, ThreadNumbers(pool, GetParam().mode));
    }
}

// A task's exception reaches the caller once the others ran, once only, and the pool goes on.
TEST_P(WorkerPoolBatch, HandsBackTheFirstFailure)
{
    WorkerPool pool(GetParam().workers);
    std::atomic<int> ran{0};
    try {
        RunBatch(pool, GetParam().mode, 100, [&](std::size_t i, unsigned) {
            ++ran;
            if (i % 10 == 3)
                throw std::runtime_error(std::to_string(i));
        });
        ADD_FAILURE() << "no failure handed back";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::stoul(failure.what()) % 10, 3u) << failure.what();
        if (ThreadNumbers(pool, GetParam().mode) == 1) {
            EXPECT_STREQ(failure.what(), "3");
        }
    }
    EXPECT_EQ(ran, 100);
    std::atomic<int> after{0};
    EXPECT_NO_THROW(RunBatch(pool, GetParam().mode, 10, [&](std::size_t, unsigned) { ++after; }));
    EXPECT_EQ(after, 10);
}

// The task that stops the batch lets no later task start; those already started were taken
// before it stopped, one at most on each thread, since they hold their thread until it has.
TEST_P(WorkerPoolBatch, ABatchCutShortStartsNoLaterTask)
{
    constexpr std::size_t kStopper = 40;
    WorkerPool pool(GetParam().workers);
    std::atomic<bool> stopped{false};
    std::vector<std::atomic<int>> runs(1000);
    RunBatch(pool, GetParam().mode, runs.size(), [&](std::size_t i, unsigned) {
        ++runs[i];
        if (i == kStopper) {
            pool.StopAt(kStopper + 1);
            stopped = true;
            stopped.notify_all();
        } else if (i > kStopper) {
            stopped.wait(false);
        }
    });
    std::size_t later = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i <= kStopper)
            EXPECT_EQ(runs[i], 1) << "task " << i;
        else
            later += static_cast<std::size_t>(runs[i]);
    }
    EXPECT_LT(later, ThreadNumbers(pool, GetParam().mode));
}

INSTANTIATE_TEST_SUITE_P(Pools, WorkerPoolBatch,
                         testing::Values(PoolCase{0, Mode::Run}, PoolCase{1, Mode::Run}, PoolCase{7, Mode::Run},
                                         PoolCase{0, Mode::StartAndWait}, PoolCase{1, Mode::StartAndWait},
                                         PoolCase{7, Mode::StartAndWait}));

// While a started batch is held up, waiting with a timeout says so and the caller goes on; a
// batch cut short then ends with the tasks that had started.
TEST(WorkerPool, WaitingWithATimeoutLeavesTheCallerFree)
{
    for (const unsigned workers : {1u, 4u}) {
        WorkerPool pool(workers);
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<int> ran{0};
        pool.Start(100, [&](std::size_t, unsigned) {
            ++ran;
            released.wait();
        });
        EXPECT_FALSE(pool.WaitFor(1ms));
        EXPECT_FALSE(pool.WaitFor(0ms));
        pool.StopAt(0);
        release.set_value();
        while (!pool.WaitFor(10ms)) {
        }
        EXPECT_LE(ran, static_cast<int>(workers)) << workers << " workers";
        EXPECT_TRUE(pool.WaitFor(0ms));
    }
}

// A window kept alive during a read repaints on the chart's pool: that pool's batches run while
// another pool's batch is held up.
TEST(WorkerPool, APoolRunsWhileAnotherWaits)
{
    WorkerPool reading(2);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    reading.Start(2, [&](std::size_t, unsigned) { released.wait(); });
    std::atomic<int> drawn{0};
    WorkerPool::Shared().Run(1000, [&](std::size_t, unsigned) { ++drawn; });
    EXPECT_EQ(drawn, 1000);
    EXPECT_FALSE(reading.WaitFor(0ms));
    release.set_value();
    reading.Wait();
}

// A thread starter that the system lets start only so many threads, then refuses as under a
// control group's pids.max.
WorkerPool::ThreadStarter StartingOnly(unsigned allowed)
{
    return [allowed, started = 0u](std::function<void(std::stop_token)> body) mutable {
        if (started == allowed)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return WorkerPool::StartThread(std::move(body));
    };
}

// Refused a thread, the pool keeps one fewer than it got, for whoever asks next, and its
// batches of both kinds still run every task once, on the caller's thread alone if need be.
TEST(WorkerPool, ThreadsRefusedLeaveOneFreeAndTheRestDoAllTheWork)
{
    constexpr unsigned kAsked = 6;
    struct Row {
        unsigned allowed;
        unsigned workers;
    };
    for (const Row row : {Row{0, 0}, Row{1, 0}, Row{2, 1}, Row{4, 3}, Row{kAsked, kAsked}}) {
        WorkerPool pool(kAsked, StartingOnly(row.allowed));
        EXPECT_EQ(pool.Workers(), row.workers) << row.allowed << " allowed";
        for (const Mode mode : {Mode::Run, Mode::StartAndWait}) {
            std::vector<std::atomic<int>> runs(500);
            RunBatch(pool, mode, runs.size(), [&](std::size_t i, unsigned thread) {
                ++runs[i];
                EXPECT_LT(thread, pool.Threads());
            });
            for (std::size_t i = 0; i < runs.size(); ++i)
                ASSERT_EQ(runs[i], 1) << "task " << i << ", " << row.allowed << " allowed";
        }
    }
}

// With no worker at all, a started batch runs while the caller waits for it, and waiting with a
// timeout hands the caller back its thread between tasks: it can still keep a window alive and
// cut the batch short.
TEST(WorkerPool, WithoutWorkersTheCallerStillLooksInBetweenTasks)
{
    WorkerPool pool(4, StartingOnly(0));
    ASSERT_EQ(pool.Workers(), 0u);
    constexpr std::size_t kTasks = 200;
    std::atomic<std::size_t> ran{0};
    pool.Start(kTasks, [&](std::size_t, unsigned thread) {
        EXPECT_EQ(thread, 0u);
        ++ran;
        std::this_thread::sleep_for(1ms);
    });
    EXPECT_EQ(ran, 0u) << "the batch ran before Start returned";
    EXPECT_FALSE(pool.WaitFor(5ms));
    const std::size_t early = ran;
    EXPECT_GE(early, 1u);
    EXPECT_LT(early, kTasks);
    pool.StopAt(early + 10);
    while (!pool.WaitFor(5ms)) {
    }
    EXPECT_EQ(ran, early + 10);
}

// Exit code 0: with room for stacks of that many threads, fewer workers than asked started, and
// batches of both kinds still ran every task once; 1: they did not; 2: more started than the
// room allows; 3: none started although there was room. The threads have stacks of the system's
// default size, far larger than the slack the limit leaves.
[[noreturn]] void RunWithRoomForStacks(unsigned stacks)
{
    constexpr unsigned kAsked = 16;
    rlimit stack{};
    getrlimit(RLIMIT_STACK, &stack);
    const rlim_t room = stacks * (stack.rlim_cur + rlim_t(sysconf(_SC_PAGESIZE)));
    LimitAddressSpace(room);
    WorkerPool pool(kAsked, [&stack](WorkerThread::Body body) {
        return WorkerThread(std::move(body), static_cast<std::size_t>(stack.rlim_cur));
    });
    if (pool.Workers() >= kAsked || pool.Workers() > stacks)
        _exit(2);
    if (stacks > 0 && pool.Workers() == 0)
        _exit(3);
    std::vector<std::atomic<int>> runs(1000);
    bool once = true;
    for (const Mode mode : {Mode::Run, Mode::StartAndWait}) {
        RunBatch(pool, mode, runs.size(), [&](std::size_t i, unsigned) { ++runs[i]; });
        for (std::atomic<int>& run : runs)
            once = once && run.exchange(0) == 1;
    }
    _exit(once ? 0 : 1);
}

// Under a limit on address space the stacks of threads run out first: the workers that could be
// started, if any, do all the work.
TEST(WorkerPoolDeathTest, FewerThreadsGrantedThanAskedDoAllTheWork)
{
    START_ADDRESS_SPACE_LIMIT_TEST();
    for (const unsigned stacks : {0u, 3u})
        EXPECT_EXIT(RunWithRoomForStacks(stacks), testing::ExitedWithCode(0), "") << stacks << " stacks";
}

// The workers hold the address space of their stacks for the rest of the program: little of it,
// not the system's default of 8 MiB a thread, which the pools' workers would take from what a
// load may use under a limit on address space.
TEST(WorkerPool, WorkersHoldLittleAddressSpace)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under a sanitizer the workers take the default stacks, which its frames need";
#endif
    constexpr unsigned kWorkers = 16;
    constexpr rlim_t kMostPerWorker = rlim_t{1} << 20;
    const rlim_t before = AddressSpace();
    WorkerPool pool(kWorkers);
    ASSERT_EQ(pool.Workers(), kWorkers);
    const rlim_t taken = AddressSpace() - before;
    EXPECT_LT(taken, kWorkers * kMostPerWorker) << taken / 1024 << " KiB for " << kWorkers << " workers";
}

}  // namespace
