#include "VirtualClock.h"

#include <algorithm>

void VirtualClock::start(Timer& timer, int periodMs, bool repeating) {
    stop(timer);
    myEntries.push_back({&timer, myNow + periodMs, periodMs, repeating, myNextOrder++});
}

void VirtualClock::stop(Timer& timer) {
    std::erase_if(myEntries, [&](const Entry& e) { return e.timer == &timer; });
}

void VirtualClock::advanceTo(std::int64_t time) {
    for (;;) {
        auto next = std::min_element(myEntries.begin(), myEntries.end(),
                                     [](const Entry& a, const Entry& b) {
                                         return a.due != b.due ? a.due < b.due : a.order < b.order;
                                     });
        if (next == myEntries.end() || next->due > time)
            break;
        // An expiry overdue after a stall runs now, never back in time.
        myNow = std::max(myNow, next->due);
        Timer* timer = next->timer;
        if (next->repeating) {
            next->due += next->period;
            next->order = myNextOrder++;
        } else {
            myEntries.erase(next);
        }
        // The expiry may stop, re-arm or destroy any timer, this one included.
        timer->expire();
    }
    myNow = std::max(myNow, time);
}
