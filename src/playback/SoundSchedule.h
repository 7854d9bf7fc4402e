#pragma once
// Notes placed on the synthesizer's sample clock ahead of time, so that each is rendered at its
// own sample rather than at the start of whatever audio period happens to be rendered next.
// Every note carries an owner (a metronome, a chord player), so that stopping it takes back
// what it has placed and not yet rendered. Times are microseconds of the steady clock (the one
// SteadyMetroClock reads); samples count from the first one the synthesizer rendered.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

class SoundSchedule {
public:
    using Owner = const void*;
    static constexpr std::int64_t Everything = std::numeric_limits<std::int64_t>::min();

    virtual ~SoundSchedule() = default;

    virtual int sampleRate() const = 0;
    // How far ahead of its sample a note should be placed, so that a late wake-up of the thread
    // placing it or of the output still finds it unrendered; 0 where notes are sent at once.
    virtual std::int64_t lookAheadSamples() const = 0;
    // The time now on the time line of renderTime().
    virtual std::int64_t now() const = 0;
    // The first sample not yet rendered: a note placed for it or for an earlier one sounds as
    // soon as the output allows.
    virtual std::int64_t nextSample() const = 0;
    // When (steady clock, microseconds) the output renders that sample.
    virtual std::int64_t renderTime(std::int64_t sample) const = 0;
    // When that sample leaves the speaker: the render time plus the output's latency.
    virtual std::int64_t heardTime(std::int64_t sample) const = 0;

    // Starts (velocity 1..127) or ends (velocity 0) a note at that sample. Notes of one sample
    // sound in the order they were placed.
    virtual void scheduleNote(Owner owner, std::int64_t sample, int channel, int note,
                              int velocity) = 0;
    // Takes back the owner's notes from that sample on that are not yet rendered.
    virtual void cancel(Owner owner, std::int64_t fromSample = Everything) = 0;
    // A note that will be placed again and again (a click): where the schedule can, it makes
    // the sound ready beforehand, so that it costs nothing when it is placed.
    virtual void prepareSound(int channel, int note, int velocity) {
        (void)channel, (void)note, (void)velocity;
    }

    // The steady clock in microseconds.
    static std::int64_t steadyNow();
    // Samples in a length of milliseconds at this rate, rounded.
    std::int64_t samplesOfMs(double ms) const { return std::llround(ms * sampleRate() / 1000.0); }
};

// A schedule without look-ahead: every note goes out at once to a function, and the sample clock
// is the steady clock counted in samples.
class ImmediateSchedule : public SoundSchedule {
public:
    using Output = std::function<void(int channel, int note, int velocity)>;
    ImmediateSchedule(int sampleRate, Output output)
        : myRate(sampleRate), myOutput(std::move(output)) {}

    int sampleRate() const override { return myRate; }
    std::int64_t lookAheadSamples() const override { return 0; }
    std::int64_t now() const override { return steadyNow(); }
    std::int64_t nextSample() const override;
    std::int64_t renderTime(std::int64_t sample) const override;
    std::int64_t heardTime(std::int64_t sample) const override { return renderTime(sample); }
    void scheduleNote(Owner, std::int64_t, int channel, int note, int velocity) override {
        myOutput(channel, note, velocity);
    }
    void cancel(Owner, std::int64_t) override {}

private:
    int myRate;
    Output myOutput;
};
