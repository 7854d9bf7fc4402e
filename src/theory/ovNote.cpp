/*
 * Spells a chord tone from its interval label and pitch class, and moves its key by octaves.
 * spell() folds the key to a pitch class, gives "root" to normalRootName() and takes other labels
 * through tableFor() to lookUp(), which picks one cell of a table. Names are not stored in the
 * note, so a changed preference shows at the next call. After construction only shiftOctave()
 * alters a note, and everyone sharing that note sees the move.
 */
#include "ovNote.h"
#include "ovGlobalToolbox_pitch.h"
#include "platform/MessageHook.h"
#include "storage/ovPrefsLayer.h"
#include <cstdint>

namespace {

// One spelling table per interval label. A cell "B#/C" is spelled "B#" normally and "C" under
// simplified spelling; a cell without "/" holds for both. Columns are pitch classes 1..12.
struct SpellingTable {
    const char* label;
    // When true, lookUp() reads "spellsimple", even for a row such as "4" whose cells offer no
    // choice.
    bool readsSpellSimple;
    const char* withSharps; // "resflat" off
    const char* withFlats;  // "resflat" on
};

// Each text needs twelve cells parted by single blanks, because lookUp() splits at the blank and
// uses the pitch class as the index. A missing cell would shift the names after it and put column
// 12 out of range.
const SpellingTable spellingTables[] = {
    {"2", false, "B# C# D D# E E# F# G G# A A# B", "C C# D Eb E F F# G Ab A Bb B"},
    {"3", true, "B#/C C# Cx/D D# E E# F# Fx/G G# A A# B", "C C# D D# E F F# G G# A Bb B"},
    {"4", true, "C C# D D# E F F# G G# A Bb B", "C Db D Eb E F Gb G Ab A Bb Cb"},
    {"5", true, "C C# D D# E E#/F F# G G# A A# B", "C Db D Eb E F F# G Ab A Bb B"},
    {"6", true, "B#/C C# D D# E E# F# Fx/G G# A A# B", "C C# D Eb E F F# G G# A Bb B"},
    {"7", true, "B# C# Cx/D D# E E# F# Fx/G G# Gx/A A# B", "C C# D D# E F F# G G# A A# B"},
    {"9", false, "B# C# D D# E E# F# G G# A A# B", "C C# D Eb E F F# G Ab A Bb B"},
    {"11", false, "C C# D D# E F F# G G# A Bb B", "C Db D Eb E F Gb G Ab A Bb Cb"},
    {"13", true, "B# C# D D# E E# F# Fx/G G# A A# B", "C C# D Eb E F F# G G# A Bb B"},
    {"bb7", true, "C Db Ebb/D Eb Fb F Gb G Ab Bbb/A Bb Cb",
     "Dbb/C Db Ebb/D Fbb/Eb Fb Gbb/F Gb Abb/G Ab Bbb/A Cbb/Bb Cb"},
    {"b7", true, "C C# D Eb E F F# G G# A Bb B", "C Db D Eb Fb/E F Gb G Ab A Bb Cb/B"},
    {"b5", true, "C Db D Eb E F Gb G Ab A Bb Cb/B",
     "Dbb/C Db Ebb/D Eb Fb F Gb Abb/G Ab Bbb/A Bb Cb/B"},
    {"b3", true, "C C# D Eb E F F# G Ab A Bb B", "C Db D Eb Fb F Gb G Ab Bbb/A Bb Cb/B"},
    {"#5", true, "B#/C C# D D# E E# F# Fx/G G# A A# Ax/B", "C C# D Eb E F F# G G# A Bb B"},
};

// "root" has no row here, so spell() has to deal with that label before it searches.
const SpellingTable* tableFor(const QString& label) {
    for (const auto& table : spellingTables)
        if (label == QLatin1String(table.label))
            return &table;
    return nullptr;
}

QString lookUp(const SpellingTable& table, int pitchClass) {
    // Both preferences are read before the pitch class is looked at, so an absent key gets its
    // default stored whatever the tone.
    const bool resflat = ovPrefsLayer::getPrefBoolean(QStringLiteral("resflat"), true);
    const bool simple = table.readsSpellSimple &&
                        ovPrefsLayer::getPrefBoolean(QStringLiteral("spellsimple"), false);
    // under12() passes negative keys through, and such a value would index outside the cells.
    if (pitchClass < 1 || pitchClass > 12)
        return QString();
    const QStringList cells =
        QString::fromLatin1(resflat ? table.withFlats : table.withSharps).split(QLatin1Char(' '));
    const QStringList names = cells.at(pitchClass - 1).split(QLatin1Char('/'));
    // A cell without "/" splits into a single name, so first and last agree. For label "3" on key
    // 13, pitch class 1, with sharps, the cell "B#/C" gives "B#", or "C" when simplified.
    return simple ? names.last() : names.first();
}

} // namespace

ovNote::ovNote(int key, const QString& interval, bool required)
    : myKey(key), myInterval(interval), myRequired(required) {}

QString ovNote::spell() const {
    const int pitchClass = ovGlobalToolbox::under12(myKey, false);
    if (myInterval == QLatin1String("root"))
        return ovGlobalToolbox::normalRootName(pitchClass);
    if (const SpellingTable* table = tableFor(myInterval))
        return lookUp(*table, pitchClass);
    platform::showMessageBox(
        QStringLiteral("Error. Invalid note interval passed in ovNote spelling."));
    return QString();
}

QString ovNote::spellOpt() const {
    // For an optional tone with an unknown label this gives "()", as spell() returns empty text.
    return myRequired ? spell() : QLatin1Char('(') + spell() + QLatin1Char(')');
}

void ovNote::shiftOctave(int octaves) {
    // Worked out in 64 bits so that a huge octave count cannot overflow before the range test. Key
    // 20 moved up one octave becomes 32; key 30 would become 42 and is refused.
    const std::int64_t k = std::int64_t(myKey) + 12 * std::int64_t(octaves);
    if (k >= 1 && k <= 36)
        myKey = int(k);
    else
        platform::showMessageBox(
            QStringLiteral("Error in ovNote. Attempt to shift key out of keyboard range."));
}

QVariantMap ovNote::toDict() const {
    QVariantMap dict;
    dict.insert(QStringLiteral("myInterval"), myInterval);
    dict.insert(QStringLiteral("myKey"), myKey);
    dict.insert(QStringLiteral("myRequired"), myRequired);
    return dict;
}

ovNotePtr ovNote::clone() const {
    // The copy is a separate object, so shifting it leaves the holders of the original untouched.
    return std::make_shared<ovNote>(myKey, myInterval, myRequired);
}
