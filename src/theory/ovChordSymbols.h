#pragma once
// Reading the chord symbols of song sheets ("F#m7b5", "Bb°", "G/B") into the program's own chord
// types: the common spellings of each catalogued type, and the inversion a slash chord's bass
// asks for.
#include "ovChord.h"
#include <QString>
#include <optional>

namespace ovChordSymbols {

// The program's type name that a symbol's suffix (what follows the root letter and its
// accidental; "Major" for none) spells, or empty text. Letter case matters: "M7" is a major
// seventh, "m7" a minor one. The flat and sharp signs read as "b" and "#" do.
QString typeOfSuffix(const QString& suffix);

// What an accidental after a root letter does to the root: -1 for "b" and the flat sign, +1 for
// "#" and the sharp sign, nothing for any other character.
std::optional<int> accidentalStep(QChar c);

// The inversion steps (as ovChord counts them) that make the pitch class bass (1..12) the
// chord's lowest tone while every tone stays on the keyboard's keys 1..36: the fewest steps
// up, else the fewest down; 0 when the root already is the bass. Nothing when no such inversion
// exists, as for a bass that is none of the chord's tones.
std::optional<int> inversionWithBass(int root, const QString& type, int bass);

} // namespace ovChordSymbols
