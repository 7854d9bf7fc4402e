#pragma once
// The catalogue of chord types the program walks when it needs every type, and the reading of
// root texts such as "Eb" or "F#".
#include "ovChord.h"
#include <QStringList>

namespace ovChordTypeConstants {

// The 36 catalogued type names in catalogue order, once loadAllTypes() has run (empty before).
// The augmented seventh ("aug 7" and a carriage return) is a formula but not catalogued.
const QStringList& allTypes();

// Empties the catalogue and fills it with the 36 names again.
void loadAllTypes();

// The type name of the augmented seventh, with its trailing carriage return.
QString augSevenType();

// True when the text is one of the catalogued names.
bool chordIsValid(const QString& type);

// True when the text, blanks removed, is a letter A..G alone or followed by "b", "#", "x" or
// "bb".
bool keyIsValid(const QString& rootText);

// The root number 1..12 of a root text; never fails, also for texts keyIsValid rejects.
int getKeyFromString(const QString& rootText);

// A new chord from a root text and a type name, inversion 0, octave 4. Checks neither.
ovChordPtr constructChord(const QString& rootText, const QString& type);

} // namespace ovChordTypeConstants
