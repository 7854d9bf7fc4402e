// The real synthesizer, rendered into buffers without an audio device: chords sound and die
// away, keys sound at their pitch, and a missing SoundFont leaves the program silent.
#include "SoundFontFinder.h"
#include "Synthesizer.h"
#include "VirtualClock.h"
#include "ovNotePlayer.h"
#include "ovPrefsLayer.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace {

constexpr int SampleRate = 48000;

std::vector<float> render(Synthesizer& synth, double seconds) {
    const int frames = int(seconds * SampleRate);
    std::vector<float> left(frames), right(frames);
    synth.render(left.data(), right.data(), frames);
    for (int i = 0; i < frames; ++i)
        left[i] = 0.5f * (left[i] + right[i]);
    return left;
}

double rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The fundamental by autocorrelation: the shortest lag whose correlation comes close to the
// best one, so a strong second harmonic does not halve the period and longer lags that are
// whole multiples of it do not double it.
double fundamentalHz(const std::vector<float>& s, size_t from, size_t length) {
    const int minLag = SampleRate / 1500, maxLag = SampleRate / 50;
    std::vector<double> r(maxLag + 2, 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = from; i < from + length; ++i) {
            ab += double(s[i]) * s[i + lag];
            aa += double(s[i]) * s[i];
            bb += double(s[i + lag]) * s[i + lag];
        }
        r[lag] = ab / std::sqrt(aa * bb + 1e-30);
    }
    const double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag + 1);
    for (int lag = minLag; lag <= maxLag; ++lag) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double curvature = a - 2 * b + c;
            const double shift = curvature < 0 ? 0.5 * (a - c) / curvature : 0.0;
            return SampleRate / (lag + shift);
        }
    }
    return 0;
}

class RenderedSynth : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Synthesizer::Options options;
        options.output = Synthesizer::Output::Offline;
        options.sampleRate = SampleRate;
        synth = new Synthesizer(options);
        synth->waitUntilReady(60000);
    }
    static void TearDownTestSuite() {
        delete synth;
        synth = nullptr;
    }
    void SetUp() override {
        if (synth->state() != Synthesizer::State::Ready)
            GTEST_SKIP() << "no General MIDI SoundFont installed (fluid-soundfont-gm)";
        ovPrefsLayer::setPrefInteger("velocity", 110);
        player = std::make_unique<ovNotePlayer>(std::shared_ptr<Synthesizer>(synth, [](auto*) {}),
                                                &clock);
        player->setInstrument(1);
        synth->waitForInstruments(10000);
        player->superSilence();
        render(*synth, 6.0); // whatever an earlier test left dies away
    }

    static Synthesizer* synth;
    VirtualClock clock;
    std::unique_ptr<ovNotePlayer> player;
};
Synthesizer* RenderedSynth::synth = nullptr;

TEST_F(RenderedSynth, ChordSoundsAndDiesAwayAfterItsSilenceTimer) {
    EXPECT_LT(rms(render(*synth, 0.1)), 1e-5) << "quiet before the chord";
    player->playChord(std::make_shared<ovChord>(1, "Major 7", 0, 4), 500);
    const double playing = rms(render(*synth, 0.4));
    EXPECT_GT(synth->activeVoiceCount(), 0);
    EXPECT_GT(playing, 1e-3);

    clock.advance(500); // the silence timer ends every note
    const std::vector<float> after = render(*synth, 5.0);
    const size_t tail = after.size() - SampleRate / 10;
    EXPECT_LT(rms(after, tail), playing / 1000) << "still sounding long after the note offs";
    EXPECT_EQ(synth->activeVoiceCount(), 0);
}

