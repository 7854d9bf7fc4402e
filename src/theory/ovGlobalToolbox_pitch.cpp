/*
 * Reduces keys to pitch classes and derives key colours and root names from them. The results
 * depend on the arguments alone, except in normalRootName(), which reads a preference at each
 * call.
 */
#include "ovGlobalToolbox_pitch.h"
#include "storage/ovPrefsLayer.h"
#include <array>

namespace ovGlobalToolbox {

int under12(int n, bool plusOne) {
    int v = n;
    // Subtracting one before the modulo keeps multiples of 12 at 12 instead of 0: 24 gives 23 % 12
    // + 1 = 12, and 25 gives 1.
    if (v > 12)
        v = (v - 1) % 12 + 1;
    if (v == 0)
        v = 12;
    return plusOne ? v + 1 : v;
}

bool isBlack(int key) {
    // Checked before folding, because key 38 would fold to 2 and count as black.
    if (key < 1 || key > 36)
        return false;
    switch (under12(key, false)) {
    case 2:
    case 4:
    case 7:
    case 9:
    case 11:
        return true;
    default:
        return false;
    }
}

QString normalRootName(int root) {
    static const std::array<const char*, 12> sharps = {"C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B"};
    static const std::array<const char*, 12> flats = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                      "Gb", "G",  "Ab", "A",  "Bb", "B"};
    // The preference is read even for a value we cannot name, as the spelling tables do.
    const bool resflat = ovPrefsLayer::getPrefBoolean(QStringLiteral("resflat"), true);
    if (root < 1 || root > 12)
        return QString();
    return QString::fromLatin1((resflat ? flats : sharps)[root - 1]);
}

} // namespace ovGlobalToolbox
