// The timer's modes on the event loop and on the virtual clock.
#include "Timer.h"
#include "VirtualClock.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the event loop for a while.
void runEventLoop(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Timers on the event loop fire only while events are processed, so the wait keeps pumping
    // them, in slices of about 5 ms, instead of sleeping.
    while (elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(TimerOnEventLoop, ModesOffSingleAndMultiple) {
    struct Case {
        int mode;
        // At a 10 ms period, 150 ms has room for about 15 firings; the range 4 to 40 leaves slack
        // for a loaded machine, while off and single must match exactly.
        int minFirings, maxFirings;
    } cases[] = {{Timer::ModeOff, 0, 0}, {Timer::ModeSingle, 1, 1}, {Timer::ModeMultiple, 4, 40}};
    for (const Case& c : cases) {
        Timer timer;
        int firings = 0;
        timer.setAction([&] { ++firings; });
        timer.setPeriod(10);
        timer.setMode(c.mode);
        runEventLoop(150);
        EXPECT_GE(firings, c.minFirings) << "mode " << c.mode;
        EXPECT_LE(firings, c.maxFirings) << "mode " << c.mode;
        // A single shot reads as ModeOff once it has fired; only the repeating timer keeps its
        // mode.
        EXPECT_EQ(timer.Mode(),
                  c.mode == Timer::ModeMultiple ? Timer::ModeMultiple : Timer::ModeOff);
    }
}

TEST(TimerOnEventLoop, SwitchedOffInItsActionStopsRepeating) {
    Timer timer;
    int firings = 0;
    timer.setAction([&] {
        // The second firing switches the timer off from inside its own callback; at 5 ms a timer
        // still running would fire many more times in the 100 ms.
        if (++firings == 2)
            timer.setMode(Timer::ModeOff);
    });
    timer.setPeriod(5);
    timer.setMode(Timer::ModeMultiple);
    runEventLoop(100);
    EXPECT_EQ(firings, 2);
}

TEST(TimerOnEventLoop, MayBeDestroyedByItsOwnAction) {
    auto timer = std::make_unique<Timer>();
    int firings = 0;
    // The reset destroys the timer while its action is still running, so nothing may touch the
    // timer or the action's captures afterwards.
    timer->setAction([&] {
        ++firings;
        timer.reset();
    });
    timer->setPeriod(5);
    timer->setMode(Timer::ModeMultiple);
    runEventLoop(60);
    EXPECT_EQ(firings, 1);
    EXPECT_EQ(timer, nullptr);
}

class TimerOnVirtualClock : public ::testing::Test {
protected:
    VirtualClock clock;
    std::vector<long long> firedAt;
    std::unique_ptr<Timer> make(int period, int mode) {
        auto t = std::make_unique<Timer>(&clock);
        // Firings are recorded in virtual time, so the tests can compare exact milliseconds.
        t->setAction([this] { firedAt.push_back(clock.now()); });
        t->setPeriod(period);
        t->setMode(mode);
        return t;
    }
};

TEST_F(TimerOnVirtualClock, StartsOffAndMultipleRepeatsAtItsPeriod) {
    Timer idle(&clock);
    EXPECT_EQ(idle.Mode(), Timer::ModeOff);
    auto t = make(250, Timer::ModeMultiple);
    clock.advance(1000);
    EXPECT_EQ(firedAt, (std::vector<long long>{250, 500, 750, 1000}));
}

TEST_F(TimerOnVirtualClock, RearmingRestartsThePeriod) {
    // Due first at 300, then at 200 + 300 = 500, and finally at 450 + 100 = 550, the only firing
    // expected.
    auto t = make(300, Timer::ModeSingle);
    clock.advanceTo(200);
    t->setMode(Timer::ModeSingle); // counts from 200 now
    clock.advanceTo(450);
    t->setPeriod(100); // a running timer starts the new period from 450
    clock.advance(1000);
    EXPECT_EQ(firedAt, (std::vector<long long>{550}));
}

TEST_F(TimerOnVirtualClock, PeriodsBelowOneMillisecondCountAsOne) {
    auto t = make(0, Timer::ModeMultiple);
    EXPECT_EQ(t->Period(), 1);
    clock.advance(3);
    EXPECT_EQ(firedAt, (std::vector<long long>{1, 2, 3}));
}

TEST_F(TimerOnVirtualClock, DestroyedTimerNeverFires) {
    auto t = make(100, Timer::ModeMultiple);
    // Stopping at 150, between the firings due at 100 and 200, leaves a repeat pending for the
    // destructor to withdraw from the clock.
    clock.advance(150);
    t.reset();
    EXPECT_EQ(clock.pending(), 0);
    clock.advance(1000);
    EXPECT_EQ(firedAt, (std::vector<long long>{100}));
}

} // namespace
