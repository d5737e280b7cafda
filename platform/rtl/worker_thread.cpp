#include "worker_thread.h"

#include <system_error>
#include <utility>

#include <pthread.h>

// Kept where it is while the thread runs: a WorkerThread moved hands on the pointer alone.
struct WorkerThread::State {
    Body body;
    std::stop_source stop;
    pthread_t thread{};

    // An exception out of the body ends the program, as it does out of a std::thread's.
    static void* Enter(void* state) noexcept
    {
        auto* self = static_cast<State*>(state);
        self->body(self->stop.get_token());
        return nullptr;
    }
};

WorkerThread::WorkerThread(Body body, std::size_t stackBytes) : state_(std::make_unique<State>())
{
    state_->body = std::move(body);
    pthread_attr_t attributes;
    if (const int error = pthread_attr_init(&attributes); error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_attr_init");
    int error = stackBytes != 0 ? pthread_attr_setstacksize(&attributes, stackBytes) : 0;
    if (error == 0)
        error = pthread_create(&state_->thread, &attributes, &State::Enter, state_.get());
    pthread_attr_destroy(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_create");
}

WorkerThread::~WorkerThread() { Join(); }

WorkerThread::WorkerThread(WorkerThread&&) noexcept = default;

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept
{
    if (this != &other) {
        Join();
        state_ = std::move(other.state_);
    }
    return *this;
}

void WorkerThread::RequestStop() noexcept
{
    if (state_)
        state_->stop.request_stop();
}

void WorkerThread::Join() noexcept
{
    if (!state_)
        return;
    RequestStop();
    pthread_join(state_->thread, nullptr);
    state_.reset();
}
