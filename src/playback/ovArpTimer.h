#pragma once
// Repeating: steps through an arpeggio, one tone per period; the step after the last tone ends
// everything, plays the held chord when asked, and switches the timer off. Started on a step's
// sample, its steps lie on that sample plus whole periods.
#include "Timer.h"
#include "ovChord.h"
#include <cstdint>
#include <optional>

class ovNotePlayer;

class ovArpTimer : public Timer {
public:
    // Sets the period to totalPeriod ÷ (tones + 1), rounded to whole milliseconds; the caller
    // sets the mode.
    ovArpTimer(ovNotePlayer* player, ovChordPtr chord, int totalPeriod, bool holdAfter);

    int pointer() const { return myPointer; }
    // Runs every step at once, each on its own sample: for an arpeggio started on a known
    // sample, which needs no timer. The mode is left as it is.
    void placeAllSteps();

protected:
    void Action() override;

private:
    ovNotePlayer* myPlayer;
    int myPointer = 0;
    int mySteps = 0;
    bool myDone = false;
    bool holdAfter;
    int myTotalPeriod;
    std::optional<std::int64_t> myStart; // the sample it started on, if any
    ovChordPtr myChord;
};
