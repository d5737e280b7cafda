#pragma once

#include "worker_pool.h"

#include <chrono>
#include <cstddef>
#include <functional>

// How often a caller that waits for a batch looks in: it keeps the window alive, and each
// question a screen reader asks it (dozens to read a dialog) waits for the next look.
inline constexpr std::chrono::milliseconds kWaitingInterval{5};

// Runs a batch on the pool's workers alone while the calling thread waits, calling waiting
// every interval until the batch is over: the caller keeps a window alive meanwhile. Returns
// false when waiting returned false, the batch then stopped where it stood. When waiting
// throws, the batch is stopped before the exception goes on: its tasks use what the caller's
// frames own.
bool RunWhileWaiting(WorkerPool& pool, std::size_t count, WorkerPool::Task task, std::chrono::milliseconds interval,
                     const std::function<bool()>& waiting);
