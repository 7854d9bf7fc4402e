#pragma once
// The General MIDI note player the windows play through: one melodic instrument on MIDI
// channel 1 and the percussion set on channel 10 of a synthesizer that every player shares.
// Notes go to the synthesizer at once, except while a step whose time is known plays (see At):
// then they are placed on that step's sample of the synthesizer's clock.
#include <cstdint>
#include <memory>
#include <optional>

class SoundSchedule;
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
    // dropped and velocities clamped. At once, or on the sample of the step being played.
    virtual void PlayNote(int note, int velocity);

    // Where timed notes are placed: the synthesizer's sample clock unless replaced (tests);
    // null without a synthesizer.
    const std::shared_ptr<SoundSchedule>& schedule() const { return mySchedule; }
    void setSchedule(std::shared_ptr<SoundSchedule> schedule) { mySchedule = std::move(schedule); }
    // The sample the notes played now belong to, or none (they sound at once).
    std::optional<std::int64_t> soundSample() const { return mySample; }

    // While it lives, the player's notes belong to that sample (none: at once); the sample
    // before comes back at its end. Without a schedule the notes sound at once regardless.
    class At {
    public:
        At(NotePlayer& player, std::optional<std::int64_t> sample);
        ~At();
        At(const At&) = delete;
        At& operator=(const At&) = delete;

    private:
        NotePlayer& myPlayer;
        std::optional<std::int64_t> myBefore;
    };

    // A GM percussion sound (channel 10). Safe to call from any thread.
    void playPercussion(int note, int velocity);

    const std::shared_ptr<Synthesizer>& synthesizer() const { return mySynthesizer; }

private:
    std::shared_ptr<Synthesizer> mySynthesizer;
    std::shared_ptr<SoundSchedule> mySchedule;
    std::optional<std::int64_t> mySample;
    int myInstrument = 1;
};
