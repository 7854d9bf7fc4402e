#pragma once
// One shot: ends every note of its player when the period has passed. It does not know which
// chord it belongs to, so it also ends chords started after it.
#include "Timer.h"

class ovNotePlayer;

class ovSilenceTimer : public Timer {
public:
    // Armed at once.
    ovSilenceTimer(ovNotePlayer* player, int period);

protected:
    void Action() override;

private:
    ovNotePlayer* myPlayer;
};
