#pragma once
// Pitch helpers shared by the whole program. Keys are 1..36 on the three-octave keyboard
// (key 1 = C); roots and pitch classes are 1..12 with C = 1.
#include <QString>

namespace ovGlobalToolbox {

// Reduces a key to its pitch class 1..12 (0 counts as 12); values below 0 pass through
// unchanged. plusOne adds one to the result.
int under12(int n, bool plusOne);

// True for the 15 black keys of the keyboard (2, 4, 7, 9, 11 and the same plus 12 and 24);
// any number outside 1..36 is white.
bool isBlack(int key);

// The name of a root pitch class: black keys as flats when the preference "resflat" is set,
// else as sharps; the empty text outside 1..12.
QString normalRootName(int root);

} // namespace ovGlobalToolbox
