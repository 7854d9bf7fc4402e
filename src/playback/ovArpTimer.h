#pragma once
// Repeating: steps through an arpeggio, one tone per period; the step after the last tone ends
// everything, plays the held chord when asked, and switches the timer off.
#include "Timer.h"
#include "ovChord.h"

class ovNotePlayer;

class ovArpTimer : public Timer {
public:
    // Sets the period to totalPeriod ÷ (tones + 1), rounded to whole milliseconds; the caller
    // sets the mode.
    ovArpTimer(ovNotePlayer* player, ovChordPtr chord, int totalPeriod, bool holdAfter);

    int pointer() const { return myPointer; }

protected:
    void Action() override;

private:
    ovNotePlayer* myPlayer;
    int myPointer = 0;
    bool holdAfter;
    int myTotalPeriod;
    ovChordPtr myChord;
};
