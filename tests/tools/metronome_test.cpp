// The metronome: when its thread places its clicks and on which samples (on a clock the test
// moves), how Play, Stop and closing start and end that thread and take back what is not yet
// heard, and the tempo field with its arrows.
#include "LittleArrows.h"
#include "ManualMetroClock.h"
#include "MetroTick.h"
#include "Synthesizer.h"
#include "ToolsFixture.h"
#include "metronome.h"
#include "support/DefaultLocale.h"
#include "support/FieldEntry.h"
#include "support/RecordingSchedule.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <mutex>

namespace {

constexpr std::int64_t kStart = 5'000'000;     // the clock does not start at zero
constexpr std::int64_t kStartSample = 240'000; // kStart at 48 kHz
constexpr std::int64_t kLead = 1'920;          // 40 ms of look-ahead

class MetronomeTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        clock->setNow(kStart);
        metronome::setClock(clock, schedule);
    }
    void TearDown() override {
        ToolsTest::TearDown();
        metronome::setClock(nullptr);
    }

    metronome* window() { return metronome::instance(); }

    // When each click was placed.
    std::vector<std::int64_t> clicks() {
        std::vector<std::int64_t> times;
        for (const auto& p : schedule->placed())
            times.push_back(p.at);
        return times;
    }

    // Presses Play with that tempo text and waits for the thread's first sleep.
    void play(const QString& bpm) {
        window()->EFBPM()->setText(bpm);
        ASSERT_EQ(window()->BtnPlay()->text(), QStringLiteral("Play"));
        QTest::mouseClick(window()->BtnPlay(), Qt::LeftButton);
        ASSERT_TRUE(clock->settle());
    }

    std::shared_ptr<ManualMetroClock> clock = std::make_shared<ManualMetroClock>();
    std::shared_ptr<RecordingSchedule> schedule =
        std::make_shared<RecordingSchedule>([c = clock] { return c->now(); }, kLead);
};

struct TempoCase {
    const char* name;
    const char* bpm;
    std::vector<std::int64_t> offsets; // of the first four clicks from Play, microseconds
};

class ClickTimes : public MetronomeTest, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(ClickTimes, FirstClickAtOnceThenOnEveryBeatWithoutDrift) {
    const TempoCase& c = GetParam();
    play(QLatin1String(c.bpm));
    std::vector<std::int64_t> expected{kStart};
    std::vector<std::int64_t> samples{kStartSample + kLead};
    ASSERT_EQ(clicks(), expected);
    for (std::size_t i = 1; i < c.offsets.size(); ++i) {
        // Placed one look-ahead before its beat: nothing a microsecond early, then at once.
        ASSERT_TRUE(clock->advanceTo(kStart + c.offsets[i] - 1));
        EXPECT_EQ(clicks(), expected) << i;
        ASSERT_TRUE(clock->advanceTo(kStart + c.offsets[i]));
        expected.push_back(kStart + c.offsets[i]);
        samples.push_back(kStartSample + kLead + std::llround(c.offsets[i] * 0.048));
        EXPECT_EQ(clicks(), expected) << i;
    }
    EXPECT_EQ(schedule->heard(), samples);
}