TEST_F(RenderedSynth, KeySoundsAtItsPitch) {
    struct Case {
        int instrument, key, octave;
        double hz;
    } cases[] = {
        {1, 10, 4, 220.0},  // piano, A below middle C (MIDI 57)
        {1, 1, 5, 261.63},  // piano, middle C (MIDI 60)
        {74, 22, 4, 440.0}, // flute, A above middle C (MIDI 69)
        {33, 3, 3, 73.42},  // acoustic bass, D2 (MIDI 38)
    };
    for (const Case& c : cases) {
        player->setInstrument(c.instrument);
        player->playKey(c.key, c.octave);
        ASSERT_TRUE(synth->waitForInstruments(10000));
        const std::vector<float> s = render(*synth, 0.6);
        player->silenceKey(c.key, c.octave);
        render(*synth, 3.0);
        const double hz = fundamentalHz(s, SampleRate / 5, 8192);
        EXPECT_NEAR(hz, c.hz, c.hz * 0.02)
            << "instrument " << c.instrument << " key " << c.key << " octave " << c.octave;
    }
}

TEST_F(RenderedSynth, NotesOutsideTheMidiRangeAreDropped) {
    struct Case {
        int note, velocity;
        bool sounds;
    } cases[] = {{-1, 100, false}, {128, 100, false}, {60, 0, false},
                 {60, 500, true},  {60, -5, true},    {0, 127, true}};
    for (const bool placed : {false, true}) {
        for (const Case& c : cases) {
            {
                // Placed on the next sample, the note sounds once that is rendered.
                NotePlayer::At at(*player,
                                  placed ? std::optional(synth->nextSample()) : std::nullopt);
                player->PlayNote(c.note, c.velocity);
            }
            render(*synth, 0.02);
            EXPECT_EQ(synth->activeVoiceCount() > 0, c.sounds)
                << "note " << c.note << " velocity " << c.velocity << (placed ? " placed" : "");
            player->silence();
            render(*synth, 3.0);
        }
    }
}

TEST_F(RenderedSynth, PercussionFromAnotherThread) {
    std::thread metronome([] {
        NotePlayer(std::shared_ptr<Synthesizer>(synth, [](auto*) {})).playPercussion(37, 120);
    });
    metronome.join();
    // The kit's samples are read on the loading thread first; the note follows them.
    ASSERT_TRUE(synth->waitForInstruments(10000));
    EXPECT_GT(rms(render(*synth, 0.2)), 1e-3);
}

TEST_F(RenderedSynth, ScheduledNotesWaitForTheirSampleAndCancelTakesBackTheRest) {
    player->setInstrument(20); // an organ: a held note sounds until it is ended
    ASSERT_TRUE(synth->waitForInstruments(10000));
    int metronome = 0, other = 0; // two owners
    const std::int64_t base = synth->nextSample();
    synth->scheduleNote(&metronome, base + 4800, 0, 60, 100);
    synth->scheduleNote(&other, base + 9600, 0, 64, 100);
    synth->scheduleNote(&metronome, base + 9600, 0, 67, 100);
    synth->scheduleNote(&metronome, base + 14400, 0, 72, 100);
    // The owner's notes from that sample on are taken back, and what it has sounding ends there.
    synth->cancel(&metronome, base + 9600);

    const std::vector<float> before = render(*synth, 0.15);
    EXPECT_LT(rms(before, 0, 4800 - 32), 1e-5) << "nothing before the first note's block";
    EXPECT_GT(rms(before, 4800 + 64), 1e-3);
    render(*synth, 3.5); // the organ's release of the ended note dies away
    EXPECT_EQ(synth->scheduledCount(), 0);
    const int voices = synth->activeVoiceCount();
    EXPECT_GT(voices, 0);
    player->silence();
    render(*synth, 3.0);
    synth->noteOn(0, 64, 100);
    render(*synth, 0.05);
    EXPECT_EQ(synth->activeVoiceCount(), voices) << "only the other owner's E still sounded";
    player->silence();
}

TEST_F(RenderedSynth, AScheduledNoteAlreadyDueSoundsAtOnce) {
    synth->scheduleNote(this, synth->nextSample() - 1000, 0, 60, 100);
    const std::vector<float> s = render(*synth, 0.05);
    EXPECT_GT(rms(s, 0, 480), 1e-3);
}

