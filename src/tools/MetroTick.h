#pragma once
// The metronome's click thread. Run(bpm) starts a thread that plays the catalogue's click at
// once and then on every beat of the tempo, sleeping to each beat's absolute moment (start +
// n × period), so that neither the click's own time nor a late wake-up moves later beats. A
// beat missed entirely (the thread could not run) is dropped rather than played late in a
// burst. A tempo of 0 or less never clicks; the thread sleeps until it is stopped.
//
// The tempo is handed over at the start; the only state shared with the thread afterwards is
// the stop flag.
#include "MetroClock.h"
#include <atomic>
#include <memory>
#include <thread>

class MetroTick {
public:
    // Null: the system's steady clock.
    explicit MetroTick(std::shared_ptr<MetroClock> clock = nullptr);
    // Stops the thread and waits for it.
    ~MetroTick();
    MetroTick(const MetroTick&) = delete;
    MetroTick& operator=(const MetroTick&) = delete;

    // Starts clicking at bpm beats per minute; an earlier run is stopped and joined first, so
    // there is never more than one click thread.
    void Run(double bpm);
    // Asks the thread to end; it wakes at once. Does not wait for it.
    void stop();
    // stop(), then waits until the thread has ended.
    void join();
    // Whether a thread was started and has not been joined.
    bool started() const { return myThread.joinable(); }

    // True asks the click loop to end.
    std::atomic<bool> stopped{false};

private:
    void loop(double bpm);

    std::shared_ptr<MetroClock> myClock;
    std::thread myThread;
};
