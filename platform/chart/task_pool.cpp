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
        ++busyWorkers_;  // the caller, working as one of them
    }
    wake_.notify_all();
    takeTasks();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busyWorkers_ == 0; });
    task_ = nullptr;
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
        ++busyWorkers_;
        lock.unlock();
        takeTasks();
        lock.lock();
    }
}

// Takes tasks of the job in hand until none is left, then leaves it.
void TaskPool::takeTasks()
{
    for (std::size_t i = next_++; i < count_; i = next_++) {
        try {
            (*task_)(i);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
    std::lock_guard lock(mutex_);
    if (--busyWorkers_ == 0)
        done_.notify_all();
}
