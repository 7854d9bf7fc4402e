#pragma once
// The clock the metronome's click thread keeps time by: microseconds that only go forward, and
// a sleep to an absolute moment that a stop request cuts short. The system's steady clock by
// default; tests drive a clock of their own.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

class MetroClock {
public:
    static constexpr std::int64_t Forever = std::numeric_limits<std::int64_t>::max();

    virtual ~MetroClock() = default;
    // Microseconds since some fixed moment.
    virtual std::int64_t now() = 0;
    // Returns once now() has reached the deadline (Forever: never), or once stopped is true and
    // wake() has been called since it became true.
    virtual void sleepUntil(std::int64_t deadline, const std::atomic<bool>& stopped) = 0;
    // Makes every sleeper look at its stop flag again.
    virtual void wake() = 0;
};

class SteadyMetroClock : public MetroClock {
public:
    std::int64_t now() override;
    void sleepUntil(std::int64_t deadline, const std::atomic<bool>& stopped) override;
    void wake() override;

private:
    std::mutex myMutex;
    std::condition_variable myWake;
};
