#include "MetroTick.h"
#include "Catalogue.h"
#include "Synthesizer.h"
#include <algorithm>
#include <cmath>
#ifdef __linux__
#include <sys/prctl.h>
#endif

MetroTick::MetroTick(std::shared_ptr<MetroClock> clock, std::shared_ptr<SoundSchedule> schedule)
    : myClock(clock ? std::move(clock) : std::make_shared<SteadyMetroClock>()),
      myFixedSchedule(std::move(schedule)) {}

MetroTick::~MetroTick() {
    join();
}

void MetroTick::Run(double bpm) {
    join();
    stopped.store(false, std::memory_order_release);
    // The click's sound and its way out are made here, on the caller's thread, before the first
    // beat is due.
    const std::shared_ptr<Catalogue::Sound> click = Catalogue::click();
    mySchedule = myFixedSchedule ? myFixedSchedule : Catalogue::percussionSchedule();
    mySchedule->prepareSound(Synthesizer::PercussionChannel, click->note(), click->velocity());
    myThread = std::thread([this, bpm, schedule = mySchedule] { loop(bpm, schedule); });
}

void MetroTick::stop() {
    stopped.store(true, std::memory_order_release);
    myClock->wake();
    if (mySchedule)
        mySchedule->cancel(this);
}

void MetroTick::join() {
    stop();
    if (myThread.joinable())
        myThread.join();
}

void MetroTick::loop(double bpm, const std::shared_ptr<SoundSchedule>& schedule) {
#ifdef __linux__
    // The kernel may otherwise let a timed wait run up to 50 µs late, which is audible jitter.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // No real-time priority: each click is placed a look-ahead before its sample, so a wake-up
    // a busy machine delays by milliseconds is still in time, and the render thread alone needs
    // the head start.
#endif
    const auto isStopped = [this] { return stopped.load(std::memory_order_acquire); };
    if (!(bpm > 0)) {
        while (!isStopped())
            myClock->sleepUntil(MetroClock::Forever, stopped);
        return;
    }
    const std::shared_ptr<Catalogue::Sound> sound = Catalogue::click();
    SoundSchedule& out = *schedule;
    const double period = 60.0 * out.sampleRate() / bpm; // in samples
    const std::int64_t ahead = out.lookAheadSamples();
    // The first click is placed at once, one look-ahead ahead like every later one.
    const std::int64_t start = out.nextSample() + ahead;
    std::int64_t beat = 0;
    while (!isStopped()) {
        const std::int64_t sample = start + std::llround(double(beat) * period);
        const std::int64_t due = out.renderTime(sample - ahead);
        if (myClock->now() < due) {
            myClock->sleepUntil(due, stopped);
            continue;
        }
        out.scheduleNote(this, sample, Synthesizer::PercussionChannel, sound->note(),
                         sound->velocity());
        // Beats whose moment to be placed has passed while this one was late are dropped.
        const double placed = double(out.nextSample() + ahead - start);
        beat = std::max(beat + 1, std::int64_t(std::floor(placed / period)) + 1);
    }
    // A click placed while stop() was taking the others back.
    out.cancel(this);
}
