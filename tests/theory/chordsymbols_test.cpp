// Chord symbols of song sheets read into the program's own types, and slash chords' inversions.
#include "TheoryTestSupport.h"
#include "ovChordSymbols.h"
#include "ovChordTypeConstants.h"
#include <algorithm>

class ChordSymbols : public TheoryTest {
protected:
    void SetUp() override {
        TheoryTest::SetUp();
        // Must come before the tests, which ask chordIsValid() and allTypes() whether a type read
        // from a suffix is catalogued.
        ovChordTypeConstants::loadAllTypes();
    }
};

// Some rows split a literal after a hex escape because such an escape takes in every hex digit
// that follows: written in one piece, the "7" after \xb0 would become part of the escape.
TEST_F(ChordSymbols, CommonSpellingsNameCataloguedTypes) {
    const struct {
        const char* suffix;
        const char* type;
    } rows[] = {
        {"Major", "Major"},
        {"M", "Major"},
        {"m", "Minor"},
        {"min", "Minor"},
        {"-", "Minor"},
        {"dim", "dim"},
        {"\xc2\xb0", "dim"},
        {"+", "aug"},
        {"aug", "aug"},
        {"#5", "aug"},
        {"b5", "Major b5"},
        {"sus2", "sus 2"},
        {"sus4", "sus 4"},
        {"sus", "sus 4"},
        {"5", "5"},
        {"add9", "add 9"},
        {"add2", "add 9"},
        {"2", "add 9"},
        {"madd9", "Minor add 9"},
        {"6", "6"},
        {"m6", "Minor 6"},
        {"6sus4", "6 sus4"},
        {"69", "6 add 9"},
        {"6/9", "6 add 9"},
        {"m6/9", "Minor 6 add 9"},
        {"7", "7"},
        {"7sus4", "7 sus4"},
        {"7sus", "7 sus4"},
        {"dim7", "dim 7"},
        {"\xc2\xb0"
         "7",
         "dim 7"},
        {"maj7", "Major 7"},
        {"M7", "Major 7"},
        {"\xce\x94", "Major 7"},
        {"\xe2\x88\x86", "Major 7"},
        {"\xce\x94"
         "7",
         "Major 7"},
        {"maj7sus4", "Major 7 sus4"},
        {"m7", "Minor 7"},
        {"min7", "Minor 7"},
        {"-7", "Minor 7"},
        {"mMaj7", "Minor Major 7"},
        {"mM7", "Minor Major 7"},
        {"7b5", "7 b5"},
        {"m7b5", "Minor 7 b5"},
        {"m7-5", "Minor 7 b5"},
        {"\xc3\xb8", "Minor 7 b5"},
        {"9", "9"},
        {"9sus4", "9 sus4"},
        {"maj9", "Major 9"},
        {"M9", "Major 9"},
        {"M9sus4", "Major 9 sus4"},
        {"m9", "Minor 9"},
        {"mMaj9", "Minor Major 9"},
        {"11", "11"},
        {"maj11", "Major 11"},
        {"m11", "Minor 11"},
        {"13", "13"},
        {"maj13", "Major 13"},
        {"m13", "Minor 13"},
    };
    // Collects the types the rows lead to, so that the loop at the end can check the other
    // direction: each catalogued type needs at least one spelling here. A type added to the
    // catalogue fails this test until a row reads it.
    QStringList reached;
    for (const auto& r : rows) {
        const QString type = ovChordSymbols::typeOfSuffix(QString::fromUtf8(r.suffix));
        EXPECT_EQ(type, QString::fromUtf8(r.type)) << r.suffix;
        EXPECT_TRUE(ovChordTypeConstants::chordIsValid(type)) << r.suffix;
        reached << type;
    }
    for (const QString& type : ovChordTypeConstants::allTypes())
        EXPECT_TRUE(reached.contains(type)) << "no spelling reads " << type.toStdString();
}

