#pragma once
// The output's sample clock: which sample is being rendered at a moment of the steady clock,
// and when a sample will be. The render thread tells it when each period is asked for; every
// other thread reads it. A plain class, so that jitter, drift, a gap and a restart are tested
// without a device.
//
// A period asked late was only held up on its way here, never early: over a window of recent
// periods the least delayed one puts sample 0 earliest, and that is the origin. The window
// slides, so a device clock that runs a little off the steady clock is followed. A period that
// comes later than the whole buffer lasts found the buffer empty (a gap): the output stood
// still from the moment it ran dry and plays what comes next at once. A short gap is passed
// over: as many samples as the sound stood still are skipped, in whole blocks, so that every
// later sample is heard at the moment it was placed for and a beat after a dropout is still on
// its grid. After a longer one (the machine stood still) the clock starts anew, rather than
// cram what fell due meanwhile into one moment. While no sound flows (corked, reconnecting)
// time goes on: restart() moves the clock on to the present rather than resume where it
// stopped.
#include <array>
#include <atomic>
#include <cstdint>

class SampleClock {
public:
    // granularity: the frames of the synthesizer's block, which a gap passes over whole.
    explicit SampleClock(int sampleRate, int granularity = 1)
        : myRate(sampleRate), myGranularity(granularity > 0 ? granularity : 1) {}

    int sampleRate() const { return myRate; }

    // Render thread: a period is about to be rendered, asked for at steadyUs, by an output that
    // holds bufferUs of sound ahead. Returns the period's first sample (past a gap's samples).
    std::int64_t beginPeriod(std::int64_t steadyUs, int frames, double bufferUs);
    // Render thread: the period's frames have been rendered.
    void endPeriod(int frames) {
        myFrames.store(myFrames.load(std::memory_order_relaxed) + frames,
                       std::memory_order_release);
    }
    // Render thread: sound starts flowing again at steadyUs after a pause. Where the clock is
    // known, the next period starts at the sample of that moment, moved on by a whole number of
    // `granularity` frames (the synthesizer's block) so that its blocks stay where they were.
    // Returns how many samples were passed over.
    std::int64_t restart(std::int64_t steadyUs, int granularity);

    // Any thread. The first sample not yet rendered.
    std::int64_t rendered() const { return myFrames.load(std::memory_order_acquire); }
    // Whether a period has tied the samples to the steady clock.
    bool known() const { return myKnown.load(std::memory_order_acquire); }
    // The sample being rendered at steadyUs: never one already rendered.
    std::int64_t sampleAt(std::int64_t steadyUs) const;
    // When that sample is rendered, in steady microseconds (nowUs: the present, for a clock not
    // yet known).
    std::int64_t renderTime(std::int64_t sample, std::int64_t nowUs) const;
    // Gaps after the output settled.
    int gaps() const { return myGaps.load(std::memory_order_relaxed); }

    // The first periods after opening come while the server sets the stream up (the second
    // often long after the first); only a steady run of them tells of gaps.
    static constexpr int SettlePeriods = 100;
    static constexpr int Window = 256;
    // The longest gap passed over; after a longer one the clock starts anew.
    static constexpr double PassOverUs = 100'000.0;

private:
    const int myRate;
    const int myGranularity;
    std::atomic<std::int64_t> myFrames{0};
    std::atomic<std::int64_t> myOriginUs{0};
    std::atomic<bool> myKnown{false};
    std::atomic<int> myGaps{0};
    // The render thread's own.
    std::array<std::int64_t, Window> myOrigins{};
    int myOriginCount = 0;
    int myPeriods = 0;
    std::int64_t myLastUs = 0;
};
