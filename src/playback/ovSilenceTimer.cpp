#include "ovSilenceTimer.h"

#include "ovNotePlayer.h"
#include <algorithm>

ovSilenceTimer::ovSilenceTimer(ovNotePlayer* player)
    : Timer(player->timerClock()), myPlayer(player) {}

void ovSilenceTimer::add(int period) {
    const std::int64_t now = Timer::now();
    const std::int64_t due = now + std::max(period, 1);
    const bool first = myDue.empty() || due < *myDue.begin();
    myDue.insert(due);
    if (first)
        armForFirst(now);
}

void ovSilenceTimer::clear() {
    myDue.clear();
    setMode(ModeOff);
}

void ovSilenceTimer::armForFirst(std::int64_t now) {
    // A running timer starts its new period at once.
    setPeriod(int(std::clamp<std::int64_t>(*myDue.begin() - now, 1, 1000000000)));
    if (Mode() == ModeOff)
        setMode(ModeSingle);
}

void ovSilenceTimer::Action() {
    // The one it was armed for, and with it every one that fell due meanwhile (a late
    // wake-up of a busy event loop).
    const std::int64_t now = Timer::now();
    if (!myDue.empty())
        myDue.erase(myDue.begin());
    myDue.erase(myDue.begin(), myDue.upper_bound(now));
    {
        NotePlayer::At atOnce(*myPlayer, std::nullopt);
        myPlayer->silence();
    }
    if (!myDue.empty())
        armForFirst(now);
}
