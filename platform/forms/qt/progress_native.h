#pragma once

#include <chrono>
#include <functional>

// How long a command runs before its progress dialog opens.
constexpr std::chrono::milliseconds kProgressDelay{500};

// The clock that a TProgress measures that delay on. Tests set one of their own; an empty one
// restores the steady clock.
using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;
void SetProgressClock(ProgressClock clock);
