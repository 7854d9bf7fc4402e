/*
 * Arms either the given TimerClock or a QTimer made on first use; both report back through
 * expire(), which calls Action(). Since an Action may destroy the timer, myInTimeout and myAlive
 * carry that news across the call.
 */
#include "Timer.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

Timer::Timer(TimerClock* clock) : myClock(clock), myAlive(std::make_shared<bool>(true)) {}

Timer::~Timer() {
    *myAlive = false;
    if (myClock)
        myClock->stop(*this);
    if (myQTimer) {
        myQTimer->stop();
        // Needed for the deferred delete below: until the QTimer is gone, its signal must not
        // reach a lambda whose timer no longer exists.
        myQTimer->disconnect();
        // A timer destroyed by its own Action is still inside the QTimer's signal.
        if (myInTimeout)
            myQTimer.release()->deleteLater();
    }
}

std::int64_t Timer::now() const {
    if (myClock)
        return myClock->now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Timer::setPeriod(int periodMs) {
    myPeriod = std::max(periodMs, 1);
    if (myMode != ModeOff)
        arm();
}

void Timer::setMode(int mode) {
    myMode = (mode == ModeSingle || mode == ModeMultiple) ? mode : ModeOff;
    if (myMode != ModeOff) {
        arm();
    } else if (myClock) {
        myClock->stop(*this);
    } else if (myQTimer) {
        myQTimer->stop();
    }
}

void Timer::arm() {
    const bool repeating = myMode == ModeMultiple;
    if (myClock) {
        myClock->start(*this, myPeriod, repeating);
        return;
    }
    if (!myQTimer) {
        myQTimer = std::make_unique<QTimer>();
        myQTimer->setTimerType(Qt::PreciseTimer);
        // alive is a copy of the shared pointer, so the flag can still be read when expire() has
        // destroyed this timer; myInTimeout is then left alone.
        QObject::connect(myQTimer.get(), &QTimer::timeout, [this, alive = myAlive] {
            myInTimeout = true;
            expire();
            if (*alive)
                myInTimeout = false;
        });
    }
    myQTimer->setSingleShot(!repeating);
    myQTimer->start(myPeriod);
}

void Timer::expire() {
    if (myMode == ModeOff)
        return;
    if (myMode == ModeSingle)
        myMode = ModeOff;
    Action();
}

void Timer::Action() {
    if (myAction)
        myAction();
}
