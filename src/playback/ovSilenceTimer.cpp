#include "ovSilenceTimer.h"

#include "ovNotePlayer.h"

ovSilenceTimer::ovSilenceTimer(ovNotePlayer* player, int period)
    : Timer(player->timerClock()), myPlayer(player),
      myEnd(player->later(player->soundSample(), period)) {
    setPeriod(period);
    setMode(ModeSingle);
}

void ovSilenceTimer::Action() {
    ovNotePlayer* player = myPlayer;
    {
        NotePlayer::At at(*player, myEnd);
        player->silence();
    }
    // Destroys this timer; nothing of it may be touched afterwards.
    player->silenceTimerFired(this);
}
