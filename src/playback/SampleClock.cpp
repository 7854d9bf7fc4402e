/*
 * Ties samples to steady-clock microseconds through one origin, the time sample 0 would have had;
 * sampleAt() and renderTime() convert with it in opposite directions. The render thread calls
 * beginPeriod(), renders, then calls endPeriod(), whose frame count the next origin is computed
 * from. restart() belongs before the first period after a pause, so that the pause is not measured
 * as a gap.
 */
#include "SampleClock.h"

#include <algorithm>
#include <cmath>

std::int64_t SampleClock::beginPeriod(std::int64_t steadyUs, int, double bufferUs) {
    std::int64_t rendered = myFrames.load(std::memory_order_relaxed);
    if (myPeriods > 0) {
        // The last period filled the buffer; it ran dry bufferUs later and stood still since.
        const double stillUs = double(steadyUs - myLastUs) - bufferUs;
        // Rounded to the nearest whole block: at 48000 Hz with blocks of 64, 10000 µs is 480
        // samples or 7.5 blocks, so 512 are skipped. Less than half a block gives 0.
        const std::int64_t still =
            std::llround(stillUs * myRate / 1e6 / myGranularity) * myGranularity;
        if (still > 0) {
            if (myPeriods > SettlePeriods)
                myGaps.fetch_add(1, std::memory_order_relaxed);
            if (myPeriods > SettlePeriods && stillUs <= PassOverUs) {
                rendered += still;
                myFrames.store(rendered, std::memory_order_release);
            } else {
                // The sample count stays put while time moved on, so the older, smaller origins
                // would win the minimum below; dropping them lets this period set the origin.
                myOriginCount = 0;
            }
        }
    }
    ++myPeriods;
    myLastUs = steadyUs;
    myOrigins[std::size_t(myOriginCount % Window)] =
        steadyUs - std::llround(1e6 * double(rendered) / myRate);
    ++myOriginCount;
    const int count = std::min(myOriginCount, Window);
    myOriginUs.store(*std::min_element(myOrigins.begin(), myOrigins.begin() + count),
                     std::memory_order_release);
    myKnown.store(true, std::memory_order_release);
    return rendered;
}

std::int64_t SampleClock::restart(std::int64_t steadyUs, int granularity) {
    myPeriods = 0;
    myOriginCount = 0;
    if (!known())
        return 0;
    const std::int64_t rendered = myFrames.load(std::memory_order_relaxed);
    const std::int64_t due = sampleAt(steadyUs);
    if (due <= rendered)
        return 0;
    const std::int64_t step = std::max(granularity, 1);
    // Rounded up to whole steps: with 1000 rendered, 1100 due and a step of 64, 128 are passed
    // over.
    const std::int64_t passed = (due - rendered + step - 1) / step * step;
    myFrames.store(rendered + passed, std::memory_order_release);
    return passed;
}

std::int64_t SampleClock::sampleAt(std::int64_t steadyUs) const {
    const std::int64_t rendered = myFrames.load(std::memory_order_acquire);
    if (!known())
        return rendered;
    const double since = double(steadyUs - myOriginUs.load(std::memory_order_acquire));
    return std::max(rendered, std::int64_t(std::floor(since * myRate / 1e6)));
}

std::int64_t SampleClock::renderTime(std::int64_t sample, std::int64_t nowUs) const {
    if (!known())
        return nowUs + std::llround(double(sample - rendered()) * 1e6 / myRate);
    return myOriginUs.load(std::memory_order_acquire) + std::llround(double(sample) * 1e6 / myRate);
}
