#include "MetroClock.h"
#include <chrono>

using Steady = std::chrono::steady_clock;

std::int64_t SteadyMetroClock::now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch())
        .count();
}

void SteadyMetroClock::sleepUntil(std::int64_t deadline, const std::atomic<bool>& stopped) {
    std::unique_lock lock(myMutex);
    const auto isStopped = [&] { return stopped.load(std::memory_order_acquire); };
    if (deadline == Forever)
        myWake.wait(lock, isStopped);
    else
        myWake.wait_until(lock, Steady::time_point(std::chrono::microseconds(deadline)), isStopped);
}

void SteadyMetroClock::wake() {
    // Taken so that a sleeper between its look at the flag and its wait cannot miss this.
    std::lock_guard lock(myMutex);
    myWake.notify_all();
}
