#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of worker threads that run one batch of tasks at a time. The tasks of a batch are
// numbered from 0 and taken in that order, so that a batch can be cut short: once a task knows
// that nothing after it counts, no later task starts. The thread that starts a batch only waits.
class WorkerPool {
public:
    // A task's number, and the number of the worker that runs it (below Size()), for scratch
    // memory of its own.
    using Task = std::function<void(std::size_t index, unsigned worker)>;

    // threads 0 gives one worker for each hardware thread. Fewer start when the system cannot
    // start them all; throws std::bad_alloc when it cannot start one.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Size() const noexcept { return static_cast<unsigned>(workers_.size()); }

    // Starts running task(i) for i from 0 up to count on the workers and returns at once. The
    // task must not throw; the previous batch must be over.
    void Start(std::size_t count, Task task);
    // No task numbered end or later starts from now on (those running go on).
    void StopAt(std::size_t end) noexcept;
    // Waits up to timeout for the batch to be over; true once it is.
    bool WaitFor(std::chrono::milliseconds timeout);
    void Wait();

    // Runs a batch to its end.
    void Run(std::size_t count, Task task)
    {
        Start(count, std::move(task));
        Wait();
    }

private:
    void Work(std::stop_token stop, unsigned worker);

    std::mutex mutex_;
    std::condition_variable_any started_;
    std::condition_variable finished_;
    std::uint64_t batch_ = 0; // counts the batches started
    unsigned running_ = 0;    // workers still in the current batch
    Task task_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> end_{0};
    std::vector<std::jthread> workers_;
};
