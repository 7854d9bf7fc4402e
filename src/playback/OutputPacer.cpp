/*
 * Compares two running figures, the time of the last sound and the frames since the last start,
 * with fixed thresholds. An output calls restarted() first, then rendered() for each block, and
 * asks the questions in between.
 */
#include "OutputPacer.h"

#include <algorithm>
#include <cmath>

OutputPacer::Request OutputPacer::request(double bufferMs, int sampleRate) {
    Request r;
    // 40 ms at 48000 Hz gives 1920 frames in periods of 480; the lower bound keeps a period from
    // being empty.
    r.bufferFrames = std::max(PeriodsPerBuffer, int(std::lround(bufferMs * sampleRate / 1000.0)));
    r.periodFrames = std::max(1, r.bufferFrames / PeriodsPerBuffer);
    return r;
}

std::optional<double> OutputPacer::grown(double bufferMs, double maxMs) {
    // With maxMs 100, 40 grows to 60, then 90, then 100 instead of 135, then no further.
    const double next = std::min(maxMs, bufferMs * GrowthFactor);
    // Less than a tenth of a millisecond more is no growth at all.
    if (next <= bufferMs + 0.1)
        return std::nullopt;
    return next;
}

bool OutputPacer::growNow(int underruns, int handled, bool quiet) {
    return underruns >= handled + 2 && quiet;
}

std::optional<double> OutputPacer::Growth::next(double bufferMs, double maxMs, bool quiet) {
    if (atLargest || !growNow(seen, handled, quiet))
        return std::nullopt;
    // Answered even when no larger buffer follows; two new underruns are needed for the next step.
    handled = seen;
    const std::optional<double> larger = grown(bufferMs, maxMs);
    atLargest = !larger;
    return larger;
}

OutputPacer::OutputPacer(int idleMs, int quietMs) : myIdleMs(idleMs), myQuietMs(quietMs) {}

void OutputPacer::restarted(std::int64_t nowUs, int bufferFrames) {
    myLastSoundUs = nowUs;
    myFramesSinceStart = 0;
    // A buffer of 1920 frames means underruns count from frame 3840 on.
    myStartUpFrames = 2 * std::int64_t(bufferFrames);
}

void OutputPacer::rendered(int frames, bool audible, std::int64_t nowUs) {
    myFramesSinceStart += frames;
    // The maximum keeps an older time from moving the last sound back.
    if (audible)
        myLastSoundUs = std::max(myLastSoundUs, nowUs);
}

void OutputPacer::woken(std::int64_t nowUs) {
    myLastSoundUs = std::max(myLastSoundUs, nowUs);
}

std::int64_t OutputPacer::silentUs(std::int64_t nowUs) const {
    return std::max<std::int64_t>(0, nowUs - myLastSoundUs);
}

bool OutputPacer::corkNow(std::int64_t nowUs) const {
    return silentUs(nowUs) >= 1000 * std::int64_t(myIdleMs);
}

bool OutputPacer::quiet(std::int64_t nowUs) const {
    return silentUs(nowUs) >= 1000 * std::int64_t(myQuietMs);
}

bool OutputPacer::underrunCounts(bool audible) const {
    return audible && myFramesSinceStart >= myStartUpFrames;
}
