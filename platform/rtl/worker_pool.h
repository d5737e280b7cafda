#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "worker_thread.h"

// Worker threads, started once and kept waiting, that run one batch of tasks at a time. The
// tasks of a batch are numbered from 0 and started in that order, so that a batch can be cut
// short: once a task knows that nothing after it counts, no later task starts. A batch either
// runs on the workers and the calling thread together (Run), or on the workers alone while the
// caller goes on with its own business and looks in now and then (Start, WaitFor).
//
// Threads are a resource that can run out (a control group's pids.max, RLIMIT_NPROC, the address
// space their stacks need): the pool works with the workers the system gives it, down to none,
// and waits on no thread that has not started.
class WorkerPool {
public:
    // A task's number, and the number of the thread that runs it, for scratch memory of its own:
    // below Workers() for a worker, Workers() for the caller's thread (in Run, or in Start on a
    // pool without workers).
    using Task = std::function<void(std::size_t index, unsigned worker)>;

    // Starts a thread that runs body with its stop token; throws std::system_error when the
    // system gives no thread.
    using ThreadStarter = std::function<WorkerThread(WorkerThread::Body)>;
    // A worker's thread, on a stack of its own size: the tasks go no deeper than a sort, a parse
    // or a decimation, with their scratch memory on the heap.
    static WorkerThread StartThread(WorkerThread::Body body);

    // The pool the chart's drawing shares: a worker for each CPU the process may use but the
    // caller's. Made on first use, which the first chart makes.
    static WorkerPool& Shared();

    // Starts up to workers threads; fewer when the system cannot start them all, perhaps none.
    // Once the system refuses one, the pool gives back one of those it started, so that the
    // thread some other part of the program asks for next (the toolkit's, say) is still there.
    explicit WorkerPool(unsigned workers, const ThreadStarter& start = StartThread);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The worker threads started.
    unsigned Workers() const noexcept { return static_cast<unsigned>(workers_.size()); }
    // The threads a batch of Run works on: the workers and the caller.
    unsigned Threads() const noexcept { return Workers() + 1; }

    // Runs task(0) .. task(count - 1) on the workers and the calling thread, and returns when
    // the batch is over. The first exception a task throws is thrown again here once the tasks
    // started have returned; the other tasks still run. Calls from several threads take turns.
    void Run(std::size_t count, Task task);

    // Starts running task(0) .. task(count - 1) on the workers and returns at once; with no
    // workers the batch runs on the caller's thread in WaitFor and Wait, a task at a time, so
    // that the caller still looks in between. No other batch may be running.
    void Start(std::size_t count, Task task);
    // No task numbered end or later starts from now on (those running go on).
    void StopAt(std::size_t end) noexcept;
    // Waits up to timeout for a started batch to be over; true once it is. Throws the first
    // exception a task threw, once.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Waits for a started batch to be over; throws as WaitFor does.
    void Wait();

private:
    void Begin(std::size_t count, Task task);
    void Work(std::stop_token stop, unsigned worker);
    void TakeTasks(unsigned worker,
                   std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());
    bool Over() const;
    void RethrowFailure();

    std::mutex mutex_;
    std::condition_variable_any started_;
    std::condition_variable finished_;
    std::uint64_t batch_ = 0;  // counts the batches begun
    bool open_ = false;        // workers may still join the batch in hand
    Task task_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> end_{0};
    // Workers inside the batch in hand; they join it under mutex_ while a task is left to start.
    std::atomic<unsigned> busy_{0};
    std::exception_ptr failure_;
    std::mutex runMutex_;
    std::vector<WorkerThread> workers_;
};
