/*
 * Checks the three pitch helpers: folding a key to 1 to 12, telling black keys and naming a root.
 * They treat other numbers differently: under12 folds 0 and keys above 12 but leaves negatives,
 * isBlack answers false outside 1 to 36, and normalRootName gives an empty string outside 1 to 12.
 */
#include "TheoryTestSupport.h"
#include "ovGlobalToolbox_pitch.h"

using ovGlobalToolbox::isBlack;
using ovGlobalToolbox::normalRootName;
using ovGlobalToolbox::under12;

TEST(Under12, FoldsKeysIntoOnePitchClassAndLeavesNegativesAlone) {
    const struct {
        int n;
        // The one is added after folding, so 24 gives 12 and then 13, not 25 folded to 1.
        bool plusOne;
        int expected;
    } cases[] = {
        {1, false, 1},          {12, false, 12},   {13, false, 1}, {24, false, 12},
        {25, false, 1},         {36, false, 12},   {37, false, 1}, {0, false, 12},
        {-1, false, -1},        {-12, false, -12}, {1, true, 2},   {12, true, 13},
        {24, true, 13},         {0, true, 13},     {-1, true, 0},  {1000, false, 4},
        {2147483647, false, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(under12(c.n, c.plusOne), c.expected) << c.n << " plusOne " << c.plusOne;
}

TEST(IsBlack, MarksFifteenKeysOnTheKeyboardOnly) {
    // -10, -8, 38 and 40 would fold to the black pitch classes 2 and 4; they are false because
    // they lie off the keyboard.
    const struct {
        int key;
        bool black;
    } cases[] = {{1, false},  {2, true},    {5, false},  {6, false},  {7, true},
                 {12, false}, {13, false},  {14, true},  {35, true},  {36, false},
                 {0, false},  {-10, false}, {38, false}, {-8, false}, {40, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isBlack(c.key), c.black) << c.key;

    int blackKeys = 0;
    for (int key = 1; key <= 36; ++key) {
        // Subtracting 1 first keeps 12 and 24 at 12, where a plain remainder gives 0.
        const int pitchClass = (key - 1) % 12 + 1;
        const bool expected = pitchClass == 2 || pitchClass == 4 || pitchClass == 7 ||
                              pitchClass == 9 || pitchClass == 11;
        EXPECT_EQ(isBlack(key), expected) << key;
        blackKeys += isBlack(key);
    }
    EXPECT_EQ(blackKeys, 15);
}

class NormalRootName : public TheoryTest {};

TEST_F(NormalRootName, NamesBlackKeysByResflatAndNothingOutsideTheOctave) {
    const QStringList sharps = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const QStringList flats = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    for (bool simple : {false, true}) {
        for (int root = 1; root <= 12; ++root) {
            setSpelling(true, simple);
            EXPECT_EQ(normalRootName(root), flats[root - 1]) << root;
            setSpelling(false, simple);
            EXPECT_EQ(normalRootName(root), sharps[root - 1]) << root;
        }
    }
    // 13 and 25 are not folded to C, so a caller must bring a key into 1 to 12 first.
    for (int outside : {0, 13, -1, 25})
        EXPECT_EQ(normalRootName(outside), QString()) << outside;
}
