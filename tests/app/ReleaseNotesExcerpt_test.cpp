// The part of the release notes the update reminder shows: the notes' start up to a limit, cut
// where one character ends and the next begins, however long the notes and whatever they hold.
#include "ReleaseNotesExcerpt.h"
#include <gtest/gtest.h>

namespace {

using ReleaseNotesExcerpt::kLongestCluster;
using ReleaseNotesExcerpt::kLongestWord;
using ReleaseNotesExcerpt::kShownLength;

// U+0301 joins the cluster of the character before it and takes one UTF-16 unit, so repeating it
// grows a single cluster to whatever length a row needs.
const QString acute(1, QChar(0x0301));
// A combining mark outside the Basic Multilingual Plane: each is a surrogate pair.
const QString stem = QString::fromUcs4(U"\U0001D165", 1);
// One code point but two UTF-16 units, so a limit counted in units can fall between its halves.
const QString grinning = QString::fromUcs4(U"\U0001F600", 1);
// A family of four: seven code points, eleven UTF-16 units, one cluster.
const QString family =
    QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");

// The rows use two measures. The limit counts UTF-16 units, while leftOut counts code points: with
// "ab", the family and "c" at limit 12, the family's 11 units would reach 13, so only "ab" is
// shown and 7 + 1 = 8 code points are left out. A cluster that would pass the limit is dropped
// whole, but one longer than kLongestCluster is itself cut. The row of surrogate pairs spells out
// 31 marks, so it holds only while (kLongestCluster - 1) / 2 is 31; changing that constant means
// changing this row.
TEST(ReleaseNotesExcerpt, ShowsTheStartUpToTheLimitCutBetweenCharacters) {
    const struct {
        const char* what;
        QString notes;
        qsizetype limit;
        QString shown;
        qsizetype leftOut;
    } rows[] = {
        {"no notes", QString(), kShownLength, QString(), 0},
        {"ordinary notes, whole",
         QStringLiteral("Fixes & more:\r\n- faster start\n- caf\u00e9") + acute, kShownLength,
         QStringLiteral("Fixes & more:\r\n- faster start\n- caf\u00e9") + acute, 0},
        {"exactly the limit", QStringLiteral("abcde"), 5, QStringLiteral("abcde"), 0},
        {"one past the limit", QStringLiteral("abcdef"), 5, QStringLiteral("abcde"), 1},
        {"a surrogate pair across the limit", QStringLiteral("abcd") + grinning + "x", 5,
         QStringLiteral("abcd"), 2},
        {"a letter's accent across the limit", QStringLiteral("abcde") + acute + "f", 5,
         QStringLiteral("abcd"), 3},
        {"a line end across the limit", QStringLiteral("abcd\r\nx"), 5, QStringLiteral("abcd"), 3},
        {"an emoji sequence across the limit", QStringLiteral("ab") + family + "c", 12,
         QStringLiteral("ab"), 8},
        {"an emoji sequence up to the limit", QStringLiteral("ab") + family + "c", 13,
         QStringLiteral("ab") + family, 1},
        {"a million letters without a space", QString(1000000, u'x'), kShownLength,
         QString(kShownLength, u'x'), 1000000 - kShownLength},
        {"a letter with as many marks as a cluster keeps",
         QStringLiteral("a") + acute.repeated(kLongestCluster - 1) + "b", kShownLength,
         QStringLiteral("a") + acute.repeated(kLongestCluster - 1) + "b", 0},
        {"a letter under 450,000 combining accents", QStringLiteral("a") + acute.repeated(450000),
         kShownLength, QStringLiteral("a") + acute.repeated(kLongestCluster - 1),
         450001 - kLongestCluster},
        {"a letter under 200 marks of surrogate pairs, cut before a pair's second half",
         QStringLiteral("a") + stem.repeated(200), kShownLength,
         QStringLiteral("a") + stem.repeated((kLongestCluster - 1) / 2), 200 - 31},
        {"an overlong cluster that begins short of the limit but would pass it",
         QString(90, u'x') + "a" + acute.repeated(100), 100, QString(90, u'x'), 101},
    };
    // The last row needs both rules: 90 letters fit in 100, but the cluster after them passes the
    // limit even at its capped length, so all 101 of its code points are left out.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ReleaseNotesExcerpt::Excerpt excerpt = ReleaseNotesExcerpt::of(row.notes, row.limit);
        EXPECT_EQ(excerpt.shown, row.shown);
        EXPECT_EQ(excerpt.leftOut, row.leftOut);
    }
}

// The space counts towards the word before it: kLongestWord - 1 letters and a space just fit, and
// one letter more makes breakAnywhere true. A line break ends a word too, so ten lines of 1000
// letters need no breaking inside words.
TEST(ReleaseNotesExcerpt, BreaksAnywhereOnlyWhereAWordIsTooLongForWordBoundaries) {
    const struct {
        const char* what;
        QString notes;
        bool breakAnywhere;
    } rows[] = {
        {"ordinary notes", QStringLiteral("Fixes the metronome.\nPlays chords faster."), false},
        // A break opportunity follows the space, which belongs to the word before it.
        {"the longest word it wraps", QString(kLongestWord - 1, u'x') + " y", false},
        {"one letter longer", QString(kLongestWord, u'x') + " y", true},
        {"long lines, each ending in a line break", (QString(1000, u'x') + "\n").repeated(10),
         false},
        {"letters under accents, no space", (QStringLiteral("a") + acute).repeated(600), true},
        {"a million letters without a space, of which the part shown", QString(1000000, u'x'),
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // No limit is passed, so the default one applies.
        EXPECT_EQ(ReleaseNotesExcerpt::of(row.notes).breakAnywhere, row.breakAnywhere);
    }
}

} // namespace
