/*
 * Checks the name a tone is spelled with against a grid read from spelling.txt, for fifteen labels
 * on twelve pitch classes. Two settings choose the name: resflat selects the block of rows, and
 * simple selects between the two names a cell may hold. spellingGrid parses the rows, cellName
 * picks the expected name, and the tests compare it with spell and normalRootName.
 */
#include "TheoryTestSupport.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovNote.h"
#include <QRegularExpression>

namespace {

struct SpellingRow {
    bool resflat;
    QString label;
    QStringList cells; // twelve cells, "X" or "X (Y)"
};

QList<SpellingRow> spellingGrid() {
    QList<SpellingRow> rows;
    bool resflat = false;
    for (const QString& line : dataLines("spelling.txt")) {
        // A header line sets resflat for the rows below it, until the next header; it adds no row
        // itself.
        if (line.startsWith(QLatin1String("resflat="))) {
            resflat = line.endsWith(QLatin1String("true"));
            continue;
        }
        QStringList cells = line.split(QLatin1Char('|'));
        // Taking the label off the front leaves the cells, with pitch class 1 at index 0.
        const QString label = cells.takeFirst();
        rows.append({resflat, label, cells});
    }
    return rows;
}

// The name a cell gives under the chosen spelling.
QString cellName(const QString& cell, bool simple) {
    // Matches only a cell holding two names. "Fbb (Eb)" gives Fbb, or Eb when simple is set; a
    // lone "C" does not match and serves both.
    static const QRegularExpression pair(QStringLiteral("^(\\S+) \\((\\S+)\\)$"));
    const QRegularExpressionMatch m = pair.match(cell);
    if (!m.hasMatch())
        return cell;
    return m.captured(simple ? 2 : 1);
}

} // namespace

class Spelling : public TheoryTest {};

TEST_F(Spelling, EveryLabelOnEveryPitchClassUnderAllFourSettings) {
    const QList<SpellingRow> grid = spellingGrid();
    ASSERT_EQ(grid.size(), 30); // fifteen labels, each with and without "resflat"

    for (const SpellingRow& row : grid) {
        // Stops before the loop indexes cells 0 to 11 in a short row.
        ASSERT_EQ(row.cells.size(), 12) << shown(row.label);
        for (int pitchClass = 1; pitchClass <= 12; ++pitchClass) {
            // One tone per octave, made once and spelled under both spellings: the preference
            // counts at the moment of spelling, not when the tone was made.
            const ovNote low(pitchClass, row.label, true);
            // Two octaves up, so pitch class 12 lands on 36, the top key.
            const ovNote high(pitchClass + 24, row.label, true);
            for (bool simple : {false, true}) {
                setSpelling(row.resflat, simple);
                const QString expected = cellName(row.cells[pitchClass - 1], simple);
                EXPECT_EQ(low.spell(), expected)
                    << shown(row.label) << " pitch class " << pitchClass << " resflat "
                    << row.resflat << " simple " << simple;
                EXPECT_EQ(high.spell(), expected) << shown(row.label) << " key " << pitchClass + 24;
            }
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Spelling, TheRootRowIsNormalRootName) {
    for (const SpellingRow& row : spellingGrid()) {
        if (row.label != QLatin1String("root"))
            continue;
        for (bool simple : {false, true}) {
            setSpelling(row.resflat, simple);
            for (int pitchClass = 1; pitchClass <= 12; ++pitchClass)
                EXPECT_EQ(ovGlobalToolbox::normalRootName(pitchClass),
                          cellName(row.cells[pitchClass - 1], simple))
                    << pitchClass;
        }
    }
}

TEST_F(Spelling, SettingsTellApartWhereTheTablesDisagree) {
    // Simple spelling does not remove every unusual name: the 3 on key 6 is still E#, while the 5
    // there is F. For bb7 on key 4, simple matters only when resflat is on. Roots on 13 and 25
    // fold to C.
    const struct {
        const char* label;
        int key;
        bool resflat;
        bool simple;
        const char* name;
    } cases[] = {
        {"bb7", 4, true, false, "Fbb"},  {"bb7", 4, true, true, "Eb"},
        {"bb7", 4, false, false, "Eb"},  {"bb7", 4, false, true, "Eb"},
        {"3", 6, false, true, "E#"},     {"5", 6, false, true, "F"},
        {"2", 1, false, true, "B#"},     {"2", 1, true, false, "C"},
        {"root", 13, false, false, "C"}, {"root", 25, true, true, "C"},
    };
    for (const auto& c : cases) {
        setSpelling(c.resflat, c.simple);
        EXPECT_EQ(ovNote(c.key, QString::fromLatin1(c.label), true).spell(), c.name)
            << c.label << " on " << c.key;
    }
}
