#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

// A thread that runs a body with a stop token and is asked to stop and joined as it goes, as a
// std::jthread is, on a stack of the size asked for: a std::jthread takes the system's default,
// 8 MiB of address space on Linux, which a pool of workers holds for the rest of the program.
class WorkerThread {
public:
    using Body = std::function<void(std::stop_token)>;

    // Starts body on a stack of stackBytes, or of the system's default size when 0. Throws
    // std::system_error when the system gives no thread.
    WorkerThread(Body body, std::size_t stackBytes);
    ~WorkerThread();
    WorkerThread(WorkerThread&&) noexcept;
    WorkerThread& operator=(WorkerThread&&) noexcept;

    void RequestStop() noexcept;

private:
    struct State;
    void Join() noexcept;

    std::unique_ptr<State> state_;
};
