/*
 * Holds the chord type catalogue and the reading of key names against the tables under
 * tests/data/theory and against literal cases. The fixture loads the catalogue before each test,
 * so no test depends on another having run. One table fixes the names and their order; the other
 * ties them to the names that have a formula, with the augmented seventh as the one exception.
 */
#include "TheoryTestSupport.h"
#include "ovChordTypeConstants.h"

namespace ct = ovChordTypeConstants;

class Catalogue : public TheoryTest {
protected:
    void SetUp() override {
        TheoryTest::SetUp();
        ct::loadAllTypes();
    }
};

TEST_F(Catalogue, HoldsTheThirtySixNamesInOrderHoweverOftenItIsLoaded) {
    const QStringList expected = dataLines("catalogue.txt");
    ASSERT_EQ(expected.size(), 36);
    ct::loadAllTypes();
    ct::loadAllTypes();
    EXPECT_EQ(ct::allTypes(), expected);
}

TEST_F(Catalogue, EveryCataloguedNameBuildsTonesAndOnlyTheAugmentedSeventhIsLeftOut) {
    // countNotes() gives the index of the last tone, not the number of tones: a type without tones
    // gives -1, and the four tones of the augmented seventh give 3. At least 1 therefore means two
    // tones or more.
    for (const QString& type : ct::allTypes())
        EXPECT_GE(ovChord(1, type, 0, 4).countNotes(), 1) << shown(type);
    QStringList formulaNames;
    for (const QString& line : dataLines("formulas.txt"))
        formulaNames << line.section(QLatin1Char('|'), 0, 0);
    // removeOne() takes out a single entry and sorting keeps duplicates, so a name listed once too
    // often on one side still breaks the comparison.
    formulaNames.removeOne(ct::augSevenType());
    formulaNames.sort();
    QStringList catalogued = ct::allTypes();
    catalogued.sort();
    EXPECT_EQ(catalogued, formulaNames);
    EXPECT_EQ(ct::augSevenType(), QString("aug 7") + QChar(13));
    EXPECT_EQ(ovChord(1, ct::augSevenType(), 0, 4).countNotes(), 3);
    EXPECT_FALSE(ct::chordIsValid(ct::augSevenType()));
}

TEST_F(Catalogue, ChordIsValidAcceptsOnlyCataloguedNamesExactly) {
    EXPECT_TRUE(ct::chordIsValid("Minor 7"));
    EXPECT_TRUE(ct::chordIsValid("Major 9 sus4"));
    for (const char* rejected : {"aug 7", "aug 7\r", "sus4", "Major 7 sus 4", "", "Minor 7 "})
        EXPECT_FALSE(ct::chordIsValid(QString::fromLatin1(rejected))) << rejected;
}

TEST_F(Catalogue, KeyIsValidAcceptsALetterWithAtMostOneAccidental) {
    int accepted = 0;
    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G"})
        for (const char* accidental : {"", "b", "#", "x", "bb"}) {
            EXPECT_TRUE(ct::keyIsValid(QString::fromLatin1(letter) + accidental))
                << letter << accidental;
            ++accepted;
        }
    EXPECT_EQ(accepted, 35);
    // Blanks are ignored wherever they stand, so "C b b" reads as Cbb. A tab is not, which is why
    // "C\tb" is refused below.
    for (const char* text : {" B b ", "  Eb", "F# ", "C b b"})
        EXPECT_TRUE(ct::keyIsValid(QString::fromLatin1(text))) << text;
    for (const char* text :
         {"C#b", "Cbbb", "Cm", "H", "Hb", "", "   ", "C\tb", "Cxx", "C##", "c", "Bbx", "7"})
        EXPECT_FALSE(ct::keyIsValid(QString::fromLatin1(text))) << text;
}

TEST_F(Catalogue, GetKeyFromStringWrapsIntoTheOctaveAndNeverFails) {
    // Roots run from 1 (C) to 12 (B), and an accidental that leaves this range wraps: Cb is 1 - 1
    // = 0, hence 12, and Bx is 12 + 2 = 14, hence 2. An unknown or absent letter counts as 0, so
    // "H" gives 12 and "Hb" 11. An accidental counts only when nothing follows it: "Db7" is read
    // as plain D, 3.
    const struct {
        const char* text;
        int root;
    } cases[] = {
        {"C", 1},   {"B", 12},  {"Cb", 12}, {"B#", 1},     {"Cbb", 11},  {"Bx", 2},
        {"Dbb", 1}, {"Ax", 12}, {"Fb", 5},  {"E#", 6},     {"Bbb", 10},  {"Db7", 3},
        {"C#m", 1}, {"Cm", 1},  {"", 12},   {"H", 12},     {"Hb", 11},   {"H#", 1},
        {"F#", 7},  {"Eb", 4},  {"Gx", 10}, {" B b ", 11}, {"G b b", 6}, {"Hbb", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ct::getKeyFromString(QString::fromLatin1(c.text)), c.root) << c.text;
}

TEST_F(Catalogue, ConstructChordReadsTheRootText) {
    const ovChordPtr bbMinor7 = ct::constructChord("Bb", "Minor 7");
    EXPECT_EQ(bbMinor7->getRoot(), 11);
    EXPECT_EQ(bbMinor7->getType(), "Minor 7");
    EXPECT_EQ(bbMinor7->getInversion(), 0);
    EXPECT_EQ(bbMinor7->getOctave(), 4);
    // Keys count on past the octave instead of wrapping: 11 plus 3, 7 and 10 half steps.
    EXPECT_EQ(keysOf(*bbMinor7), (QList<int>{11, 14, 18, 21}));
    EXPECT_EQ(ct::constructChord("Cb", "Major")->getRoot(), 12);
    EXPECT_EQ(ct::constructChord("C", "nonsense")->countNotes(), -1);
}
