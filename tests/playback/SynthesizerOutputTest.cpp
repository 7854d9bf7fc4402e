// The synthesizer through its real output, into a sound server of the test's own: a key heard on
// the sink, through the small buffer the server granted; the server killed, told after a while,
// notes placed meanwhile dropped; the server back, and keys heard again.
#include "PulseServer.h"
#include "SoundFontFinder.h"
#include "Synthesizer.h"
#include <atomic>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testing_pulse::MonitorRecorder;
using testing_pulse::PulseServer;
using testing_pulse::waitFor;

// Well above the null sink's silence, well below a General MIDI piano at velocity 110.
constexpr float Heard = 0.01f;

// Whether a key played at once is heard on the sink. A null sink that has just started, or has
// a stream newly joined, may hold the stream's requests back for about a second, and a key
// that waits that long is dropped as too late, by design: so the key is pressed again, a few
// times, until it is heard.
bool keyHeard(Synthesizer& synth, const PulseServer& server, int note) {
    MonitorRecorder heard(server);
    for (int press = 0; press < 10; ++press) {
        synth.noteOn(0, note, 110);
        const bool loud = heard.hears(Heard, 1000ms);
        synth.noteOff(0, note);
        if (loud)
            return true;
    }
    return false;
}

TEST(SynthesizerThroughAServer, PlaysLosesTheServerDropsNotesAndPlaysAgainWhenItComesBack) {
    if (SoundFontFinder::find(SoundFontFinder::folders()).isEmpty())
        GTEST_SKIP() << "no General MIDI SoundFont installed (fluid-soundfont-gm)";
    PulseServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no sound server for the test: " << why.toStdString();
    const testing_pulse::ClientsUse clients(server);

    Synthesizer::Options options;
    options.drivers = {QStringLiteral("pulseaudio")};
    Synthesizer synth(options);
    ASSERT_TRUE(synth.waitUntilReady(60000));
    ASSERT_EQ(synth.audioDriver(), QStringLiteral("pulseaudio"))
        << synth.problemDetail().toStdString();
    // The latency the server granted for the small buffer asked.
    EXPECT_GT(synth.outputLatencyMs(), 4.0);
    EXPECT_LT(synth.outputLatencyMs(), 30.0);
    // A key on a channel nobody chose an instrument for.
    EXPECT_TRUE(keyHeard(synth, server, 60)) << "a key is not heard";

    std::atomic<int> told{0};
    synth.whenLost([&] { told.fetch_add(1); });
    server.stop();
    ASSERT_TRUE(waitFor([&] { return synth.problem() == Synthesizer::Problem::OutputLost; }));
    // Notes placed while there is no way out are dropped, not kept to burst out on return.
    const int owner = 0;
    for (int i = 0; i < 200; ++i)
        synth.scheduleNote(&owner, synth.nextSample() + synth.lookAheadSamples() + 480 * i, 0,
                           60 + i % 12, 100);
    EXPECT_TRUE(waitFor([&] { return synth.scheduledCount() == 0; }))
        << synth.scheduledCount() << " notes kept";
    // Told once, after a while.
    EXPECT_TRUE(waitFor([&] { return told.load() > 0; },
                        3 * std::chrono::milliseconds(Synthesizer::LostMs)));

    ASSERT_TRUE(server.start(&why)) << why.toStdString();
    ASSERT_TRUE(waitFor([&] { return synth.problem() == Synthesizer::Problem::None; }, 10s));
    EXPECT_GT(synth.outputLatencyMs(), 0.0);
    EXPECT_TRUE(keyHeard(synth, server, 64)) << "no key heard after the server came back";
    EXPECT_EQ(told.load(), 1);
}

} // namespace
