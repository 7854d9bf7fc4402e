#pragma once
// A clock that moves only when told to, for driving timers in tests: advance() runs every
// expiry that falls within the step in time order, each at its own moment.
#include "Timer.h"
#include <cstdint>
#include <vector>

class VirtualClock : public TimerClock {
public:
    // Milliseconds since the clock was made (or since the expiry being run).
    std::int64_t now() const override { return myNow; }
    void advance(std::int64_t ms) { advanceTo(myNow + ms); }
    void advanceTo(std::int64_t time);
    // Moves the time on without running any timer, as an event loop that is busy elsewhere
    // does: what fell due meanwhile runs late, at the next advance.
    void stall(std::int64_t ms) { myNow += ms; }
    // Timers armed and not yet expired (a repeating one counts until stopped).
    int pending() const { return int(myEntries.size()); }

    void start(Timer& timer, int periodMs, bool repeating) override;
    void stop(Timer& timer) override;

private:
    struct Entry {
        Timer* timer;
        std::int64_t due;
        int period;
        bool repeating;
        std::uint64_t order; // ties expire in the order they were armed
    };
    std::vector<Entry> myEntries;
    std::int64_t myNow = 0;
    std::uint64_t myNextOrder = 0;
};
