#pragma once
// The player's one silence timer: each block chord with a length asks it to end every note of
// the player once that length has passed. It does not know which chord a silencing belongs
// to, so it also ends chords started after it, as many timers of their own would. One timer
// holds every pending silencing, armed for the first of them: a chord played again and again
// costs a moment in a set, not a timer of its own.
#include "Timer.h"
#include <cstdint>
#include <set>

class ovNotePlayer;

class ovSilenceTimer : public Timer {
public:
    explicit ovSilenceTimer(ovNotePlayer* player);

    // Silences the player `period` ms from now.
    void add(int period);
    // Forgets every pending silencing.
    void clear();
    // Silencings still to come (those due in the same millisecond count once).
    int pending() const { return int(myDue.size()); }

protected:
    void Action() override;

private:
    void armForFirst(std::int64_t now);

    ovNotePlayer* myPlayer;
    std::set<std::int64_t> myDue; // on the timer's time line
};