TEST(SynthesizerWithoutSoundFont, RunsSilently) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.sf2");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a SoundFont");
    file.close();

    Synthesizer::Options options;
    options.output = Synthesizer::Output::Offline;
    options.soundFonts = {dir.filePath("missing.sf2"), broken};
    Synthesizer synth(options);
    EXPECT_FALSE(synth.waitUntilReady(10000));
    EXPECT_EQ(synth.state(), Synthesizer::State::NoSoundFont);

    ovNotePlayer player(std::shared_ptr<Synthesizer>(&synth, [](auto*) {}), nullptr);
    player.setInstrument(20);
    player.playChord(std::make_shared<ovChord>(1, "Major", 0, 4), 0);
    player.playPercussion(37, 100);
    EXPECT_EQ(synth.activeVoiceCount(), 0);
    std::vector<float> left(4800, 1.0f), right(4800, 1.0f);
    synth.render(left.data(), right.data(), 4800);
    const auto [low, high] = std::minmax_element(left.begin(), left.end());
    EXPECT_LT(std::max(-*low, *high), 1e-6f);
    EXPECT_TRUE(synth.soundFontPath().isEmpty());
}

TEST(SynthesizerWithAudioDevice, PlaysThroughTheGrantedBufferOrSilently) {
    Synthesizer synth; // with or without a sound device on this machine, it never aborts
    synth.waitUntilReady(60000);
    if (synth.audioDriver().isEmpty()) {
        EXPECT_EQ(synth.outputLatencyMs(), 0.0);
    } else {
        EXPECT_GT(synth.outputLatencyMs(), 0.0) << "through " << qPrintable(synth.audioDriver());
        EXPECT_LE(synth.outputLatencyMs(), AudioOutput::Config{}.maxBufferMs * 2)
            << "through " << qPrintable(synth.audioDriver());
    }
    NotePlayer player(std::shared_ptr<Synthesizer>(&synth, [](auto*) {}));
    player.PlayNote(60, 100);
    player.PlayNote(60, 0);
    float left[16], right[16];
    EXPECT_FALSE(synth.render(left, right, 16)) << "the device pulls the samples, not the caller";
}

TEST(SoundFontSearch, PrefersTheGeneralMidiSets) {
    QTemporaryDir user, system;
    auto touch = [](const QTemporaryDir& d, const char* name) {
        QFile f(d.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return d.filePath(name);
    };
    const QString other = touch(user, "Aaa.sf2");
    touch(user, "notes.txt");
    const QString tim = touch(user, "TimGM6mb.sf2");
    const QString fluid = touch(system, "FluidR3_GM.sf2");
    const QString zed = touch(system, "zed.SF2");
    // The system default is a link to one of the sets; it is tried once, under its best name.
    ASSERT_TRUE(QFile::link(fluid, system.filePath("default-GM.sf2")));
    QFile::link(system.filePath("gone.sf2"), user.filePath("dangling.sf2"));

    EXPECT_EQ(SoundFontFinder::find({user.path(), system.path(), user.filePath("none")}),
              QStringList({fluid, tim, other, zed}));
}

} // namespace

namespace {

// Reading a new instrument's samples happens on the loading thread: while instruments change
// under a chord, no period takes more than a fraction of its own length to render (reading
// them on the render thread made one period take 65 to 114 ms).
TEST_F(RenderedSynth, EveryPeriodIsRenderedInTimeWhileInstrumentsChange) {
    constexpr int Period = 512; // 10.7 ms
    constexpr double BoundMs = 20.0;
    std::vector<float> left(Period), right(Period);
    const int instruments[] = {41, 57, 69, 12, 25, 53, 74, 1, 20, 33};
    int slow = 0;
    double worstMs = 0;
    for (const int instrument : instruments) {
        player->setInstrument(instrument);
        for (int p = 0; p < 40; ++p) {
            if (p % 10 == 0)
                player->playChord(std::make_shared<ovChord>(1 + p % 12, "Major", 0, 4), 0);
            const auto start = std::chrono::steady_clock::now();
            synth->render(left.data(), right.data(), Period);
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            worstMs = std::max(worstMs, ms);
            slow += ms > BoundMs;
        }
    }
    // One stall of a shared machine is not the synthesizer's; a read on every change would be.
    EXPECT_LE(slow, 1) << "worst period " << worstMs << " ms";
    player->silence();
    synth->waitForInstruments(10000);
}

} // namespace
