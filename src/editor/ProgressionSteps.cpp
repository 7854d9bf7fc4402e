/*
 * Pure timing arithmetic for progression playback; its only state is the grid's anchor, rate and
 * summed milliseconds.
 */
#include "ProgressionSteps.h"

#include "ovProgression.h"
#include <cmath>

namespace ProgressionSteps {

int stepLength(const ovProgression& p, const ovProgressionChord& c) {
    const double ms = double(p.oneBeat()) * c.getBeats();
    // The negated test also catches NaN, which a plain less-than would let through to the cast.
    if (!(ms >= 1.0))
        return 1;
    return ms >= 1.0e9 ? 1000000000 : static_cast<int>(ms);
}

std::int64_t stepPeriod(int length, int playMethod) {
    return playMethod == 2 ? std::int64_t(length) * 2 : length;
}

int rowAfter(int row, int rows, bool loop) {
    if (row + 1 < rows && row >= -1)
        return row + 1;
    return loop && rows > 0 ? 0 : -1;
}

std::int64_t Grid::at(std::int64_t ms) const {
    // As SoundSchedule::samplesOfMs rounds.
    return myAnchor + std::llround(double(ms) * myRate / 1000.0);
}

std::int64_t Grid::msCovering(std::int64_t units) const {
    if (units <= 0)
        return 0;
    // Adding the rate less one rounds up: 1 unit at 44100 gives 45099 / 44100 = 1 ms, not 0.
    return (units * 1000 + myRate - 1) / myRate;
}

Fate fate(std::int64_t at, std::int64_t end, std::int64_t safe, std::int64_t reach) {
    if (at > reach)
        return Fate::Wait;
    return end <= safe ? Fate::Skip : Fate::Place;
}

} // namespace ProgressionSteps
