/*
 * Checks a single tone: moving it by octaves, copying it and spelling it. A tone is a key, an
 * interval label and a required flag. A shift is carried out whole or refused with a message, and
 * spelling reports an unknown label but stays silent for a key that has no name.
 */
#include "TheoryTestSupport.h"
#include "ovNote.h"
#include <climits>

class NoteTest : public TheoryTest {};

TEST_F(NoteTest, ShiftOctaveStaysOnTheKeyboardAndReportsARefusal) {
    // 12 + 24 = 36 is the last key allowed, while 25 + 12 = 37 is refused and the key stays 25.
    // The INT_MAX and INT_MIN rows need a range check that does not overflow: twelve times INT_MIN
    // wraps to 0 in 32 bits and would look like no move.
    const struct {
        int key;
        int octaves;
        int expectedKey;
        bool refused;
    } cases[] = {
        {25, 1, 25, true},  {12, 2, 36, false}, {12, -1, 12, true},    {13, -1, 1, false},
        {24, 1, 36, false}, {1, 0, 1, false},   {1, INT_MAX, 1, true}, {36, INT_MIN, 36, true},
    };
    for (const auto& c : cases) {
        messages.clear();
        ovNote tone(c.key, QStringLiteral("5"), true);
        tone.shiftOctave(c.octaves);
        EXPECT_EQ(tone.getKey(), c.expectedKey) << c.key << " by " << c.octaves;
        EXPECT_EQ(messages, c.refused ? QStringList{kShiftMessage} : QStringList{})
            << c.key << " by " << c.octaves;
    }
}

TEST_F(NoteTest, CloneIsIndependentAndToDictHoldsTheThreeFields) {
    ovNote tone(5, QStringLiteral("3"), true);
    ovNotePtr copy = tone.clone();
    copy->shiftOctave(1);
    EXPECT_EQ(copy->getKey(), 17);
    EXPECT_EQ(tone.getKey(), 5);
    EXPECT_EQ(copy->getInterval(), "3");
    EXPECT_TRUE(copy->isRequired());

    const QVariantMap dict = tone.toDict();
    EXPECT_EQ(dict.size(), 3);
    EXPECT_EQ(dict.value("myInterval"), QVariant(QStringLiteral("3")));
    EXPECT_EQ(dict.value("myKey"), QVariant(5));
    EXPECT_EQ(dict.value("myRequired"), QVariant(true));
}

TEST_F(NoteTest, OptionalTonesSpellInParenthesesUnderEverySetting) {
    const ovNote optionalFifth(8, QStringLiteral("5"), false);
    for (bool resflat : {false, true})
        for (bool simple : {false, true}) {
            setSpelling(resflat, simple);
            EXPECT_EQ(optionalFifth.spellOpt(), "(G)") << resflat << simple;
        }
    EXPECT_EQ(ovNote(8, QStringLiteral("5"), true).spellOpt(), "G");
}

TEST_F(NoteTest, AnUnknownLabelShowsTheMessageAtEverySpelling) {
    for (const QString& label : {QString(), QStringLiteral("1"), QStringLiteral("B3")}) {
        messages.clear();
        const ovNote tone(1, label, false);
        EXPECT_EQ(tone.spell(), QString());
        EXPECT_EQ(tone.spellOpt(), "()");
        // One message each from spell and spellOpt; labels are case-sensitive, so B3 is not b3.
        EXPECT_EQ(messages, QStringList(2, kIntervalMessage)) << shown(label);
    }
}

TEST_F(NoteTest, APitchClassOffTheKeyboardSpellsEmptyWithoutAMessage) {
    for (const QString& label : {QStringLiteral("5"), QStringLiteral("root")})
        EXPECT_EQ(ovNote(-3, label, true).spell(), QString()) << shown(label);
    EXPECT_TRUE(messages.isEmpty());
}
