#pragma once
// A sample clock tied to a test's clock (sample = microseconds × 48 kHz, floored) that records
// what is placed on it. A note counts as heard unless it was taken back before its sample was
// reached; every placement keeps the clock's time, so that a test sees how far ahead it came.
#include "SoundSchedule.h"
#include <functional>
#include <mutex>
#include <vector>

class RecordingSchedule : public SoundSchedule {
public:
    struct Placed {
        std::int64_t at; // the clock's time when it was placed
        std::int64_t sample;
        Owner owner;
        int channel, note, velocity;
        bool cancelled;
    };

    // now: the test clock in microseconds. latency: from a sample's rendering to its sound.
    RecordingSchedule(std::function<std::int64_t()> now, std::int64_t lookAhead,
                      std::int64_t latency = 0)
        : myNow(std::move(now)), myLookAhead(lookAhead), myLatency(latency) {}

    int sampleRate() const override { return 48000; }
    std::int64_t lookAheadSamples() const override { return myLookAhead; }
    std::int64_t now() const override { return myNow(); }
    std::int64_t nextSample() const override {
        return std::int64_t(std::floor(double(myNow()) * sampleRate() / 1e6));
    }
    std::int64_t renderTime(std::int64_t sample) const override {
        return std::llround(double(sample) * 1e6 / sampleRate());
    }
    std::int64_t heardTime(std::int64_t sample) const override {
        return renderTime(sample) + myLatency;
    }

    void scheduleNote(Owner owner, std::int64_t sample, int channel, int note,
                      int velocity) override {
        {
            std::lock_guard lock(myMutex);
            myPlaced.push_back({myNow(), sample, owner, channel, note, velocity, false});
        }
        if (onPlace)
            onPlace();
    }
    void cancel(Owner owner, std::int64_t fromSample) override {
        const std::int64_t next = nextSample();
        std::lock_guard lock(myMutex);
        for (Placed& p : myPlaced)
            if (p.owner == owner && p.sample >= std::max(fromSample, next))
                p.cancelled = true;
    }

    std::vector<Placed> placed() {
        std::lock_guard lock(myMutex);
        return myPlaced;
    }
    // The samples of the notes that were not taken back, in the order they were placed.
    std::vector<std::int64_t> heard() {
        std::vector<std::int64_t> samples;
        for (const Placed& p : placed())
            if (!p.cancelled)
                samples.push_back(p.sample);
        return samples;
    }
    void clear() {
        std::lock_guard lock(myMutex);
        myPlaced.clear();
    }
    // Runs on the placing thread after each placement (a test's way to make placing slow).
    std::function<void()> onPlace;

private:
    std::function<std::int64_t()> myNow;
    std::int64_t myLookAhead;
    std::int64_t myLatency;
    std::mutex myMutex;
    std::vector<Placed> myPlaced;
};
