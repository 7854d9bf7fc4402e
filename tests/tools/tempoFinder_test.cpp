// The tempo finder: the readings that taps at given ticks give, Reset, and handing the tempo
// to the metronome.
#include "ToolsFixture.h"
#include "metronome.h"
#include "tempoFinder.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the tempo finder with a clock of the test's own, so the readings follow from the tick
// numbers and not from how fast the test runs. SetUp puts ticks behind the window's clock, tapAt
// sets it and clicks, and the tests compare the text shown. The clock hook is static and its
// lambda captures this fixture, so TearDown has to take it out before the fixture is gone.
class TempoFinderTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        tempoFinder::setTickSource([this] {
            ++reads;
            return ticks;
        });
    }
    void TearDown() override {
        ToolsTest::TearDown();
        tempoFinder::setTickSource(nullptr);
    }

    tempoFinder* window() { return tempoFinder::instance(); }

    // Taps at each tick, through the button; the readings shown after each tap.
    QStringList tapAt(const std::vector<std::int64_t>& at) {
        QStringList shown;
        for (std::int64_t t : at) {
            // The click is handled inside mouseClick and reads the clock there, so the tick must
            // be set first; the text is already the new one when the call returns.
            ticks = t;
            QTest::mouseClick(window()->tap(), Qt::LeftButton);
            shown << window()->ft()->text();
        }
        return shown;
    }

    std::int64_t ticks = 1000;
    int reads = 0;
};

struct TapCase {
    const char* name;
    std::vector<std::int64_t> taps;
    QStringList shown;
};

class TapReadings : public TempoFinderTest, public ::testing::WithParamInterface<TapCase> {};

// The expected texts fit this sum: the intervals are added to -1, 3600 times their count is
// divided by that and cut to a whole number, and the mean with the previous estimate is rounded.
// For Irregular, 3600/29 gives 124, 7200/49 gives 146 and 10800/99 gives 109, so 135 is shown and
// then 127.5 as 128.
TEST_P(TapReadings, ShowTheMeanOfTheEstimatesBeforeAndAfterEachTap) {
    const TapCase& c = GetParam();
    EXPECT_EQ(tapAt(c.taps), c.shown);
    // A second reading within one tap could already fall in a later tick.
    EXPECT_EQ(reads, int(c.taps.size())) << "one clock reading per tap";
}

INSTANTIATE_TEST_SUITE_P(
    Taps, TapReadings,
    ::testing::Values(
        // 30 ticks apart is 120 bpm; the sum starts one tick low, so it converges from above.
        TapCase{"Regular",
                {100, 130, 160, 190, 220, 250, 280},
                {"0", "124", "123", "122", "121", "121", "120"}},
        TapCase{"Irregular", {100, 130, 150, 200}, {"0", "124", "135", "128"}},
        TapCase{"Slow", {0, 120, 240}, {"0", "30", "30"}},
        // The fastest the clock can tell; never a division by zero.
        TapCase{"OneTickApart", {500, 501, 502}, {"0", "3600", "3600"}},
        // A second tap within the same tick is the same tap.
        TapCase{"TwoTapsInOneTick", {500, 500, 530, 530, 560}, {"0", "0", "124", "124", "123"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TempoFinderTest, APauseStaysInTheSumUntilReset) {
    const QStringList steady = tapAt({0, 30, 60, 90, 120});
    ASSERT_EQ(steady.last(), QStringLiteral("121"));
    // The gap of 300 ticks makes the sum 419 over five intervals, an estimate of 42, whose mean
    // with the 121 before it is 82. Further steady taps pull the reading back up slowly.
    const QStringList after = tapAt({420, 450, 480, 510});
    EXPECT_EQ(after, (QStringList{"82", "45", "50", "54"}));
    QTest::mouseClick(window()->reset(), Qt::LeftButton);
    EXPECT_EQ(tapAt({600, 630, 660}), (QStringList{"0", "124", "123"}));
}

TEST_F(TempoFinderTest, UseIsEnabledFromTheFirstIntervalUntilReset) {
    tempoFinder* w = window();
    EXPECT_EQ(w->ft()->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->ub()->isEnabled());
    tapAt({10});
    EXPECT_FALSE(w->ub()->isEnabled()) << "one tap has no interval";
    tapAt({40});
    EXPECT_TRUE(w->ub()->isEnabled());
    QTest::mouseClick(w->reset(), Qt::LeftButton);
    EXPECT_EQ(w->ft()->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->ub()->isEnabled());
    // -1 marks that there is no tap yet. 0 could not, because it is a tick that a tap may have, as
    // in the Slow case.
    EXPECT_EQ(w->lastclick, -1.0);
    EXPECT_EQ(w->totaldiff, -1);
    EXPECT_EQ(w->divisor, 0.0);
    // After Reset the next tap again only stores its time.
    EXPECT_EQ(tapAt({1000}), QStringList{"0"});
    EXPECT_FALSE(w->ub()->isEnabled());
}

TEST_F(TempoFinderTest, ReturnPressesTap) {
    tempoFinder* w = window();
    for (std::int64_t t : {0, 30}) {
        ticks = t;
        QTest::keyClick(w, Qt::Key_Return);
    }
    EXPECT_EQ(w->ft()->text(), QStringLiteral("124"));
}

TEST_F(TempoFinderTest, UseOpensTheMetronomeWithTheShownTempo) {
    // A metronome left over from before would otherwise pass for the one that the click opens.
    ASSERT_EQ(metronome::existing(), nullptr);
    tapAt({0, 30, 60});
    QTest::mouseClick(window()->ub(), Qt::LeftButton);
    metronome* m = metronome::existing();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->EFBPM()->text(), QStringLiteral("123"));
    // With it open, the same window takes the new tempo.
    tapAt({300, 330});
    QTest::mouseClick(window()->ub(), Qt::LeftButton);
    EXPECT_EQ(metronome::existing(), m);
    // There was no Reset, so the gap of 240 ticks counts too and the reading drops from 123 to 40.
    // A metronome that kept its first tempo would fail here.
    EXPECT_EQ(m->EFBPM()->text(), window()->ft()->text());
}

TEST_F(TempoFinderTest, WindowLayout) {
    tempoFinder* w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tempo Finder"));
    EXPECT_EQ(QSize(w->Width(), w->Height()), QSize(248, 193));
    struct Bounds {
        const char* name;
        QRect rect;
    };
    for (const Bounds& b :
         {Bounds{"StaticText1", {21, 43, 206, 40}}, Bounds{"ft", {20, 109, 50, 27}},
          Bounds{"StaticText3", {73, 119, 34, 21}}, Bounds{"GroupBox2", {15, 99, 99, 50}},
          Bounds{"PushButton1", {134, 99, 99, 50}}, Bounds{"PushButton2", {15, 161, 99, 21}},
          Bounds{"ub", {134, 161, 99, 21}}, Bounds{"StaticText2", {21, 10, 100, 20}}}) {
        auto* c = w->content()->findChild<QWidget*>(QLatin1String(b.name));
        ASSERT_NE(c, nullptr) << b.name;
        EXPECT_EQ(c->geometry(), b.rect) << b.name;
    }
}

} // namespace
