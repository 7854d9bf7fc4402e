/*
 * Converts between steady-clock microseconds and sample numbers for the schedule that sends notes
 * at once.
 */
#include "SoundSchedule.h"

#include <chrono>

std::int64_t SoundSchedule::steadyNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t ImmediateSchedule::nextSample() const {
    return std::int64_t(std::floor(double(steadyNow()) * myRate / 1e6));
}

// At a rate of 48000, sample 24000 gives 500000.
std::int64_t ImmediateSchedule::renderTime(std::int64_t sample) const {
    return std::llround(double(sample) * 1e6 / myRate);
}
