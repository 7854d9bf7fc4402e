// A synthesizer that cannot sound is told on screen, once, with what to install or check.
#include "FrameworkServices.h"
#include "SoundFontFinder.h"
#include "SoundProblems.h"
#include "playback/PulseServer.h"
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the program's message sheets: it notes headline and body as one text and opens no
// window, hence the null result.
class SheetRecorder : public FrameworkServices {
public:
    QWidget* miniMsgBox(const QString& headline, const QString& body, QWidget*) override {
        shown << headline + QStringLiteral(" | ") + body;
        return nullptr;
    }
    QStringList shown;
};

class SoundProblemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Which problems were already told is remembered across tests, so it is cleared on both
        // sides; otherwise a test could find its problem already used up.
        SoundProblems::reset();
        // install() returns the services it replaces, and TearDown puts them back.
        previous = FrameworkServices::install(recorder);
    }
    void TearDown() override {
        FrameworkServices::install(previous);
        SoundProblems::reset();
    }
    // Names a single SoundFont that does not exist and uses offline output, so the missing font is
    // the problem met, whatever sound hardware the machine has.
    static std::shared_ptr<Synthesizer> withoutSoundFont() {
        Synthesizer::Options options;
        options.output = Synthesizer::Output::Offline;
        options.soundFonts = {QStringLiteral("/nonexistent/orvella-test.sf2")};
        return std::make_shared<Synthesizer>(options);
    }
    std::shared_ptr<SheetRecorder> recorder = std::make_shared<SheetRecorder>();
    std::shared_ptr<FrameworkServices> previous;
};

TEST_F(SoundProblemsTest, EachProblemSaysWhatToDo) {
    using P = Synthesizer::Problem;
    // The advice is matched as a fragment, while the opening and the closing sentence have to be
    // the same for all three problems.
    const struct {
        P problem;
        const char* headline;
        const char* advice;
    } rows[] = {
        {P::NoLibrary, "No synthesizer", "package libfluidsynth3"},
        {P::NoSoundFont, "No sound set", "package fluid-soundfont-gm"},
        {P::NoAudioOutput, "No sound output", "PipeWire or PulseAudio"},
    };
    for (const auto& r : rows) {
        const auto m = SoundProblems::messageFor(r.problem);
        ASSERT_TRUE(m) << r.headline;
        EXPECT_EQ(m->headline, QString::fromUtf8(r.headline));
        EXPECT_TRUE(m->body.startsWith("Chords will play silently.")) << r.headline;
        EXPECT_TRUE(m->body.contains(QString::fromUtf8(r.advice))) << r.headline;
        EXPECT_TRUE(m->body.endsWith("then start Orvella again.")) << r.headline;
    }
    // No problem means no message, and the result tests as false.
    EXPECT_FALSE(SoundProblems::messageFor(P::None));
}

TEST_F(SoundProblemsTest, AMissingSoundFontIsToldOnceOnTheGuiThread) {
    const auto synth = withoutSoundFont();
    SoundProblems::watch(synth);
    // Loading ends in its own time, and the wait keeps the event loop running so the message can
    // reach this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->shown.isEmpty(); }, 10000));
    EXPECT_EQ(synth->problem(), Synthesizer::Problem::NoSoundFont);
    ASSERT_EQ(recorder->shown.size(), 1);
    EXPECT_TRUE(recorder->shown[0].startsWith("No sound set | "));

    // Another player finding the same problem says nothing more this run.
    const auto again = withoutSoundFont();
    SoundProblems::watch(again);
    // With the font missing the synthesizer never becomes ready, so having left the Loading state
    // counts as well. Checking the sheets before that would prove nothing.
    ASSERT_TRUE(again->waitUntilReady(10000) || again->state() != Synthesizer::State::Loading);
    QTest::qWait(100);
    EXPECT_EQ(recorder->shown.size(), 1);
}

TEST_F(SoundProblemsTest, ASynthesizerThatLoadedSaysNothing) {
    // This test needs a real SoundFont, so it is skipped, not failed, on a machine without one.
    const QStringList fonts = SoundFontFinder::find(SoundFontFinder::folders());
    if (fonts.isEmpty())
        GTEST_SKIP() << "no General MIDI SoundFont installed (Debian package fluid-soundfont-gm)";
    Synthesizer::Options options;
    options.output = Synthesizer::Output::Offline;
    options.soundFonts = {fonts.first()};
    const auto synth = std::make_shared<Synthesizer>(options);
    ASSERT_TRUE(synth->waitUntilReady(30000));
    // Asked after loading: answered at once.
    bool answered = false;
    // The callback has to run inside the call itself: the flag is checked on the next line, with
    // no event loop in between.
    synth->whenLoaded([&] { answered = true; });
    EXPECT_TRUE(answered);
    SoundProblems::watch(synth);
    // Leaves time for a message that should not come; an immediate check would miss a late one.
    QTest::qWait(100);
    EXPECT_EQ(synth->problem(), Synthesizer::Problem::None);
    EXPECT_TRUE(recorder->shown.isEmpty());
}

// The sound server goes away twice in one run: each loss is told, once, after it has lasted a
// while; the sound comes back by itself in between.
TEST_F(SoundProblemsTest, EveryLossOfTheSoundServerIsToldOnce) {
    if (SoundFontFinder::find(SoundFontFinder::folders()).isEmpty())
        GTEST_SKIP() << "no General MIDI SoundFont installed (fluid-soundfont-gm)";
    // The test starts a sound server of its own, so it can stop and restart it without touching
    // the one the desktop uses.
    testing_pulse::PulseServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no sound server for the test: " << why.toStdString();
    // Declared after the server, so it is destroyed before it.
    const testing_pulse::ClientsUse clients(server);
    Synthesizer::Options options;
    // Restricted to one driver, so the synthesizer cannot move to another output when the server
    // stops.
    options.drivers = {QStringLiteral("pulseaudio")};
    const auto synth = std::make_shared<Synthesizer>(options);
    ASSERT_TRUE(synth->waitUntilReady(60000));
    ASSERT_EQ(synth->problem(), Synthesizer::Problem::None) << synth->problemDetail().toStdString();
    SoundProblems::watch(synth);

    // A loss is told only after it has lasted a while, so the limit is a multiple of LostMs and
    // leaves slack for a slow machine.
    const int toldWithin = 3 * Synthesizer::LostMs;
    for (int loss = 1; loss <= 2; ++loss) {
        server.stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->shown.size() >= loss; }, toldWithin))
            << "loss " << loss << " was not told";
        EXPECT_TRUE(recorder->shown.last().startsWith("Sound output lost | ")) << loss;
        ASSERT_TRUE(server.start(&why)) << why.toStdString();
        // The sound has to be back before the next stop, or both outages would run together as a
        // single loss and the second message would never come.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return synth->problem() == Synthesizer::Problem::None; }, 10000));
    }
    // The loop only asks for at least one message per loss; after this pause the exact count also
    // rules out repeated ones.
    QTest::qWait(200);
    EXPECT_EQ(recorder->shown.size(), 2) << recorder->shown.join('\n').toStdString();
}

} // namespace
