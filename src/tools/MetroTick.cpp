#include "MetroTick.h"
#include "Catalogue.h"
#include <algorithm>
#include <cmath>
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#endif

MetroTick::MetroTick(std::shared_ptr<MetroClock> clock)
    : myClock(clock ? std::move(clock) : std::make_shared<SteadyMetroClock>()) {}

MetroTick::~MetroTick() {
    join();
}

void MetroTick::Run(double bpm) {
    join();
    stopped.store(false, std::memory_order_release);
    // The click's sound is made here, on the caller's thread, before the first beat is due.
    Catalogue::click();
    myThread = std::thread([this, bpm] { loop(bpm); });
}

void MetroTick::stop() {
    stopped.store(true, std::memory_order_release);
    myClock->wake();
}

void MetroTick::join() {
    stop();
    if (myThread.joinable())
        myThread.join();
}

void MetroTick::loop(double bpm) {
#ifdef __linux__
    // The kernel may otherwise let a timed wait run up to 50 µs late, which is audible jitter.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // Where the user may, the click is woken ahead of ordinary work (a busy machine would
    // otherwise delay it by milliseconds); without the right the thread simply stays as it is.
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &lowest);
#endif
    const auto isStopped = [this] { return stopped.load(std::memory_order_acquire); };
    if (!(bpm > 0)) {
        while (!isStopped())
            myClock->sleepUntil(MetroClock::Forever, stopped);
        return;
    }
    const std::shared_ptr<Catalogue::Sound> sound = Catalogue::click();
    const double period = 60'000'000.0 / bpm;
    const std::int64_t start = myClock->now();
    std::int64_t beat = 0;
    while (!isStopped()) {
        const std::int64_t due = start + std::llround(double(beat) * period);
        if (myClock->now() < due) {
            myClock->sleepUntil(due, stopped);
            continue;
        }
        sound->Play();
        const double elapsed = double(myClock->now() - start);
        beat = std::max(beat + 1, std::int64_t(std::floor(elapsed / period)) + 1);
    }
}
