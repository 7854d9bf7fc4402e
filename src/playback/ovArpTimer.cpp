/*
 * Steps through a chord's tones: each Action ends what sounds and plays the next tone, until a
 * final one finishes. The timer drives the steps, or placeAllSteps runs them in one loop when the
 * start sample is known.
 */
#include "ovArpTimer.h"

#include "ovNotePlayer.h"
#include <cmath>

ovArpTimer::ovArpTimer(ovNotePlayer* player, ovChordPtr chord, int totalPeriod, bool holdAfter)
    : Timer(player->timerClock()), myPlayer(player), holdAfter(holdAfter),
      myTotalPeriod(totalPeriod), myStart(player->soundSample()), myChord(std::move(chord)) {
    const int tones = myChord ? int(myChord->getNotesArray().size()) : 0;
    // Three tones in 1000 ms give steps of 1000 / 4 = 250 ms; a null chord leaves just the final
    // step.
    setPeriod(int(std::lround(double(totalPeriod) / (tones + 1))));
}

void ovArpTimer::Action() {
    static const ovNoteList noTones;
    const ovNoteList& notes = myChord ? myChord->getNotesArray() : noTones;
    // Every step on the arpeggio's grid from its start, not a rounded step after the last.
    NotePlayer::At at(*myPlayer, myPlayer->later(myStart, double(++mySteps) * Period()));
    myPlayer->silence();
    if (myPointer < notes.size()) {
        myPlayer->playKey(notes[myPointer]->getKey(), myChord->getOctave());
        ++myPointer;
        return;
    }
    if (holdAfter)
        myPlayer->playChord(myChord, myTotalPeriod);
    myDone = true;
    setMode(ModeOff);
}

void ovArpTimer::placeAllSteps() {
    while (!myDone)
        Action();
}
