#pragma once
// The rules of progression playback as plain values: how long a chord's step lasts, which row
// follows which, the grid the steps lie on and what a top-up of the placed steps does with the
// next one. The grid counts in the units of the clock the steps are placed by: samples of the
// synthesizer's clock, or milliseconds where the notes go out at once. Each point lies on an
// anchor plus the summed lengths (in milliseconds) of the steps since that anchor, converted as
// one sum, so no rounding accumulates and no wake-up, late or early, ever moves it.
#include <cstdint>

class ovProgression;
class ovProgressionChord;

namespace ProgressionSteps {

// The length of a chord in whole milliseconds: one whole beat times the beats, truncated as
// the beat itself is, and never below 1 ms.
int stepLength(const ovProgression& p, const ovProgressionChord& c);
// How long a step lasts before the next one: its length, or twice it under play method 2 (an
// arpeggio over the length, then the whole chord held for as long again).
std::int64_t stepPeriod(int length, int playMethod);
// The row after `row` in a pass over `rows` rows, or -1 when the pass ends there. A row at or
// beyond the end (chords were removed) ends the pass too, or with loop begins it again at 0.
int rowAfter(int row, int rows, bool loop);

class Grid {
public:
    // unitsPerSecond: the sample rate, or 1000 for milliseconds.
    Grid(std::int64_t anchor, int unitsPerSecond) : myAnchor(anchor), myRate(unitsPerSecond) {}
    // The next point.
    std::int64_t next() const { return at(mySinceAnchorMs); }
    // The point a period after the next one.
    std::int64_t after(std::int64_t periodMs) const { return at(mySinceAnchorMs + periodMs); }
    void advance(std::int64_t periodMs) { mySinceAnchorMs += periodMs; }
    // The next point becomes `point`, the anchor of the points after it (an edited progression
    // goes on from a point of the old grid).
    void restartAt(std::int64_t point) {
        myAnchor = point;
        mySinceAnchorMs = 0;
    }
    // Whole milliseconds that cover a number of units, rounded up.
    std::int64_t msCovering(std::int64_t units) const;

private:
    std::int64_t at(std::int64_t ms) const;
    std::int64_t myAnchor;
    int myRate;
    std::int64_t mySinceAnchorMs = 0;
};

enum class Fate {
    Wait,  // beyond the reach: placed by a later top-up
    Place, // placed now (if its start has passed, it sounds at once and ends on its own point)
    Skip,  // over before it could sound (a stall longer than the reach): the next step follows
};
// A step from `at` to `end` when the first point that still sounds on time is `safe` and steps
// are placed up to `reach` (`reach` >= `safe`).
Fate fate(std::int64_t at, std::int64_t end, std::int64_t safe, std::int64_t reach);

} // namespace ProgressionSteps
