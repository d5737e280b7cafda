/*
 * Workers sleep until the batch counter moves past the batch they last served, then draw task
 * numbers from a shared counter until these reach the end. Each worker checks out of a batch under
 * the mutex, and the last one wakes whoever waits. The two task counters are atomic, so drawing a
 * number takes no lock.
 */
#include "worker_pool.h"

#include <algorithm>
#include <new>
#include <system_error>

WorkerPool::WorkerPool(unsigned threads)
{
    // hardware_concurrency may return 0 when the count is unknown; one worker is started then.
    const unsigned count = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    workers_.reserve(count);
    for (unsigned worker = 0; worker < count; ++worker) {
        try {
            workers_.emplace_back([this, worker](std::stop_token stop) { Work(stop, worker); });
        } catch (const std::system_error&) {
            // Under a limit on address space the stacks of threads run out first: fewer
            // workers do the same work, and none at all is a lack of memory.
            if (workers_.empty())
                throw std::bad_alloc();
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    // Tasks not yet started are dropped, and those running are waited for.
    StopAt(0);
    Wait();
    for (std::jthread& worker : workers_)
        worker.request_stop();
    // The jthreads join as the vector goes, before the members they use.
    workers_.clear();
}

void WorkerPool::Start(std::size_t count, Task task)
{
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
    next_.store(0, std::memory_order_relaxed);
    end_.store(count, std::memory_order_relaxed);
    // Workers without a task count too: otherwise one could still be drawing numbers when the next
    // batch resets the counter.
    running_ = Size();
    ++batch_;
    started_.notify_all();
}

void WorkerPool::StopAt(std::size_t end) noexcept
{
    // The end only ever moves down: StopAt(9) after StopAt(5) leaves 5.
    std::size_t current = end_.load(std::memory_order_relaxed);
    while (end < current && !end_.compare_exchange_weak(current, end, std::memory_order_relaxed)) {
    }
}

bool WorkerPool::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

void WorkerPool::Wait()
{
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0; });
}

void WorkerPool::Work(std::stop_token stop, unsigned worker)
{
    std::uint64_t done = 0;
    for (;;) {
        const Task* task = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (!started_.wait(lock, stop, [&] { return batch_ != done; }))
                return;
            done = batch_;
            // The pointer outlives the lock because Start replaces the task only between batches.
            task = &task_;
        }
        for (;;) {
            const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
            if (index >= end_.load(std::memory_order_relaxed))
                break;
            (*task)(index, worker);
        }
        std::lock_guard lock(mutex_);
        if (--running_ == 0)
            finished_.notify_all();
    }
}
