#pragma once
// One shot: ends every note of its player when the period has passed. It does not know which
// chord it belongs to, so it also ends chords started after it. Started on a step's sample, it
// ends the notes on that sample plus the period.
#include "Timer.h"
#include <cstdint>
#include <optional>

class ovNotePlayer;

class ovSilenceTimer : public Timer {
public:
    // Armed at once.
    ovSilenceTimer(ovNotePlayer* player, int period);

protected:
    void Action() override;

private:
    ovNotePlayer* myPlayer;
    std::optional<std::int64_t> myEnd;
};
