#pragma once
// The framework's timer: a period in milliseconds and a mode (off, one Action after the
// period, or an Action every period). By default it runs on a precise QTimer of the calling
// thread's event loop; a TimerClock can drive it instead (tests use a virtual clock).
#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class Timer;

// Drives timers in place of the event loop's clock.
class TimerClock {
public:
    virtual ~TimerClock() = default;
    // (Re)arms the timer: expire() after periodMs, and every periodMs after that when repeating.
    virtual void start(Timer& timer, int periodMs, bool repeating) = 0;
    virtual void stop(Timer& timer) = 0;
    // Milliseconds on this clock's own time line.
    virtual std::int64_t now() const = 0;
};

class Timer {
public:
    enum Modes { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    // A timer starts switched off with a period of 1000 ms; clock null means the event loop.
    explicit Timer(TimerClock* clock = nullptr);
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Period() const { return myPeriod; }
    // Periods below 1 ms count as 1 ms. A running timer starts its period anew.
    void setPeriod(int periodMs);

    int Mode() const { return myMode; }
    // Single or multiple (re)arms the timer from now; off stops it. Other values mean off.
    void setMode(int mode);

    // What Action does when a subclass does not override it.
    void setAction(std::function<void()> action) { myAction = std::move(action); }

    TimerClock* clock() const { return myClock; }
    // Milliseconds on the time line the timer runs by: its clock's, or the steady clock's.
    std::int64_t now() const;

    // Called by the clock when a period has passed. A single-shot timer is off again before
    // its Action runs, so the Action may re-arm it; the Action may also destroy the timer.
    void expire();

protected:
    virtual void Action();

private:
    void arm();

    TimerClock* myClock;
    std::unique_ptr<QTimer> myQTimer;
    std::shared_ptr<bool> myAlive;
    std::function<void()> myAction;
    int myPeriod = 1000;
    int myMode = ModeOff;
    bool myInTimeout = false;
};
