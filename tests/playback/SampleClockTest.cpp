// The sample clock without a device: periods asked for at moments a test chooses.
#include "SampleClock.h"
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Period = 480;            // 10 ms
constexpr double BufferUs = 20000.0;   // the output holds two periods
constexpr std::int64_t StartUs = 5'000'000;

// Feeds n periods whose ideal moments run at `speed` × the steady clock, each asked for up to
// jitterUs late; returns the moment after the last.
std::int64_t feed(SampleClock& clock, int n, std::int64_t fromUs, double speed = 1.0,
                  int jitterUs = 0, unsigned seed = 1) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> late(0, std::max(jitterUs, 0));
    const std::int64_t first = clock.rendered();
    std::int64_t at = fromUs;
    for (int i = 0; i < n; ++i) {
        const double ideal = double(clock.rendered() - first) * 1e6 / Rate / speed;
        at = fromUs + std::llround(ideal);
        clock.beginPeriod(at + late(random), Period, BufferUs);
        clock.endPeriod(Period);
    }
    return at + std::llround(Period * 1e6 / Rate / speed);
}

TEST(SampleClock, LatePeriodsDoNotMoveTheOrigin) {
    SampleClock clock(Rate);
    EXPECT_FALSE(clock.known());
    feed(clock, 400, StartUs, 1.0, 3000);
    ASSERT_TRUE(clock.known());
    // The least delayed of the recent periods: within the jitter's best case of the truth.
    for (const std::int64_t sample : {std::int64_t(0), std::int64_t(96000), clock.rendered()}) {
        const std::int64_t truth = StartUs + std::llround(double(sample) * 1e6 / Rate);
        EXPECT_NEAR(double(clock.renderTime(sample, 0)), double(truth), 100.0) << sample;
    }
    EXPECT_EQ(clock.gaps(), 0);
}

TEST(SampleClock, ADeviceClockRunningOffIsFollowed) {
    SampleClock clock(Rate);
    // 0.1 % fast: after 20 s the samples are 20 ms ahead of the steady clock's count.
    const std::int64_t end = feed(clock, 2000, StartUs, 1.001, 500);
    const std::int64_t sample = clock.rendered();
    EXPECT_NEAR(double(clock.renderTime(sample, 0)), double(end), 1000.0)
        << "the origin of the recent window, not of the first periods";
    EXPECT_GE(clock.sampleAt(end + 10000), sample);
}

// A sound server's stream played at the sample rate: it asks for a period whenever it holds a
// period less than the whole buffer, and after running dry it stands still until the next write,
// which it plays at once. The render thread can be held up for a while; each period's first
// sample is heard at a moment the device knows, which is what a listener measures.
struct Device {
    SampleClock& clock;
    std::int64_t nowUs = StartUs;
    double heldFrames = 0; // in the buffer, not yet heard
    // When each period's first sample is heard, less that sample's own time: the same for every
    // period while nothing is moved.
    std::vector<double> offsetsUs;

    void play(int periods, std::int64_t heldUpUs = 0) {
        const double bufferFrames = BufferUs * Rate / 1e6;
        for (int i = 0; i < periods; ++i) {
            // The next request: once a period's room is free (at once while it is short).
            const double room = heldFrames - (bufferFrames - Period);
            std::int64_t at = nowUs + std::max<std::int64_t>(0, std::llround(room * 1e6 / Rate));
            if (i == 0)
                at += heldUpUs;
            heldFrames -= double(at - nowUs) * Rate / 1e6;
            heldFrames = std::max(heldFrames, 0.0); // ran dry: stood still until now
            nowUs = at;
            const std::int64_t first = clock.beginPeriod(at, Period, BufferUs);
            offsetsUs.push_back(double(at) + heldFrames * 1e6 / Rate - double(first) * 1e6 / Rate);
            clock.endPeriod(Period);
            heldFrames += Period;
        }
    }
};

TEST(SampleClock, AGapIsCountedAndAShortOneKeepsEveryLaterSampleInItsPlace) {
    const double block = 64 * 1e6 / Rate;
    struct Case {
        const char* what;
        std::int64_t heldUpUs; // beyond the moment the period was asked for
        bool keepsPlace;
    } cases[] = {
        {"no gap: held up less than the buffer held", 8000, true},
        {"a dropout of a few milliseconds", 13000, true},
        {"a dropout of a block", 11400, true},
        {"a dropout of 50 ms", 60000, true},
        {"the machine stood still for half a second", 510000, false},
    };
    for (const Case& c : cases) {
        SampleClock clock(Rate, 64);
        Device device{clock, StartUs, 0, {}};
        device.play(300);
        const double before = device.offsetsUs.back();
        const std::int64_t placed = clock.rendered() + 20 * Period;
        const double placedFor = double(clock.renderTime(placed, 0));
        device.play(100, c.heldUpUs);
        EXPECT_EQ(clock.gaps(), c.heldUpUs > 10000 + block / 2 ? 1 : 0) << c.what;
        // Once the buffer is full again, every period is heard where it was placed for (to a
        // block), or, after the long stand-still, that much later.
        const double after = device.offsetsUs.back();
        if (c.keepsPlace) {
            EXPECT_NEAR(after, before, block / 2 + 1) << c.what;
            EXPECT_NEAR(double(clock.renderTime(placed, 0)), placedFor, block / 2 + 1) << c.what;
        } else {
            EXPECT_NEAR(after - before, double(c.heldUpUs) - (BufferUs - Period * 1e6 / Rate),
                        1000.0)
                << c.what;
        }
    }
    // The first periods after opening are the server setting up, not gaps.
    SampleClock fresh(Rate);
    std::int64_t t = feed(fresh, 3, StartUs);
    feed(fresh, 10, t + 400000);
    EXPECT_EQ(fresh.gaps(), 0);
}

TEST(SampleClock, ARestartMovesOnToThePresentByWholeBlocks) {
    struct Case {
        std::int64_t pauseUs;
        int granularity;
    } cases[] = {{2'000'000, 64}, {1, 64}, {333'333, 64}, {500'000, 1}};
    for (const Case& c : cases) {
        SampleClock clock(Rate);
        const std::int64_t end = feed(clock, 100, StartUs);
        const std::int64_t before = clock.rendered();
        const std::int64_t resumeUs = end + c.pauseUs;
        const std::int64_t passed = clock.restart(resumeUs, c.granularity);
        EXPECT_EQ(passed % c.granularity, 0) << c.pauseUs;
        EXPECT_EQ(clock.rendered(), before + passed);
        // The next sample rendered is the one of the moment sound flows again (rounded up to
        // the block), so a note placed on the clock before the pause keeps its moment.
        const double due = double(resumeUs - StartUs) * Rate / 1e6;
        EXPECT_GE(double(clock.rendered()), std::floor(due) - 1) << c.pauseUs;
        EXPECT_LT(double(clock.rendered()), due + c.granularity + 1) << c.pauseUs;
        // Resumed, the periods go on at the same origin.
        feed(clock, 50, resumeUs);
        EXPECT_NEAR(double(clock.renderTime(0, 0)), double(StartUs), 1000.0) << c.pauseUs;
        EXPECT_EQ(clock.gaps(), 0);
    }
}

TEST(SampleClock, UnknownClockCountsFromNow) {
    SampleClock clock(Rate);
    EXPECT_EQ(clock.sampleAt(StartUs), 0);
    EXPECT_EQ(clock.renderTime(480, StartUs), StartUs + 10000);
    EXPECT_EQ(clock.restart(StartUs, 64), 0);
}

} // namespace
