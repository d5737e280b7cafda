#include "toolkit_threads.h"

#include <QAccessible>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "usable_cpus.h"

namespace {

// More threads than this make a fill no faster: it is a few hundred pixels wide at most.
constexpr int kMostPainterThreads = 4;
// How long a thread the pool starts may take to run its first task before it counts as refused.
constexpr int kStartPatienceMs = 500;

// How many threads the system gives now, up to most: each holds on until all have been asked
// for, and all are gone again on return.
int ThreadsToBeHad(int most)
{
    std::latch asked(1);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(most));
    for (int i = 0; i < most; ++i) {
        try {
            threads.emplace_back([&asked] { asked.wait(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    asked.count_down();
    for (std::thread& thread : threads)
        thread.join();
    return static_cast<int>(threads.size());
}

}  // namespace

// Qt's raster painter splits a long span over QThreadPool::globalInstance() and then waits on a
// semaphore for the pieces. When the pool starts a thread for a piece and the system refuses it
// (a control group's pids.max, RLIMIT_NPROC), the piece never runs and the paint never returns:
// the program hangs in its first paint, deaf to its close box; and a pool that lost a thread so
// waits for it at the program's end too. So the pool gets its threads now, while the program has
// taken none of its own, as many as the system can be seen to give, keeps them, and never starts
// another: it hands each piece to a thread it has, or queues it for one.
void KeepToolkitThreads()
{
    // The accessibility bridge starts its D-Bus thread when first asked about: before the painter
    // takes what is left, not when the first window shows.
    QAccessible::isActive();
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int wanted = std::clamp(static_cast<int>(UsableCpus()), 1, kMostPainterThreads);
    const int toBeHad = ThreadsToBeHad(wanted + 1);
    if (toBeHad == 0) {
        // The first paint would wait for good, the window never shown: better to say so and end.
        std::fputs("seriesplot: the system gives the program no thread to paint its windows with\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
    // One more than the pool gets where there is room: a thread just ended may hold its place a
    // moment longer.
    const int granted = std::clamp(toBeHad - 1, 1, wanted);
    // Each task holds its thread until all have started, so that the pool starts a thread for
    // each. A task whose thread was refused after all never runs: the semaphores outlive this.
    const auto arrived = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    int asked = 0;
    while (asked < granted) {
        pool->start([arrived, release] {
            arrived->release();
            release->acquire();
        });
        ++asked;
        if (!arrived->tryAcquire(1, kStartPatienceMs))
            break;
    }
    // A refused thread counts as the pool's, busy for good: the pool holds as many as it asked
    // for, so it asks for no more, and its live threads take every piece.
    pool->setMaxThreadCount(asked);
    release->release(asked);
}
