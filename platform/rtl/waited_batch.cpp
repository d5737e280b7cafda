/*
 * Alternates between waiting up to interval for the batch and calling waiting, if one is set.
 */
#include "waited_batch.h"

#include <utility>

bool RunWhileWaiting(WorkerPool& pool, std::size_t count, WorkerPool::Task task, std::chrono::milliseconds interval,
                     const std::function<bool()>& waiting)
{
    pool.Start(count, std::move(task));
    while (!pool.WaitFor(interval)) {
        bool goOn = true;
        try {
            goOn = !waiting || waiting();
        } catch (...) {
            pool.StopAt(0);
            pool.Wait();
            throw;
        }
        if (!goOn) {
            pool.StopAt(0);
            // Lets running tasks finish; if one failed, Wait throws its exception and false is not
            // returned.
            pool.Wait();
            return false;
        }
    }
    return true;
}
