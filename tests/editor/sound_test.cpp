// A progression played through the real synthesizer, rendered without a device in step with
// the virtual clock: each chord starts sounding at its step, one look-ahead after the timer
// placed it, and playback ends in silence.
#include "EditorFixture.h"
#include "Synthesizer.h"
#include <cmath>
#include <string>

TEST_F(EditorTest, ChordsSoundAtTheirStepsThroughTheSynthesizer) {
    Synthesizer::Options options;
    options.output = Synthesizer::Output::Offline;
    auto synth = std::make_shared<Synthesizer>(options);
    if (!synth->waitUntilReady(60000))
        GTEST_SKIP() << "no General MIDI SoundFont on this system";
    MainWindow::setPlayerFactory(
        [synth, this] { return std::make_unique<ovNotePlayer>(synth, &clock); });
    progressionsWindow* w =
        editorWith({progression("P", {"1:Major", "8:Major", "10:Minor:2"}, 120)});
    select(w, 0);
    MainWindow::instance()->player();

    // One millisecond of sound per millisecond of virtual time; the sound follows the steps by
    // the look-ahead.
    const int perMs = synth->sampleRate() / 1000;
    const int ahead = int(synth->lookAheadSamples() / perMs);
    std::vector<float> sound;
    std::vector<float> left(perMs), right(perMs);
    QList<int> voices;
    w->playProgression();
    for (int ms = 0; ms < 4000; ++ms) {
        clock.advance(1);
        ASSERT_TRUE(synth->render(left.data(), right.data(), perMs));
        for (int i = 0; i < perMs; ++i)
            sound.push_back(left[i] + right[i]);
        voices << synth->activeVoiceCount();
    }
    EXPECT_FALSE(w->isPlaying());
    // The loudest sample of each 10 ms stretch starting at `ms`.
    const auto peak = [&](int ms) {
        float top = 0;
        for (int i = ms * perMs; i < (ms + 10) * perMs; ++i)
            top = std::max(top, std::fabs(sound[i]));
        return double(top);
    };
    // Sounding through each chord's length.
    for (int at : {0, 500, 1000})
        for (int ms = ahead + at + 10; ms < ahead + at + 480; ms += 50)
            EXPECT_GT(peak(ms), 0.01) << ms;
    // Each stretch holds the tone only its own chord has: E3 in C major, B3 in G major and A3
    // in A minor (the chords stand in the octave from C3).
    const auto power = [&](double hz, int fromMs, int toMs) {
        const double w = 2.0 * M_PI * hz / synth->sampleRate();
        double s1 = 0, s2 = 0;
        for (int i = fromMs * perMs; i < toMs * perMs; ++i) {
            const double s0 = sound[i] + 2.0 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    };
    struct Stretch {
        int from;
        double own;
        double others[2];
    } const stretches[] = {{100, 164.81, {246.94, 220.0}},
                           {600, 246.94, {164.81, 220.0}},
                           {1100, 220.0, {164.81, 246.94}}};
    for (const Stretch& st : stretches)
        for (double other : st.others)
            EXPECT_GT(power(st.own, ahead + st.from, ahead + st.from + 300),
                      4.0 * power(other, ahead + st.from, ahead + st.from + 300))
                << st.from << " ms: " << st.own << " Hz against " << other << " Hz";
    EXPECT_EQ(voices[ahead - 1], 0) << "the first chord waits for its sample";
    EXPECT_GT(voices[ahead], 0) << "the first chord starts on its sample";
    for (int at : {500, 1000})
        EXPECT_GT(voices[ahead + at + 1], 0) << at;
    // The last chord lasts two beats, then playback stops and the sound dies away.
    EXPECT_GT(peak(ahead + 1900), 0.01);
    EXPECT_LT(peak(3980 - 10), 0.001);
    EXPECT_EQ(voices.last(), 0);
}
