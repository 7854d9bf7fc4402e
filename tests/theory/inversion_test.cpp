/*
 * Checks how a chord is inverted, one step at a time, on a keyboard of keys 1 to 36. A step up
 * takes the lowest tone, raises it by an octave and puts it last; a step down takes the highest,
 * lowers it and puts it first. A tone that would leave the keyboard keeps its key and a message is
 * recorded, but it still changes place. The last test asks inversionPossible before each further
 * step.
 */
#include "TheoryTestSupport.h"
#include "ovChordTypeConstants.h"

class Inversion : public TheoryTest {};

TEST_F(Inversion, StepsMoveOneEndTowardsTheOtherWithoutSorting) {
    const struct {
        int root;
        const char* type;
        int inversion;
        // Keys in stored order, which need not rise: 1, 5, 8, 15 becomes 5, 8, 15, 13 after one
        // step up, because 1 + 12 goes behind the 15.
        QList<int> keys;
        QStringList labels; // empty: not checked
        // One message per refused step: from 1, 5, 8 three steps down move the 8 to the front and
        // then choose it twice more, so 3.
        int refusals;
        bool upPossible;
        bool downPossible;
    } cases[] = {
        {1, "Major", 0, {1, 5, 8}, {"root", "3", "5"}, 0, true, false},
        {1, "Major", 1, {5, 8, 13}, {"3", "5", "root"}, 0, true, true},
        {1, "Major", 2, {8, 13, 17}, {"5", "root", "3"}, 0, true, true},
        // The highest tone cannot go below key 1: it still moves to the front.
        {1, "Major", -1, {8, 1, 5}, {"5", "root", "3"}, 1, true, false},
        {1, "Major", -3, {8, 1, 5}, {"5", "root", "3"}, 3, true, false},
        {12, "Major", 0, {12, 16, 19}, {}, 0, true, true},
        {12, "Major", 4, {28, 31, 36}, {"3", "5", "root"}, 0, false, true},
        {12, "Major", 5, {31, 36, 28}, {"5", "root", "3"}, 1, false, true},
        {12, "Major", -2, {4, 7, 12}, {"3", "5", "root"}, 0, true, false},
        {1, "add 9", 1, {5, 8, 15, 13}, {"3", "5", "9", "root"}, 0, true, true},
        {1, "add 9", 2, {8, 15, 13, 17}, {"5", "9", "root", "3"}, 0, true, true},
        {1, "add 9", -1, {3, 1, 5, 8}, {"9", "root", "3", "5"}, 0, true, false},
        {1, "add 9", -2, {8, 3, 1, 5}, {"5", "9", "root", "3"}, 1, true, false},
        // The test reads the first entry (26), not the lowest tone (24) that a step would move.
        {12, "13", 4, {26, 29, 33, 24, 28, 31, 34}, {}, 0, false, true},
    };
    for (const auto& c : cases) {
        // The steps run in the constructor, so the list must be emptied before the chord is made.
        messages.clear();
        const ovChord chord(c.root, QString::fromLatin1(c.type), c.inversion, 4);
        const std::string where = std::string(c.type) + " on " + std::to_string(c.root) + " by " +
                                  std::to_string(c.inversion);
        EXPECT_EQ(keysOf(chord), c.keys) << where;
        if (!c.labels.isEmpty()) {
            EXPECT_EQ(labelsOf(chord), c.labels) << where;
        }
        EXPECT_EQ(messages, QStringList(c.refusals, kShiftMessage)) << where;
        // Refused steps count too: -3 is reported as -3 although no key changed.
        EXPECT_EQ(chord.getInversion(), c.inversion) << where;
        EXPECT_EQ(chord.inversionPossible(true), c.upPossible) << where;
        EXPECT_EQ(chord.inversionPossible(false), c.downPossible) << where;
    }
}

TEST_F(Inversion, AChordWithoutTonesKeepsTheCountAndCannotInvert) {
    // With no tone to move, even 100000 steps leave no message behind.
    for (int inversion : {0, 3, -2, 100000}) {
        const ovChord chord(1, QStringLiteral("aug 7"), inversion, 4);
        EXPECT_EQ(chord.countNotes(), -1);
        EXPECT_EQ(chord.getInversion(), inversion);
        EXPECT_FALSE(chord.inversionPossible(true)) << inversion;
        EXPECT_FALSE(chord.inversionPossible(false)) << inversion;
    }
    EXPECT_FALSE(ovChord().inversionPossible(true));
    EXPECT_FALSE(ovChord().inversionPossible(false));
    EXPECT_TRUE(messages.isEmpty());
}

// The browser only steps when inversionPossible says so; such a step must never be refused.
TEST_F(Inversion, APossibleStepIsNeverRefusedOnAnyChord) {
    ovChordTypeConstants::loadAllTypes();
    QStringList types = ovChordTypeConstants::allTypes();
    types << ovChordTypeConstants::augSevenType();
    for (const QString& type : types)
        for (int root = 1; root <= 12; ++root)
            for (int direction : {1, -1}) {
                int steps = 0;
                for (;;) {
                    messages.clear();
                    // Built afresh with all steps so far, so the check below covers the step that
                    // was just allowed.
                    const ovChord chord(root, type, steps, 4);
                    ASSERT_TRUE(messages.isEmpty())
                        << shown(type) << " on " << root << " by " << steps;
                    if (!chord.inversionPossible(direction > 0))
                        break;
                    steps += direction;
                    // Ends the walk if inversionPossible were never to say no.
                    ASSERT_LT(std::abs(steps), 40);
                }
                // Every chord can take at least one step one way or the other.
                if (direction > 0) {
                    // Downwards may be zero: 1, 5, 8 cannot start, as 8 - 12 is below key 1.
                    EXPECT_GE(steps, 1) << shown(type) << " on " << root;
                }
            }
}
