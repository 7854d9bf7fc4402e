#pragma once
// Durations of progression chords: a mixed number of beats (whole part and a fraction), the
// syntax in which the user types one and its text form.
#include <QString>
#include <cstdint>

namespace ovBeats {

struct MixedBeats {
    std::int32_t whole = 0;
    std::int32_t num = 0;
    std::int32_t denom = 1;
};

// Parses a typed duration ("4", "2.5", "3/4", "1 1/2" ...); a comma is a decimal sign as the
// point is ("2,5"), in every locale. On success fills beats and the normalised text and returns
// true; on failure returns false and leaves both untouched. Numbers that do not fit a 32-bit
// integer are refused rather than saturated.
bool parse(const QString& text, MixedBeats& beats, QString& normalisedText);

// The text form of a duration: "2 1/2", "3/4" or "4".
QString format(std::int32_t whole, std::int32_t num, std::int32_t denom);

// True when the mixed number is a duration the program can play and export: whole and
// numerator not negative, denominator at least 1.
bool isPlayable(std::int32_t whole, std::int32_t num, std::int32_t denom);

} // namespace ovBeats
