#pragma once
// The metronome's click thread. Run(bpm) starts a thread that plays the catalogue's click at
// once and then on every beat of the tempo. The beats are samples of the synthesizer's clock,
// start + n × period counted from the start, so that nothing drifts however long it runs; the
// thread sleeps to the moment one look-ahead before each beat is rendered and places the click
// on its sample, so that neither the click's own time, a late wake-up nor the output's period
// moves it. A beat missed entirely (the thread could not run) is dropped rather than played
// late in a burst. A tempo of 0 or less never clicks; the thread sleeps until it is stopped.
// Stopping takes back the clicks placed and not yet heard.
//
// The tempo is handed over at the start; the only state shared with the thread afterwards is
// the stop flag.
#include "MetroClock.h"
#include <atomic>
#include <memory>
#include <thread>

class SoundSchedule;

class MetroTick {
public:
    // Null clock: the system's steady clock. Null schedule: the catalogue's percussion schedule
    // as it is at each Run. The schedule's render times are on the clock's time line.
    explicit MetroTick(std::shared_ptr<MetroClock> clock = nullptr,
                       std::shared_ptr<SoundSchedule> schedule = nullptr);
    // Stops the thread and waits for it.
    ~MetroTick();
    MetroTick(const MetroTick&) = delete;
    MetroTick& operator=(const MetroTick&) = delete;

    // Starts clicking at bpm beats per minute; an earlier run is stopped and joined first, so
    // there is never more than one click thread.
    void Run(double bpm);
    // Asks the thread to end; it wakes at once, and the clicks not yet heard are taken back.
    // Does not wait for it.
    void stop();
    // stop(), then waits until the thread has ended.
    void join();
    // Whether a thread was started and has not been joined.
    bool started() const { return myThread.joinable(); }

    // True asks the click loop to end.
    std::atomic<bool> stopped{false};

private:
    void loop(double bpm, const std::shared_ptr<SoundSchedule>& schedule);

    std::shared_ptr<MetroClock> myClock;
    std::shared_ptr<SoundSchedule> myFixedSchedule;
    std::shared_ptr<SoundSchedule> mySchedule; // of the current run
    std::thread myThread;
};
