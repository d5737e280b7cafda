#include "task_pool.h"

#include <algorithm>
#include <system_error>

TaskPool& TaskPool::Shared()
{
    static TaskPool pool(std::max(1u, std::thread::hardware_concurrency()) - 1);
    return pool;
}

TaskPool::TaskPool(unsigned workers)
{
    for (unsigned i = 0; i < workers; ++i) {
        try {
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones started share the work
        }
    }
}

TaskPool::~TaskPool()
{
    for (std::jthread& worker : workers_)
        worker.request_stop();
    wake_.notify_all();
}

void TaskPool::run(std::size_t count, const std::function<void(std::size_t)>& task)
{
    std::lock_guard one(runMutex_);
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        failure_ = nullptr;
        ++generation_;
    }
    // Only as many workers as there are tasks for them; each wakes on a core of its own.
    for (std::size_t woken = 1; woken < count && woken <= workers_.size(); ++woken)
        wake_.notify_one();
    takeTasks(task, count);
    {
        std::lock_guard lock(mutex_);
        task_ = nullptr;  // late wakers join no more
    }
    // The workers still inside finish their last task within moments: waiting for them by
    // yielding spares the caller a wake-up of its own.
    while (busyWorkers_.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
    std::lock_guard lock(mutex_);
    if (failure_)
        std::rethrow_exception(failure_);
}

void TaskPool::work(std::stop_token stop)
{
    std::size_t seen = 0;
    std::unique_lock lock(mutex_);
    while (wake_.wait(lock, stop, [&] { return generation_ != seen; })) {
        seen = generation_;
        if (!task_)
            continue;  // woken after the job was done
        busyWorkers_.fetch_add(1, std::memory_order_relaxed);
        const std::function<void(std::size_t)>& task = *task_;
        const std::size_t count = count_;
        lock.unlock();
        takeTasks(task, count);
        busyWorkers_.fetch_sub(1, std::memory_order_release);
        lock.lock();
    }
}

// Takes tasks of the job in hand until none is left.
void TaskPool::takeTasks(const std::function<void(std::size_t)>& task, std::size_t count)
{
    for (std::size_t i = next_++; i < count; i = next_++) {
        try {
            task(i);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
}
