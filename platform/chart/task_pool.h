#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Worker threads, one per core but the caller's, started once and kept waiting, so that work
// split into pieces (decimating a series column range by column range, indexing its points block
// range by block range) runs on every core without starting threads each time.
class TaskPool {
public:
    // The pool the chart's drawing shares; made on first use.
    static TaskPool& Shared();

    // A pool of up to workers threads; as many as the system grants (none: every task runs on
    // the caller's thread).
    explicit TaskPool(unsigned workers);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // The threads a call of run() works on, the caller's included.
    std::size_t threads() const noexcept { return workers_.size() + 1; }
    // Runs task(0) .. task(count - 1), each once, on the workers and the calling thread, and
    // returns when all have returned. The first exception a task throws is thrown again here
    // once the others are done. One call at a time.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    void work(std::stop_token stop);
    void takeTasks(const std::function<void(std::size_t)>& task, std::size_t count);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    // The job in hand, replaced by each run(); workers join it under mutex_ while task_ is set.
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t generation_ = 0;
    // Workers inside the job in hand.
    std::atomic<std::size_t> busyWorkers_{0};
    std::exception_ptr failure_;
    std::mutex runMutex_;
    std::vector<std::jthread> workers_;
};
