/*
 * Checks the chord formulas against an expected table read from formulas.txt. The table is first
 * compared with fixed interval distances, then used to predict the key, label and required flag of
 * the tones of chords built on all twelve roots. Further tests cover names without a formula, the
 * stored octave and access by index. A countNotes of -1 stands for a chord without tones.
 */
#include "TheoryTestSupport.h"
#include <QHash>

namespace {

struct ExpectedTone {
    QString label;
    int semitones;
    bool required;
};

struct ExpectedFormula {
    QString type;
    QList<ExpectedTone> tones;
};

// A line is a type name, a bar and tones separated by comma and space. The tone "3:4" yields label
// 3, distance 4 and required; a second word after it makes the tone optional, whatever that word
// is.
QList<ExpectedFormula> formulaTable() {
    QList<ExpectedFormula> formulas;
    for (const QString& line : dataLines("formulas.txt")) {
        const QStringList parts = line.split(QLatin1Char('|'));
        ExpectedFormula f{parts[0], {}};
        for (const QString& tone : parts[1].split(QStringLiteral(", "))) {
            const QStringList words = tone.split(QLatin1Char(' '));
            const QStringList labelAndDistance = words[0].split(QLatin1Char(':'));
            f.tones.append({labelAndDistance[0], labelAndDistance[1].toInt(), words.size() == 1});
        }
        formulas.append(f);
    }
    return formulas;
}

} // namespace

class Formulas : public TheoryTest {};

TEST_F(Formulas, TableIsConsistentWithTheIntervalDistances) {
    const QHash<QString, int> distance = {
        {"root", 0}, {"2", 2},   {"b3", 3},  {"3", 4},  {"4", 5},  {"b5", 6},  {"5", 7},  {"#5", 8},
        {"6", 9},    {"bb7", 9}, {"b7", 10}, {"7", 11}, {"9", 14}, {"11", 17}, {"13", 21}};
    const QList<ExpectedFormula> formulas = formulaTable();
    ASSERT_EQ(formulas.size(), 37);
    int tones = 0;
    for (const ExpectedFormula& f : formulas)
        for (const ExpectedTone& t : f.tones) {
            // Operator [] returns 0 for a missing label, which would pass for a tone at distance
            // 0, so membership is checked first.
            ASSERT_TRUE(distance.contains(t.label)) << shown(f.type);
            EXPECT_EQ(distance[t.label], t.semitones) << shown(f.type) << " " << shown(t.label);
            ++tones;
        }
    EXPECT_EQ(tones, 162);
}

TEST_F(Formulas, EveryFormulaOnEveryRoot) {
    for (const ExpectedFormula& f : formulaTable()) {
        for (int root = 1; root <= 12; ++root) {
            const ovChord chord(root, f.type, 0, 4);
            const std::string where = shown(f.type) + " on " + std::to_string(root);
            // countNotes is the last index, not the size: three tones give 2. Stop here on a
            // mismatch, since note throws beyond that index.
            ASSERT_EQ(chord.countNotes(), f.tones.size() - 1) << where;
            for (int i = 0; i < f.tones.size(); ++i) {
                const ovNotePtr tone = chord.note(i);
                // Root 12 with a 13 gives 12 + 21 = 33, still inside the 36 keys.
                EXPECT_EQ(tone->getKey(), root + f.tones[i].semitones) << where << " tone " << i;
                EXPECT_EQ(tone->getInterval(), f.tones[i].label) << where << " tone " << i;
                EXPECT_EQ(tone->isRequired(), f.tones[i].required) << where << " tone " << i;
            }
            EXPECT_EQ(chord.getType(), f.type);
            EXPECT_EQ(chord.getRoot(), root);
            EXPECT_EQ(chord.getInversion(), 0);
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Formulas, NamesThatNoFormulaKnowsGiveAChordWithoutTones) {
    // Lookup is by exact name, so case, a trailing space or a newline is enough to miss. The chord
    // still keeps the name it was given.
    for (const QString& type :
         {QStringLiteral("aug 7"), QString(), QStringLiteral("major"), QStringLiteral("Major "),
          QStringLiteral("sus4"), QStringLiteral("aug 7\n")}) {
        const ovChord chord(1, type, 0, 4);
        EXPECT_EQ(chord.countNotes(), -1) << shown(type);
        EXPECT_TRUE(chord.getNotesArray().isEmpty());
        EXPECT_EQ(chord.getType(), type);
    }
}

TEST_F(Formulas, OctaveIsStoredWithoutMovingKeys) {
    const QList<int> atFour = keysOf(ovChord(12, QStringLiteral("Major 13"), 0, 4));
    for (int octave : {0, 7, -3}) {
        const ovChord chord(12, QStringLiteral("Major 13"), 0, octave);
        EXPECT_EQ(keysOf(chord), atFour);
        EXPECT_EQ(chord.getOctave(), octave);
    }
    EXPECT_EQ(ovChord(1, QStringLiteral("Major"), 0).getOctave(), 4);
}

TEST_F(Formulas, EmptyConstructorAndTheToneAccessors) {
    const ovChord empty;
    EXPECT_EQ(empty.countNotes(), -1);
    EXPECT_EQ(empty.getType(), QString());
    EXPECT_EQ(empty.getRoot(), 0);
    EXPECT_EQ(empty.getInversion(), 0);
    EXPECT_EQ(empty.getOctave(), 0);
    EXPECT_THROW(empty.note(0), platform::OutOfBoundsException);

    const ovChord chord(1, QStringLiteral("Major"), 0, 4);
    // Equal addresses show that the list is returned by reference and not rebuilt for the caller.
    EXPECT_EQ(&chord.getNotesArray(), &chord.getNotesArray());
    for (int i = 0; i <= chord.countNotes(); ++i)
        EXPECT_EQ(chord.note(i).get(), chord.getNotesArray()[i].get());
    EXPECT_THROW(chord.note(3), platform::OutOfBoundsException);
    EXPECT_THROW(chord.note(-1), platform::OutOfBoundsException);
}