TEST_F(ChordSymbols, SuffixesThatNameNoCataloguedType) {
    // Letter case matters, a type outside the catalogue stays unread, and blanks are the
    // caller's to remove.
    for (const char* suffix : {"", "MAJ7", "mb5x", "7b9", "7#9", "7\u266D9", "aug9", "maj7 ",
                               "13b9", "add11", "M7M7", "\u266D"})
        EXPECT_TRUE(ovChordSymbols::typeOfSuffix(QString::fromUtf8(suffix)).isEmpty()) << suffix;
}

// A suffix can be read into a type that chordIsValid() refuses, so a non-empty result does not
// mean the type is catalogued. The result carries the type's trailing carriage return.
TEST_F(ChordSymbols, SpellingsOfTheUncataloguedAugmentedSeventh) {
    for (const char* suffix : {"+7", "aug7", "7+5", "7#5", "7(#5)", "7\u266F5"})
        EXPECT_EQ(ovChordSymbols::typeOfSuffix(QString::fromUtf8(suffix)),
                  ovChordTypeConstants::augSevenType())
            << suffix;
}

TEST_F(ChordSymbols, UnicodeSharpAndFlatSignsReadAsTheirLetters) {
    const struct {
        const char* suffix;
        const char* type;
    } rows[] = {
        {"m7\u266D5", "Minor 7 b5"}, {"-7\u266D5", "Minor 7 b5"}, {"7\u266D5", "7 b5"},
        {"\u266D5", "Major b5"},     {"\u266F5", "aug"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ovChordSymbols::typeOfSuffix(QString::fromUtf8(r.suffix)),
                  QString::fromUtf8(r.type))
            << r.suffix;
}

TEST_F(ChordSymbols, SlashBassBecomesTheLowestTone) {
    // Root and bass are keys within one octave, 1 to 12, and the inversion is the number of steps,
    // negative for downward ones. For C9/D the ninth starts at 15, while the root raised once only
    // reaches 13 and is still below it. Four steps are therefore not enough, and the answer is 5.
    const struct {
        int root;
        const char* type;
        int bass;
        std::optional<int> inversion;
    } rows[] = {
        {8, "Major", 8, 0},              // G/G
        {8, "Major", 12, 1},             // G/B
        {1, "Major", 8, 2},              // C/G
        {3, "Major", 7, 1},              // D/F#
        {10, "Minor 7", 8, 3},           // Am7/G
        {1, "Major 7", 12, 3},           // Cmaj7/B
        {1, "9", 3, 5},                  // C9/D: the ninth is lowest only after every lower tone
        {12, "Major", 4, 1},             // B/D#
        {1, "Major", 3, std::nullopt},   // C/D: no tone of the chord
        {12, "13", 9, -5},               // B13/G#: up would leave the keyboard first
        {1, "unknown", 1, std::nullopt}, // no tones at all
    };
    for (const auto& r : rows) {
        const std::string where = std::string(r.type) + " on " + std::to_string(r.root) + " over " +
                                  std::to_string(r.bass);
        // No value means that the bass is not a tone of the chord. This differs from 0, which says
        // that the root is already the bass, as in G/G.
        const std::optional<int> inversion =
            ovChordSymbols::inversionWithBass(r.root, QString::fromLatin1(r.type), r.bass);
        EXPECT_EQ(inversion, r.inversion) << where;
        // Rows without an inversion end here: there is no value to build a chord with, and the
        // unknown type would leave min_element() no tone to point at.
        if (!inversion)
            continue;
        // Only messages from building the chord below may count, so whatever was recorded before
        // is dropped.
        messages.clear();
        const ovChord chord(r.root, QString::fromLatin1(r.type), *inversion, 4);
        const QList<int> keys = keysOf(chord);
        // The lowest key is searched for, as the stored order need not ascend: an inverted ninth
        // chord can hold 15 before 13.
        const int lowest = *std::min_element(keys.begin(), keys.end());
        // Brings a key back to 1 to 12. Taking 1 off first keeps B at 12 instead of 0: key 12
        // gives 11 % 12 + 1 = 12. For Am7/G the lowest key is 20, which gives 19 % 12 + 1 = 8, the
        // G asked for.
        EXPECT_EQ((lowest - 1) % 12 + 1, r.bass) << where;
        EXPECT_TRUE(messages.isEmpty()) << where << ": a tone was refused the keyboard";
    }
}
