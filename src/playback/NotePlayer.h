#pragma once
// The General MIDI note player the windows play through: one melodic instrument on MIDI
// channel 1 and the percussion set on channel 10 of a synthesizer that every player shares.
#include <memory>

class Synthesizer;

class NotePlayer {
public:
    // On the program's shared synthesizer.
    NotePlayer();
    // On the given synthesizer; without one the player is silent (tests record instead).
    explicit NotePlayer(std::shared_ptr<Synthesizer> synthesizer);
    virtual ~NotePlayer();
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    // A player on the shared synthesizer for code that has no window of its own.
    static NotePlayer& instance();

    // General MIDI program 1..128; other values are clamped.
    int Instrument() const { return myInstrument; }
    void setInstrument(int instrument);

    // Starts MIDI note 0..127 at velocity 1..127; velocity 0 ends it. Notes outside 0..127 are
    // dropped and velocities clamped.
    virtual void PlayNote(int note, int velocity);

    // A GM percussion sound (channel 10). Safe to call from any thread.
    void playPercussion(int note, int velocity);

    const std::shared_ptr<Synthesizer>& synthesizer() const { return mySynthesizer; }

private:
    std::shared_ptr<Synthesizer> mySynthesizer;
    int myInstrument = 1;
};