INSTANTIATE_TEST_SUITE_P(
    Tempos, ClickTimes,
    ::testing::Values(TempoCase{"At120", "120", {0, 500'000, 1'000'000, 1'500'000}},
                      TempoCase{"At60", "60", {0, 1'000'000, 2'000'000, 3'000'000}},
                      TempoCase{"At90", "90", {0, 666'667, 1'333'333, 2'000'000}},
                      TempoCase{"At1000", "1000", {0, 60'000, 120'000, 180'000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetronomeTest, TheClicksOwnTimeDoesNotDelayLaterBeats) {
    // Each click takes 3 ms to place.
    schedule->onPlace = [this] { clock->setNow(clock->now() + 3'000); };
    play(QStringLiteral("120"));
    for (std::int64_t beat = 1; beat <= 3; ++beat)
        ASSERT_TRUE(clock->advanceTo(kStart + beat * 500'000));
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{kStart, kStart + 500'000, kStart + 1'000'000,
                                                   kStart + 1'500'000}));
    EXPECT_EQ(schedule->heard(), (std::vector<std::int64_t>{241'920, 265'920, 289'920, 313'920}));
}

TEST_F(MetronomeTest, MissedBeatsAreDroppedNotPlayedInABurst) {
    play(QStringLiteral("120"));
    // The thread could not run for 1.7 s: one click when it can, then back on the beat grid.
    ASSERT_TRUE(clock->advanceTo(kStart + 1'700'000));
    ASSERT_TRUE(clock->advanceTo(kStart + 2'000'000));
    EXPECT_EQ(clicks(),
              (std::vector<std::int64_t>{kStart, kStart + 1'700'000, kStart + 2'000'000}));
    // The late one keeps its beat's sample (it sounds as soon as it can); the grid goes on.
    EXPECT_EQ(schedule->heard(), (std::vector<std::int64_t>{241'920, 265'920, 337'920}));
}

TEST_F(MetronomeTest, EveryClickIsTheCataloguesClick) {
    play(QStringLiteral("120"));
    ASSERT_TRUE(clock->advanceTo(kStart + 500'000));
    const auto click = Catalogue::click();
    const auto placed = schedule->placed();
    ASSERT_EQ(placed.size(), 2u);
    for (const auto& p : placed) {
        EXPECT_EQ(p.channel, Synthesizer::PercussionChannel);
        EXPECT_EQ(p.note, click->note());
        EXPECT_EQ(p.velocity, click->velocity());
        EXPECT_EQ(p.owner, window()->mt());
    }
}

class NoTempo : public MetronomeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoTempo, NeverClicksNeverSpinsAndStopStillEndsIt) {
    play(QLatin1String(GetParam()));
    const int sleeps = clock->sleeps();
    ASSERT_TRUE(clock->advanceTo(kStart + 3'600'000'000)); // an hour
    EXPECT_TRUE(clicks().empty());
    EXPECT_EQ(clock->sleeps(), sleeps) << "the thread woke up with nothing to do";
    QTest::mouseClick(window()->BtnPlay(), Qt::LeftButton);
    window()->mt()->join();
    EXPECT_EQ(clock->sleepers(), 0);
    EXPECT_TRUE(clicks().empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, NoTempo, ::testing::Values("0", "000", ""), [](const auto& info) {
    return std::string(*info.param ? info.param : "empty") + "_";
});

TEST_F(MetronomeTest, StopThenPlayRunsOneThreadAtTheNewTempo) {
    play(QStringLiteral("120"));
    ASSERT_TRUE(clock->advanceTo(kStart + 500'000));
    QTest::mouseClick(window()->BtnPlay(), Qt::LeftButton); // Stop
    EXPECT_EQ(window()->BtnPlay()->text(), QStringLiteral("Play"));
    play(QStringLiteral("60"));
    EXPECT_EQ(clock->sleepers(), 1);
    ASSERT_TRUE(clock->advanceTo(kStart + 1'000'000));
    ASSERT_TRUE(clock->advanceTo(kStart + 1'500'000));
    // 120 until Stop, a fresh first click at Play, then only the new run's beat.
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{kStart, kStart + 500'000, kStart + 500'000,
                                                   kStart + 1'500'000}));
    // The old run's second click, placed but not yet heard at Stop, was taken back.
    EXPECT_EQ(schedule->heard(), (std::vector<std::int64_t>{241'920, 265'920, 313'920}));
    EXPECT_TRUE(schedule->placed()[1].cancelled);
}

TEST_F(MetronomeTest, StopTakesBackOnlyWhatIsNotYetHeard) {
    play(QStringLiteral("120"));
    ASSERT_TRUE(clock->advanceTo(kStart + 500'000)); // the second click is placed, 40 ms ahead
    ASSERT_TRUE(clock->advanceTo(kStart + 520'000));
    QTest::mouseClick(window()->BtnPlay(), Qt::LeftButton); // Stop, before it is heard
    window()->mt()->join();
    clock->setNow(kStart + 3'000'000);
    EXPECT_EQ(schedule->heard(), std::vector<std::int64_t>{241'920});
    EXPECT_EQ(clicks().size(), 2u);
}

TEST_F(MetronomeTest, ATempoWrittenWhilePlayingCountsFromTheNextPlay) {
    play(QStringLiteral("120"));
    window()->EFBPM()->setText(QStringLiteral("60")); // as the tempo finder's Use does
    ASSERT_TRUE(clock->advanceTo(kStart + 500'000));
    EXPECT_EQ(clicks().size(), 2u);
}

TEST_F(MetronomeTest, ClosingWhilePlayingEndsTheThread) {
    play(QStringLiteral("120"));
    window()->close();
    EXPECT_EQ(clock->sleepers(), 0) << "closing waits for the thread";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(metronome::existing(), nullptr);
    clock->setNow(kStart + 5'000'000);
    EXPECT_EQ(clicks().size(), 1u);
    EXPECT_TRUE(schedule->heard().empty()) << "the first click, 40 ms ahead, was taken back";
    // A new window starts afresh.
    EXPECT_EQ(window()->EFBPM()->text(), QStringLiteral("120"));
    EXPECT_EQ(window()->BtnPlay()->text(), QStringLiteral("Play"));
}

TEST_F(MetronomeTest, PlayLocksTheTempoAndStopReleasesIt) {
    metronome* w = window();
    play(QStringLiteral("100"));
    EXPECT_EQ(w->BtnPlay()->text(), QStringLiteral("Stop"));
    EXPECT_FALSE(w->EFBPM()->isEnabled());
    EXPECT_FALSE(w->arrows()->isEnabled());
    EXPECT_TRUE(w->mt()->started());
    QTest::mouseClick(w->BtnPlay(), Qt::LeftButton);
    EXPECT_EQ(w->BtnPlay()->text(), QStringLiteral("Play"));
    EXPECT_TRUE(w->EFBPM()->isEnabled());
    EXPECT_TRUE(w->arrows()->isEnabled());
}

struct ArrowCase {
    const char* before;
    bool up;
    const char* after;
    int beeps;
};

TEST_F(MetronomeTest, ArrowsStepTheTempo) {
    const ArrowCase cases[] = {{"120", true, "121", 0}, {"999", true, "1000", 0},
                               {"", true, "1", 0},      {"1", false, "0", 0},
                               {"0", false, "0", 1},    {"000", false, "000", 1},
                               {"120", false, "119", 0}};
    metronome* w = window();
    for (const ArrowCase& c : cases) {
        beeps = 0;
        w->EFBPM()->setText(QLatin1String(c.before));
        // Through the control: the upper half steps up, the lower half down.
        QTest::mouseClick(w->arrows(), Qt::LeftButton, {}, QPoint(6, c.up ? 4 : 19));
        EXPECT_EQ(w->EFBPM()->text(), QLatin1String(c.after)) << c.before;
        EXPECT_EQ(beeps, c.beeps) << c.before;
    }
}

// Three digits are typed; a decimal sign typed or pasted after them never joins the digits
// around it: the tempo is the whole number before it, shown when editing ends and played,
// whatever the locale.
class TempoTypedInTheMetronome : public MetronomeTest,
                                 public ::testing::WithParamInterface<TestLocale> {};

TEST_P(TempoTypedInTheMetronome, IsTheWholeNumberBeforeADecimalSign) {
    const DefaultLocale locale(GetParam().locale());
    const Entry typed = Entry::Typed, pasted = Entry::Pasted;
    struct Case {
        const char* text;
        Entry how;
        const char* shown;
    } cases[] = {
        {"90.5", typed, "90"},   {"90,5", typed, "90"},  {"1a-2.34", typed, "12"},
        {"1234", typed, "123"},  {"90,5", pasted, "90"}, {"120.75", pasted, "120"},
        {"1234", pasted, "120"}, {"abc", pasted, "120"}, // refused: the field keeps what it had
    };
    QLineEdit* field = window()->EFBPM();
    for (const Case& c : cases) {
        SCOPED_TRACE(describeEntry(c.text, c.how));
        enterText(field, c.text, c.how);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->text(), QLatin1String(c.shown));
    }
}

TEST_P(TempoTypedInTheMetronome, PlayWhileEditingPlaysTheWholeNumber) {
    const DefaultLocale locale(GetParam().locale());
    enterText(window()->EFBPM(), "90,5", Entry::Typed);
    QTest::mouseClick(window()->BtnPlay(), Qt::LeftButton);
    ASSERT_TRUE(clock->settle());
    // 90 bpm: a beat every 666'667 µs; 90.5 would give 662'983, 905 a tenth of that.
    ASSERT_TRUE(clock->advanceTo(kStart + 666'666));
    EXPECT_EQ(clicks().size(), 1u);
    ASSERT_TRUE(clock->advanceTo(kStart + 666'667));
    EXPECT_EQ(clicks().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Locales, TempoTypedInTheMetronome, ::testing::ValuesIn(kTestLocales),
                         testLocaleName);

TEST_F(MetronomeTest, WindowLayout) {
    metronome* w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Metronome"));
    EXPECT_EQ(QSize(w->Width(), w->Height()), QSize(236, 63));
    struct Bounds {
        const char* name;
        QRect rect;
    };
    for (const Bounds& b :
         {Bounds{"StaticText1", {20, 21, 33, 20}}, Bounds{"EFBPM", {51, 20, 65, 23}},
          Bounds{"BtnPlay", {143, 20, 66, 20}}, Bounds{"arrows", {118, 20, 13, 23}}}) {
        auto* c = w->content()->findChild<QWidget*>(QLatin1String(b.name));
        ASSERT_NE(c, nullptr) << b.name;
        EXPECT_EQ(c->geometry(), b.rect) << b.name;
    }
}

// Long runs straight on the thread: every click lies within half a sample of start + n × the
// exact period (no rounded step adds up), each is placed once, one look-ahead before its
// sample, and every interval is the period rounded down or up.
TEST(MetroTickGrid, TenThousandClicksWithoutDrift) {
    Catalogue::setPercussionOutput(nullptr);
    for (const std::int64_t bpm : {7, 97, 133, 999}) {
        auto clock = std::make_shared<ManualMetroClock>();
        clock->setNow(kStart);
        auto schedule =
            std::make_shared<RecordingSchedule>([clock] { return clock->now(); }, kLead);
        MetroTick tick(clock, schedule);
        tick.Run(double(bpm));
        ASSERT_TRUE(clock->settle());
        constexpr std::int64_t clicks = 10'000;
        // Samples per beat are 2'880'000 / bpm; the beat's ideal moment is n × 60 s / bpm.
        for (std::int64_t n = 1; n < clicks; ++n) {
            const std::int64_t ideal = kStart + n * 60'000'000 / bpm;
            ASSERT_TRUE(clock->advanceTo(ideal + 20)) << bpm << " " << n;
            ASSERT_EQ(schedule->placed().size(), std::size_t(n + 1)) << bpm << " " << n;
        }
        tick.join();
        const auto placed = schedule->placed();
        const std::int64_t start = placed[0].sample;
        EXPECT_EQ(start, kStartSample + kLead) << bpm;
        const std::int64_t low = 2'880'000 / bpm, high = (2'880'000 + bpm - 1) / bpm;
        for (std::int64_t n = 0; n < clicks; ++n) {
            const auto& p = placed[n];
            ASSERT_LE(std::abs(bpm * (p.sample - start) - n * 2'880'000), bpm / 2 + 1)
                << bpm << " bpm, click " << n;
            const std::int64_t ahead = schedule->renderTime(p.sample) - p.at;
            ASSERT_LE(ahead, 40'000) << bpm << " " << n;
            ASSERT_GE(ahead, 40'000 - 40) << bpm << " " << n;
            if (n > 0) {
                const std::int64_t interval = p.sample - placed[n - 1].sample;
                ASSERT_TRUE(interval == low || interval == high) << bpm << " " << n;
            }
        }
    }
}

// The thread on the real clock, without a window: a stop wakes it at once, whatever the tempo.
TEST(MetroTickThread, StopWakesASleepingThreadAtOnce) {
    Catalogue::setPercussionOutput([](int, int) {});
    for (double bpm : {0.0, 1.0, 120.0}) {
        MetroTick tick;
        tick.Run(bpm);
        tick.join(); // would hang for a minute at 1 bpm, forever at 0, if the sleep ignored stop
        EXPECT_FALSE(tick.started()) << bpm;
    }
    Catalogue::setPercussionOutput(nullptr);
}

} // namespace
