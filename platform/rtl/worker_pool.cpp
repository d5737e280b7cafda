#include "worker_pool.h"

#include "usable_cpus.h"

#include <algorithm>
#include <system_error>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SERIESPLOT_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SERIESPLOT_SANITIZED
#endif
#endif

namespace {

#if defined(SERIESPLOT_SANITIZED)
// A sanitizer's frames are many times larger, and its own records sit on the stack: the system's
// default size.
constexpr std::size_t kWorkerStackBytes = 0;
#else
// The deepest task measured (parsing, sorting, decimating, a file's error on its way out) takes
// 15 KiB of stack with the thread's own records, with or without optimisation: this leaves a
// wide margin. Each worker holds its stack for good, where the default would hold 8 MiB.
constexpr std::size_t kWorkerStackBytes = std::size_t{256} << 10;
#endif

}  // namespace

WorkerThread WorkerPool::StartThread(WorkerThread::Body body)
{
    return WorkerThread(std::move(body), kWorkerStackBytes);
}

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool(UsableCpus() - 1);
    return pool;
}

WorkerPool::WorkerPool(unsigned workers, const ThreadStarter& start)
{
    workers_.reserve(workers);
    for (unsigned worker = 0; worker < workers; ++worker) {
        try {
            workers_.push_back(start([this, worker](std::stop_token stop) { Work(stop, worker); }));
        } catch (const std::system_error&) {
            // No more threads to be had: the ones started share the work, less one left for
            // whoever asks next. It has seen no batch yet and ends at once.
            if (!workers_.empty())
                workers_.pop_back();
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    StopAt(0);
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return Over(); });
    }
    for (WorkerThread& worker : workers_)
        worker.RequestStop();
    // The threads join as the vector goes, before the members they use.
    workers_.clear();
}

void WorkerPool::Run(std::size_t count, Task task)
{
    std::lock_guard turn(runMutex_);
    Begin(count, std::move(task));
    // Only as many workers as there are tasks for them besides the caller's first; each wakes
    // on a core of its own.
    for (std::size_t woken = 1; woken < count && woken <= workers_.size(); ++woken)
        started_.notify_one();
    TakeTasks(Workers());
    {
        // Workers join under the mutex: from here on none joins, and those inside are counted.
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // The workers still inside finish their last task within moments: waiting for them by
    // yielding spares the caller a wake-up of its own.
    while (busy_.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
    RethrowFailure();
}

void WorkerPool::Start(std::size_t count, Task task)
{
    Begin(count, std::move(task));
    for (std::size_t woken = 0; woken < count && woken < workers_.size(); ++woken)
        started_.notify_one();
}

void WorkerPool::StopAt(std::size_t end) noexcept
{
    std::size_t current = end_.load(std::memory_order_relaxed);
    while (end < current && !end_.compare_exchange_weak(current, end, std::memory_order_relaxed)) {
    }
}

bool WorkerPool::WaitFor(std::chrono::milliseconds timeout)
{
    if (workers_.empty()) {
        TakeTasks(Workers(), std::chrono::steady_clock::now() + timeout);
        timeout = std::chrono::milliseconds(0);
    }
    {
        std::unique_lock lock(mutex_);
        if (!finished_.wait_for(lock, timeout, [this] { return Over(); }))
            return false;
    }
    RethrowFailure();
    return true;
}

void WorkerPool::Wait()
{
    if (workers_.empty())
        TakeTasks(Workers());
    {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return Over(); });
    }
    RethrowFailure();
}

void WorkerPool::Begin(std::size_t count, Task task)
{
    std::lock_guard lock(mutex_);
    task_ = std::move(task);
    next_.store(0, std::memory_order_relaxed);
    end_.store(count, std::memory_order_relaxed);
    failure_ = nullptr;
    open_ = true;
    ++batch_;
}

void WorkerPool::Work(std::stop_token stop, unsigned worker)
{
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    while (started_.wait(lock, stop, [&] { return batch_ != seen; })) {
        seen = batch_;
        if (!open_ || next_.load(std::memory_order_relaxed) >= end_.load(std::memory_order_relaxed)) {
            // Woken after the last task started or the caller of Run closed the batch, or after
            // it was cut short before any worker joined it: a caller may be waiting to hear that
            // it is over.
            if (Over())
                finished_.notify_all();
            continue;
        }
        busy_.fetch_add(1, std::memory_order_relaxed);
        lock.unlock();
        TakeTasks(worker);
        lock.lock();
        if (busy_.fetch_sub(1, std::memory_order_release) == 1)
            finished_.notify_all();
    }
}

// Takes tasks of the batch in hand, in their order, until none is left to start or the time
// is up.
void WorkerPool::TakeTasks(unsigned worker, std::chrono::steady_clock::time_point until)
{
    for (bool first = true; first || std::chrono::steady_clock::now() < until; first = false) {
        const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
        if (index >= end_.load(std::memory_order_relaxed))
            return;
        try {
            task_(index, worker);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }
}

// Under mutex_: no task is left to start and no worker is inside, so none will join.
bool WorkerPool::Over() const
{
    return busy_.load(std::memory_order_acquire) == 0
           && next_.load(std::memory_order_relaxed) >= end_.load(std::memory_order_relaxed);
}

void WorkerPool::RethrowFailure()
{
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        failure = std::exchange(failure_, nullptr);
    }
    if (failure)
        std::rethrow_exception(failure);
}
