// The rules of the audio output: buffer sizes, growth, corking and which underruns count.
#include "OutputPacer.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(OutputPacer, BufferAndPeriodsFromMilliseconds) {
    struct Case {
        double ms;
        int rate;
        OutputPacer::Request expected;
    } cases[] = {
        {10.0, 48000, {480, 120}},    // the first buffer: 2.5 ms requests
        {15.0, 48000, {720, 180}},    // grown once
        {120.0, 48000, {5760, 1440}}, // the largest
        {10.0, 44100, {441, 110}},    // a rate that does not divide evenly
        {0.01, 48000, {4, 1}},        // never an empty buffer or period
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputPacer::request(c.ms, c.rate), c.expected) << c.ms << " ms at " << c.rate;
}

TEST(OutputPacer, GrowsByHalfUpToTheLargest) {
    struct Case {
        double ms, maxMs;
        std::optional<double> expected;
    } cases[] = {
        {10.0, 120.0, 15.0},          {15.0, 120.0, 22.5},
        {100.0, 120.0, 120.0},                                       // capped, not passed
        {120.0, 120.0, std::nullopt}, {119.95, 120.0, std::nullopt}, // a step too small to be one
        {150.0, 120.0, std::nullopt}, // already beyond: never shrinks
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputPacer::grown(c.ms, c.maxMs), c.expected) << c.ms << " of " << c.maxMs;
}

TEST(OutputPacer, GrowsAfterTwoUnderrunsAtAQuietMoment) {
    struct Case {
        int underruns, handled;
        bool quiet, expected;
    } cases[] = {
        {0, 0, true, false}, {1, 0, true, false},  // one stall is no reason
        {2, 0, true, true},  {2, 0, false, false}, // never while sounding
        {3, 2, true, false}, {4, 2, true, true},   // counted from the last growth
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputPacer::growNow(c.underruns, c.handled, c.quiet), c.expected)
            << c.underruns << " since " << c.handled << (c.quiet ? " quiet" : " sounding");
}

TEST(OutputPacer, AnOutputGrowsStepByStepUntilTheLargestAndThenNoMore) {
    // Underruns as they come, and what the output grows to at each quiet moment.
    OutputPacer::Growth growth;
    double bufferMs = 40.0;
    const struct Step {
        int newUnderruns;
        bool quiet;
        std::optional<double> grows;
    } steps[] = {
        {2, false, std::nullopt}, // never while sounding
        {0, true, 60.0},          // the two answered at once
        {1, true, std::nullopt},  // one more stall is no reason
        {1, true, 90.0},
        {2, true, 120.0},         // the largest
        {2, true, std::nullopt},  // and nothing beyond it, however many follow
    };
    for (const Step& s : steps) {
        growth.seen += s.newUnderruns;
        const std::optional<double> next = growth.next(bufferMs, 120.0, s.quiet);
        EXPECT_EQ(next, s.grows) << "at " << bufferMs << " ms, " << growth.seen << " underruns";
        if (next)
            bufferMs = *next;
    }
    EXPECT_TRUE(growth.atLargest);
}

// A pacer with a 500 ms idle time and a 200 ms quiet time, driven by steps of
// (time in ms, frames rendered, audible afterwards, woken first).
struct Step {
    int atMs;
    int frames;
    bool audible;
    bool woken;
};

TEST(OutputPacer, CorksAfterTheIdleTimeOfSilence) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int askMs;
        bool quiet, cork;
    } cases[] = {
        {"silent from the start", {{0, 480, false, false}}, 499, true, false},
        {"silent for the idle time", {{0, 480, false, false}}, 500, true, true},
        {"sound resets the silence",
         {{0, 480, false, false}, {400, 480, true, false}},
         800,
         true,
         false},
        {"the silence after the last sound",
         {{0, 480, true, false}, {100, 480, false, false}},
         500,
         true,
         true},
        {"a wake resets the silence",
         {{0, 480, false, false}, {450, 0, false, true}},
         600,
         false,
         false},
        {"sounding now", {{0, 480, true, false}}, 150, false, false},
    };
    for (const Case& c : cases) {
        OutputPacer pacer(500, 200);
        pacer.restarted(0, 480);
        for (const Step& s : c.steps) {
            if (s.woken)
                pacer.woken(1000 * s.atMs);
            if (s.frames > 0)
                pacer.rendered(s.frames, s.audible, 1000 * s.atMs);
        }
        EXPECT_EQ(pacer.quiet(1000 * c.askMs), c.quiet) << c.what;
        EXPECT_EQ(pacer.corkNow(1000 * c.askMs), c.cork) << c.what;
    }
}

TEST(OutputPacer, RestartBeginsTheSilenceAfresh) {
    OutputPacer pacer(500, 200);
    pacer.restarted(0, 480);
    pacer.rendered(480, false, 0);
    ASSERT_TRUE(pacer.corkNow(600'000));
    pacer.restarted(600'000, 480);
    EXPECT_FALSE(pacer.corkNow(600'000));
    EXPECT_FALSE(pacer.quiet(700'000));
    EXPECT_TRUE(pacer.corkNow(1'100'000));
}

TEST(OutputPacer, CountsOnlyUnderrunsWhileSoundingAfterTheStart) {
    struct Case {
        int framesSinceStart;
        bool audible, counts;
    } cases[] = {
        {0, true, false},     // the server starts on a partial buffer
        {959, true, false},   // still inside the first two buffers
        {960, true, true},    // playing
        {5000, false, false}, // silence that runs dry is not heard
    };
    for (const Case& c : cases) {
        OutputPacer pacer(500, 200);
        pacer.restarted(0, 480);
        pacer.rendered(c.framesSinceStart, true, 0);
        EXPECT_EQ(pacer.underrunCounts(c.audible), c.counts)
            << c.framesSinceStart << (c.audible ? " sounding" : " silent");
    }
}

} // namespace
