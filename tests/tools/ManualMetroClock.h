#pragma once
// A metronome clock that moves only when the test says so. The click thread sleeps on it like
// on the real one; settle() waits until every sleeper is asleep again with a deadline still
// ahead, so that everything due up to now has happened.
#include "MetroClock.h"
#include <chrono>
#include <set>

class ManualMetroClock : public MetroClock {
public:
    std::int64_t now() override {
        std::lock_guard lock(myMutex);
        return myNow;
    }

    void sleepUntil(std::int64_t deadline, const std::atomic<bool>& stopped) override {
        std::unique_lock lock(myMutex);
        ++mySleeps;
        const auto at = myDeadlines.insert(deadline);
        myChanged.notify_all();
        myChanged.wait(lock, [&] { return stopped.load() || myNow >= deadline; });
        myDeadlines.erase(at);
        myChanged.notify_all();
    }

    void wake() override {
        std::lock_guard lock(myMutex);
        myChanged.notify_all();
    }

    // Moves the clock and waits for the thread to catch up; false when it did not in time.
    [[nodiscard]] bool advanceTo(std::int64_t t) {
        {
            std::lock_guard lock(myMutex);
            myNow = t;
            myChanged.notify_all();
        }
        return settle();
    }

    [[nodiscard]] bool settle() {
        std::unique_lock lock(myMutex);
        // Generous: only a thread that never goes back to sleep fails this.
        return myChanged.wait_for(lock, std::chrono::seconds(10), [&] {
            return !myDeadlines.empty() && *myDeadlines.begin() > myNow;
        });
    }

    // How many times a thread has gone to sleep.
    int sleeps() {
        std::lock_guard lock(myMutex);
        return mySleeps;
    }
    int sleepers() {
        std::lock_guard lock(myMutex);
        return int(myDeadlines.size());
    }

    void setNow(std::int64_t t) {
        std::lock_guard lock(myMutex);
        myNow = t;
    }

private:
    std::mutex myMutex;
    std::condition_variable myChanged;
    std::int64_t myNow = 0;
    std::multiset<std::int64_t> myDeadlines;
    int mySleeps = 0;
};
