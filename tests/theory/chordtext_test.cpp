/*
 * Checks the texts a chord gives of itself: note names, interval labels, half steps, signature and
 * alternative names. Cases go through SpelledChord, which sets the global spelling preferences and
 * then builds the chord, so each chord is read before the next case changes them. Further tests
 * pin what the texts depend on, such as the required tones, and what must leave them alone, such
 * as the octave.
 */
#include "TheoryTestSupport.h"

class ChordTexts : public TheoryTest {};

TEST_F(ChordTexts, NotesIntervalsHalfStepsAndSignaturePerFamily) {
    // Half steps are differences between neighbours in stored order, joined by "-". C major turned
    // down once is stored as 8, 1, 5, so its steps are -7 and 4, written "-7-4"; in "3--2-4" the
    // second dash is a minus sign. The signature lists all tones, optional ones too, brought into
    // 1 to 12 and sorted: A major has 10, 14 and 17, hence "2|5|10". Simple spelling turns E# into
    // F but leaves B# as it is.
    const struct {
        SpelledChord chord;
        const char* notes;
        const char* intervals;
        const char* halfSteps;
        const char* signature;
    } cases[] = {
        {{1, "Major", 0, true, false}, "C, E, G", "1, 3, 5", "4-3", "1|5|8"},
        {{10, "Major", 0, true, false}, "A, C#, E", "1, 3, 5", "4-3", "2|5|10"},
        {{1, "Major 9", 0, true, false},
         "C, E, (G), B, D",
         "1, 3, (5), 7, 9",
         "4-3-4-3 (inc. optional)\r4-7-3 (excl. optional)",
         "1|3|5|8|12"},
        {{1, "Major 9", 0, false, true},
         "C, E, (G), B, D",
         "1, 3, (5), 7, 9",
         "4-3-4-3 (inc. optional)\r4-7-3 (excl. optional)",
         "1|3|5|8|12"},
        {{1, "dim 7", 0, true, false}, "C, Eb, Gb, Bbb", "1, b3, b5, bb7", "3-3-3", "1|4|7|10"},
        {{1, "dim 7", 0, true, true}, "C, Eb, Gb, A", "1, b3, b5, bb7", "3-3-3", "1|4|7|10"},
        {{11, "sus 2", 0, true, false}, "Bb, C, F", "1, 2, 5", "2-5", "1|6|11"},
        {{11, "sus 2", 0, false, false}, "A#, B#, E#", "1, 2, 5", "2-5", "1|6|11"},
        {{11, "sus 2", 0, false, true}, "A#, B#, F", "1, 2, 5", "2-5", "1|6|11"},
        {{7, "7", 0, false, false}, "F#, A#, C#, E", "1, 3, 5, b7", "4-3-3", "2|5|7|11"},
        {{7, "7", 0, true, false}, "Gb, Bb, Db, Fb", "1, 3, 5, b7", "4-3-3", "2|5|7|11"},
        {{7, "7", 0, true, true}, "Gb, Bb, Db, E", "1, 3, 5, b7", "4-3-3", "2|5|7|11"},
        {{5, "Minor 13", 0, true, false},
         "E, G, (B), D, (F#), (A), C#",
         "1, b3, (5), b7, (9), (11), 13",
         "3-4-3-4-3-4 (inc. optional)\r3-7-11 (excl. optional)",
         "2|3|5|7|8|10|12"},
        {{1, "5", 0, true, false}, "C, G", "1, 5", "7", "1|8"},
        {{1, "aug 7\r", 0, true, false}, "C, E, G#, Bb", "1, 3, #5, b7", "4-4-2", "1|5|9|11"},
        {{1, "nonsense", 0, true, false}, "", "1", "", ""},
        // Inverted chords: every tone by its own label, the root as "1", each optional tone in
        // parentheses; the steps follow the stored order, so a wide chord shows a negative one.
        {{1, "Major", 1, true, false}, "E, G, C", "3, 5, 1", "3-5", "1|5|8"},
        {{1, "Major", -1, true, false}, "G, C, E", "5, 1, 3", "-7-4", "1|5|8"},
        {{1, "Major 9", 2, true, false},
         "(G), B, D, C, E",
         "(5), 7, 9, 1, 3",
         "4-3--2-4 (inc. optional)\r3--2-4 (excl. optional)",
         "1|3|5|8|12"},
    };
    // The messages are not cleared between cases, so the check after the loop covers the whole
    // table.
    for (const auto& c : cases) {
        const ovChord chord = c.chord.make();
        const std::string where = c.chord.describe();
        EXPECT_EQ(chord.spellNotes(), c.notes) << where;
        EXPECT_EQ(chord.spellIntervals(), c.intervals) << where;
        // Both sides pass through shown() so that a failure prints the carriage return between the
        // two variants as visible text.
        EXPECT_EQ(shown(chord.spellHalfSteps()), shown(QString::fromLatin1(c.halfSteps))) << where;
        EXPECT_EQ(chord.getSignature(), c.signature) << where;
    }
    // Only the refused step of the downward inversion speaks up; every label was spelled.
    EXPECT_EQ(messages, QStringList{kShiftMessage});
}

