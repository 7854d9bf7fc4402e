// The metronome: when its thread clicks (on a clock the test moves), how Play, Stop and closing
// start and end that thread, and the tempo field with its arrows.
#include "LittleArrows.h"
#include "ManualMetroClock.h"
#include "MetroTick.h"
#include "ToolsFixture.h"
#include "metronome.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <mutex>

namespace {

constexpr std::int64_t kStart = 5'000'000; // the clock does not start at zero

class MetronomeTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        clock->setNow(kStart);
        metronome::setClock(clock);
        Catalogue::setPercussionOutput([this](int note, int velocity) {
            std::lock_guard lock(clicksMutex);
            clickTimes.push_back(clock->now());
            clickNotes.push_back(note * 1000 + velocity);
        });
    }
    void TearDown() override {
        ToolsTest::TearDown();
        metronome::setClock(nullptr);
    }

    metronome* window() { return metronome::instance(); }

    std::vector<std::int64_t> clicks() {
        std::lock_guard lock(clicksMutex);
        return clickTimes;
    }

    // Presses Play with that tempo text and waits for the thread's first sleep.
    void play(const QString& bpm) {
        window()->EFBPM()->setText(bpm);
        ASSERT_EQ(window()->BtnPlay()->text(), QStringLiteral("Play"));
        QTest::mouseClick(window()->BtnPlay(), Qt::LeftButton);
        ASSERT_TRUE(clock->settle());
    }

    std::shared_ptr<ManualMetroClock> clock = std::make_shared<ManualMetroClock>();
    std::mutex clicksMutex;
    std::vector<std::int64_t> clickTimes;
    std::vector<int> clickNotes;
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
    ASSERT_EQ(clicks(), expected);
    for (std::size_t i = 1; i < c.offsets.size(); ++i) {
        // Nothing a microsecond early, the click on the beat itself.
        ASSERT_TRUE(clock->advanceTo(kStart + c.offsets[i] - 1));
        EXPECT_EQ(clicks(), expected) << i;
        ASSERT_TRUE(clock->advanceTo(kStart + c.offsets[i]));
        expected.push_back(kStart + c.offsets[i]);
        EXPECT_EQ(clicks(), expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tempos, ClickTimes,
    ::testing::Values(TempoCase{"At120", "120", {0, 500'000, 1'000'000, 1'500'000}},
                      TempoCase{"At60", "60", {0, 1'000'000, 2'000'000, 3'000'000}},
                      TempoCase{"At90", "90", {0, 666'667, 1'333'333, 2'000'000}},
                      TempoCase{"At1000", "1000", {0, 60'000, 120'000, 180'000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetronomeTest, TheClicksOwnTimeDoesNotDelayLaterBeats) {
    // Each click takes 3 ms to play.
    Catalogue::setPercussionOutput([this](int, int) {
        {
            std::lock_guard lock(clicksMutex);
            clickTimes.push_back(clock->now());
        }
        clock->setNow(clock->now() + 3'000);
    });
    play(QStringLiteral("120"));
    for (std::int64_t beat = 1; beat <= 3; ++beat)
        ASSERT_TRUE(clock->advanceTo(kStart + beat * 500'000));
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{kStart, kStart + 500'000, kStart + 1'000'000,
                                                   kStart + 1'500'000}));
}

TEST_F(MetronomeTest, MissedBeatsAreDroppedNotPlayedInABurst) {
    play(QStringLiteral("120"));
    // The thread could not run for 1.7 s: one click when it can, then back on the beat grid.
    ASSERT_TRUE(clock->advanceTo(kStart + 1'700'000));
    ASSERT_TRUE(clock->advanceTo(kStart + 2'000'000));
    EXPECT_EQ(clicks(),
              (std::vector<std::int64_t>{kStart, kStart + 1'700'000, kStart + 2'000'000}));
}

TEST_F(MetronomeTest, EveryClickIsTheCataloguesClick) {
    play(QStringLiteral("120"));
    ASSERT_TRUE(clock->advanceTo(kStart + 500'000));
    const auto click = Catalogue::click();
    std::lock_guard lock(clicksMutex);
    ASSERT_EQ(clickNotes.size(), 2u);
    for (int n : clickNotes)
        EXPECT_EQ(n, click->note() * 1000 + click->velocity());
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

TEST_F(MetronomeTest, OnlyThreeDigitsCanBeTyped) {
    QLineEdit* field = window()->EFBPM();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("1a-2.34"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
}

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
