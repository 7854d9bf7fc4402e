#pragma once
// Sounds chords and single keys: a chord as a block ended after a duration, as an arpeggio
// (one tone per step, optionally followed by the whole chord held), single keys started and
// ended separately, and a full stop of all sound and of every pending timer. A key's MIDI note
// is key + 12 × octave − 1; every note takes the preference "velocity" as it is at that moment.
#include "NotePlayer.h"
#include "ovChord.h"
#include <bitset>
#include <memory>

class TimerClock;
class ovSilenceTimer;
class ovArpTimer;

class ovNotePlayer : public NotePlayer {
public:
    // On the shared synthesizer, timed by the event loop.
    ovNotePlayer();
    // On the given synthesizer (null: silent) with timers on the given clock (null: event loop).
    ovNotePlayer(std::shared_ptr<Synthesizer> synthesizer, TimerClock* clock);
    ~ovNotePlayer() override;

    // Ends every note the player may have sounding: each note it has started and not ended at
    // once since (it is the only one that plays on its channel). Nothing else is sent, so a
    // silence costs what sounds, not all 128 notes.
    virtual void silence();
    // Starts every tone at once, in the chord's order; a positive duration has the player's
    // silence timer end every note of the player when it has passed, also notes of later
    // chords. While a step plays on a known sample (see At), the end is placed on the schedule
    // at once, on the sample plus the duration, instead of by the timer.
    virtual void playChord(const ovChordPtr& chord, int duration);
    virtual void playKey(int key, int octave);
    virtual void silenceKey(int key, int octave);
    // One tone every totalPeriod ÷ (tones + 1) ms, each step ending every sounding note; after
    // the last tone everything ends and, with holdAfter, the whole chord sounds for totalPeriod.
    // An arpeggio still running is stopped first. While a step plays on a known sample, every
    // step of the arpeggio (and the held chord with its end) is placed at once on its sample.
    virtual void playChordArpeggio(const ovChordPtr& chord, int totalPeriod, bool holdAfter);
    virtual int getBase(int octave);
    // Ends every note and switches off every pending silence timer and the arpeggio. At once,
    // taking back every note placed and not yet heard; while a step plays (see At), on the
    // step's sample, taking back only what was placed for that sample or later.
    virtual void superSilence();
    // Samples in a length of milliseconds at the schedule's rate (a sample per millisecond
    // without one).
    std::int64_t samplesOfMs(double ms) const;
    // The sample a timer of this player started at plus a length, or none when it started at
    // once.
    std::optional<std::int64_t> later(std::optional<std::int64_t> sample, double ms) const;

    TimerClock* timerClock() const { return myClock; }
    // Silencings of block chords still pending.
    int pendingSilences() const;
    ovArpTimer* arp() const { return myArp.get(); }

private:
    int midiNote(int key, int octave);
    // Whether the notes played now belong to a known sample of the schedule.
    bool placedAhead() const;
    // Sends a note and keeps count of what may sound.
    void sendNote(int note, int velocity);

    TimerClock* myClock;
    std::unique_ptr<ovSilenceTimer> mySilencer;
    std::unique_ptr<ovArpTimer> myArp;
    // Notes started at once and not ended at once since.
    std::bitset<128> myStarted;
    // Notes placed on a sample since the last Stop: whatever their placed ends, they may sound
    // when a silence comes at once.
    std::bitset<128> myPlaced;
};
