/*
 * Keeps the chord type names in one shared list and turns root texts into the numbers 1..12.
 * loadAllTypes() has to run before allTypes() or chordIsValid() can find a name, while reading
 * roots needs no setup. keyIsValid() and getKeyFromString() strip blanks and read the letter the
 * same way, but neither calls the other, so a caller that wants bad text refused has to ask
 * keyIsValid() first.
 */
#include "ovChordTypeConstants.h"
#include "ovGlobalToolbox_pitch.h"
#include "platform/Log.h"

namespace ovChordTypeConstants {

namespace {

QStringList& catalogue() {
    static QStringList types;
    return types;
}

QString withoutBlanks(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char(' '));
    return s;
}

// The pitch class of a letter, 0 for anything else.
int letterValue(QChar letter) {
    switch (letter.unicode()) {
    case 'C':
        return 1;
    case 'D':
        return 3;
    case 'E':
        return 5;
    case 'F':
        return 6;
    case 'G':
        return 8;
    case 'A':
        return 10;
    case 'B':
        return 12;
    default:
        return 0;
    }
}

} // namespace

const QStringList& allTypes() {
    return catalogue();
}

void loadAllTypes() {
    // References handed out by allTypes() stay bound to this list and see the new names. The
    // assignment also gives it a new buffer, so ChordSignatureIndex::current() compares the
    // contents once and keeps its index if the names are equal.
    catalogue() = QStringList{
        "Major",
        "Minor",
        "dim",
        "aug",
        "Major b5",
        "sus 2",
        "sus 4",
        "5",
        "add 9",
        "Minor add 9",
        "6",
        "Minor 6",
        "6 sus4",
        "6 add 9",
        "Minor 6 add 9",
        "7",
        "7 sus4",
        "dim 7",
        "Major 7",
        "Major 7 sus4",
        "Minor 7",
        "Minor Major 7",
        "7 b5",
        "Minor 7 b5",
        "9",
        "9 sus4",
        "Major 9",
        "Major 9 sus4",
        "Minor 9",
        "Minor Major 9",
        "11",
        "Major 11",
        "Minor 11",
        "13",
        "Major 13",
        "Minor 13",
    };
}

QString augSevenType() {
    return QStringLiteral("aug 7\r");
}

bool chordIsValid(const QString& type) {
    return catalogue().contains(type);
}

bool keyIsValid(const QString& rootText) {
    const QString s = withoutBlanks(rootText);
    bool valid = true;
    // The empty test comes first because front() needs at least one character.
    if (s.isEmpty() || letterValue(s.front()) == 0) {
        valid = false;
        platform::debugLog(QStringLiteral("validation failed on root note letter:") + s.left(1));
    }
    switch (s.size()) {
    case 1:
        break;
    case 2:
        if (!QStringLiteral("bx#").contains(s.back()))
            valid = false;
        break;
    case 3:
        // A double sharp is written "x", so "Cbb" passes and "C##" does not.
        if (!s.endsWith(QLatin1String("bb")))
            valid = false;
        break;
    default:
        platform::debugLog(QStringLiteral("Validation failed on accidental."));
        valid = false;
    }
    return valid;
}

int getKeyFromString(const QString& rootText) {
    const QString s = withoutBlanks(rootText);
    int value = s.isEmpty() ? 0 : letterValue(s.front());
    if (s.size() == 2) {
        if (s.back() == QLatin1Char('b'))
            value -= 1;
        else if (s.back() == QLatin1Char('#'))
            value += 1;
        else if (s.back() == QLatin1Char('x'))
            value += 2;
    } else if (s.size() == 3 && s.endsWith(QLatin1String("bb"))) {
        value -= 2;
    }
    // One step of 12 is enough, since the lowest value is -2, from an unknown letter with "bb".
    // "Cb" goes from 0 to 12 and "Cbb" from -1 to 11; empty text also starts at 0 and so reads as
    // B.
    if (value < 1)
        value += 12;
    // Reached by sharps on B: "B#" is 13 and becomes 1, "Bx" is 14 and becomes 2.
    if (value > 12)
        value = ovGlobalToolbox::under12(value, false);
    platform::debugLog(QStringLiteral("Found key. It's ") + QString::number(value));
    return value;
}

ovChordPtr constructChord(const QString& rootText, const QString& type) {
    return std::make_shared<ovChord>(getKeyFromString(rootText), type, 0, 4);
}

} // namespace ovChordTypeConstants