TEST_F(ChordTexts, SignatureIgnoresOctaveInversionAndSpelling) {
    // The keys 9, 12, 16, 19, 23 and 26 come down to 9, 12, 4, 7, 11 and 2, which are then sorted.
    const QString expected = ovChord(9, QStringLiteral("Minor 11"), 0, 4).getSignature();
    EXPECT_EQ(expected, "2|4|7|9|11|12");
    for (int inversion : {-3, -1, 2, 5})
        for (int octave : {2, 6}) {
            // Ties the spelling to the loop variables, so that all four combinations of the two
            // settings occur.
            setSpelling(inversion > 0, octave > 4);
            EXPECT_EQ(ovChord(9, QStringLiteral("Minor 11"), inversion, octave).getSignature(),
                      expected)
                << inversion << " " << octave;
        }
}

TEST_F(ChordTexts, RequiredTonesAreCopiesInChordOrder) {
    const ovChord chord(12, QStringLiteral("Major 13"), 1, 4);
    const ovNoteList required = chord.getNotesArrayWithoutOptional();
    QList<int> keys;
    for (const ovNotePtr& tone : required) {
        keys << tone->getKey();
        EXPECT_TRUE(tone->isRequired());
        for (const ovNotePtr& own : chord.getNotesArray())
            EXPECT_NE(tone.get(), own.get());
    }
    // The order is the chord's own, not ascending: the first inversion has put the root, raised
    // from 12 to 24, behind 33.
    EXPECT_EQ(keys, (QList<int>{19, 23, 33, 24}));
    // Moving a returned tone must not reach the chord. The first required tone is the chord's tone
    // at index 1, since the one at index 0 is optional, and its key has to stay 19.
    required.first()->shiftOctave(1);
    EXPECT_EQ(chord.note(1)->getKey(), 19);
}

// A subclass's own choice of required tones is what the half steps leave out.
TEST_F(ChordTexts, HalfStepsAskTheChordForItsRequiredTones) {
    class EveryToneRequired : public ovChord {
    public:
        using ovChord::ovChord;
        // With nothing left out, the steps come as a single plain line. The same chord as a plain
        // ovChord gives two, marked "inc. optional" and "excl. optional".
        ovNoteList getNotesArrayWithoutOptional() const override { return getNotesArray(); }
    };
    EXPECT_EQ(EveryToneRequired(1, QStringLiteral("Major 9"), 0, 4).spellHalfSteps(), "4-3-4-3");
}

TEST_F(ChordTexts, AlternativeNamesDependOnTheTypeOnly) {
    const struct {
        const char* type;
        QString aka;
    } cases[] = {
        {"Major", "%, %Maj, %M"},
        {"Minor", "%m, %min, %-"},
        {"dim", QStringLiteral("%") + QChar(0x00D8)},
        {"aug", "%+, %+5, %(#5), % augmented"},
        {"Major b5", "%(b5) % flattened 5th"},
        {"sus 4", "%sus, %(sus4)"},
        {"sus 2", "%(sus2)"},
        {"5", "% power chord"},
        {"add 9", "% added 9th, %2"},
        {"Minor add 9", "%madd9, %-(add9)"},
        {"Minor 6", "%minor6, %min6"},
        {"6", ""},
        {"Minor 7 b5", ""},
        {"aug 7\r", ""},
        {"nonsense", ""},
    };
    // Root, inversion and octave all change between the two rounds (1, 0, 1 and 7, 1, 7), while
    // the name must not. The "%" stays in the text as it is.
    for (const auto& c : cases)
        for (int root : {1, 7})
            EXPECT_EQ(ovChord(root, QString::fromLatin1(c.type), root == 7 ? 1 : 0, root).getAka(),
                      c.aka)
                << c.type;
    // One byte for "%" and two for U+00D8 in UTF-8. Had the sign been decoded byte by byte, it
    // would be two characters and the text five bytes long.
    EXPECT_EQ(ovChord(1, QStringLiteral("dim"), 0, 4).getAka().toUtf8().size(), 3);
}
