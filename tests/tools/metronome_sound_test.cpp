// The click thread through the real synthesizer, rendered offline and driven by its sample
// clock: every click starts in the rendered sound at its beat's exact sample, however the
// rendering is cut into periods and whether or not a beat is a whole number of the
// synthesizer's 64-frame blocks.
#include "Catalogue.h"
#include "ManualMetroClock.h"
#include "MetroTick.h"
#include "Synthesizer.h"
#include <chrono>
#include <cmath>
#include <thread>
#include <gtest/gtest.h>

namespace {

constexpr int SampleRate = 48000;
constexpr int Block = 64; // the synthesizer's block

TEST(MetronomeRendered, EveryClickStartsWithinOneBlockOfItsSample) {
    Synthesizer::Options options;
    options.output = Synthesizer::Output::Offline;
    options.sampleRate = SampleRate;
    auto synth = std::make_shared<Synthesizer>(options);
    if (!synth->waitUntilReady(60000))
        GTEST_SKIP() << "no General MIDI SoundFont installed (fluid-soundfont-gm)";
    Catalogue::setPercussionOutput(nullptr);
    // As the program does at start: the click is rendered once before the metronome runs.
    const std::shared_ptr<Catalogue::Sound> click = Catalogue::click();
    synth->preparePercussion(click->note(), click->velocity());
    for (int i = 0; i < 1000 && !synth->percussionPrepared(click->note(), click->velocity()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(synth->percussionPrepared(click->note(), click->velocity()));

    // The thread's clock is the synthesizer's own: the time of the frames rendered so far.
    auto clock = std::make_shared<ManualMetroClock>();
    constexpr int bpm = 97; // 29 690.7 samples a beat, not a whole number of blocks
    MetroTick tick(clock, synth);
    tick.Run(bpm);
    ASSERT_TRUE(clock->settle());

    // Periods of an awkward length, as an output might ask for them.
    constexpr int period = 417;
    const int frames = 20 * SampleRate;
    std::vector<float> sound(frames), left(period), right(period);
    for (int done = 0; done < frames; done += period) {
        ASSERT_TRUE(clock->advanceTo(synth->renderTime(synth->nextSample())));
        const int n = std::min(period, frames - done);
        synth->render(left.data(), right.data(), n);
        for (int i = 0; i < n; ++i)
            sound[done + i] = left[i] + right[i];
    }
    tick.join();

    // Where each click starts: the lag at which the sound best matches the first click, which
    // lies on a block boundary (its sample is the look-ahead, a whole number of blocks). The
    // comparison sees past the tail of the click before and past the SoundFont's own lead-in.
    const std::int64_t start = synth->lookAheadSamples(); // the first click, placed at once
    ASSERT_EQ(start % Block, 0);
    constexpr int window = 2048, reach = 3 * Block;
    const float* reference = sound.data() + start;
    const auto match = [&](std::int64_t at) {
        double ab = 0, aa = 0, bb = 0;
        for (int i = 0; i < window; ++i) {
            ab += double(sound[at + i]) * reference[i];
            aa += double(sound[at + i]) * sound[at + i];
            bb += double(reference[i]) * reference[i];
        }
        return ab / std::sqrt(aa * bb + 1e-30);
    };
    int clicks = 0;
    for (std::int64_t beat = 1;; ++beat) {
        // The exact sample of the beat: start + beat × 2 880 000 / 97, rounded.
        const std::int64_t ideal = start + (beat * 2 * 2'880'000 + bpm) / (2 * bpm);
        if (ideal + reach + window >= frames)
            break;
        std::int64_t best = -reach;
        for (std::int64_t lag = -reach; lag <= reach; ++lag)
            if (match(ideal + lag) > match(ideal + best))
                best = lag;
        EXPECT_GT(match(ideal + best), 0.99) << "beat " << beat << " is not the click";
        EXPECT_EQ(best, 0) << "beat " << beat << " is off its sample";
        ++clicks;
    }
    EXPECT_GE(clicks, 30);
}

} // namespace
