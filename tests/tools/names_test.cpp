// Page names made from titles and menu rows: one name inside its folder, within the limit,
// never handed out twice.
#include "ipodNameTable.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Checks the file names that claim() makes from a stem and a suffix. Characters unfit for a file
// name become hyphens, an overlong stem is cut, and a name already given out gets a number before
// its suffix. The table remembers earlier claims, so each single-name case takes a fresh table,
// while the clash tests claim repeatedly from one.
struct NameCase {
    const char* stem;
    const char* suffix;
    const char* expected;
};

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, TheNameStaysOneFileNameInsideItsFolder) {
    ipodNameTable names;
    const NameCase& c = GetParam();
    EXPECT_EQ(names.claim(QString::fromUtf8(c.stem), QString::fromUtf8(c.suffix)).toStdString(),
              c.expected);
}

// Each replaced character gives its own hyphen, so ">:" becomes "--". Dots are replaced only where
// they are the whole stem, as "." or "..".
INSTANTIATE_TEST_SUITE_P(
    Titles, NameTest,
    ::testing::Values(NameCase{"C", " Chords.html", "C Chords.html"},
                      NameCase{"Gb/F#", " Chords.html", "Gb-F# Chords.html"},
                      NameCase{"Blue Bossa", ".html", "Blue Bossa.html"},
                      NameCase{"../../etc/passwd", ".html", "..-..-etc-passwd.html"},
                      NameCase{"back\\slash", ".html", "back-slash.html"},
                      NameCase{"..", ".html", "--.html"}, NameCase{".", ".html", "-.html"},
                      NameCase{"...", ".html", "....html"}, NameCase{"", ".html", ".html"},
                      NameCase{"tab\tnew\nline\x7f", ".html", "tab-new-line-.html"},
                      NameCase{"Why? <Not>: a*b|c \"q\"", ".html", "Why- -Not-- a-b-c -q-.html"},
                      NameCase{"Café Ümlaut ♪", ".html", "Café Ümlaut ♪.html"}));

TEST(NameLimit, ALongTitleIsCutAtAWholeCharacterWithinTheLimit) {
    const struct {
        QString stem;
        // Counts UTF-8 bytes of the whole name, suffix included: 255 less the five of ".html"
        // leaves 250, which holds 125 two-byte characters or 62 four-byte ones.
        int limit;
        QString expectedStem;
    } cases[] = {
        {QString(300, QLatin1Char('x')), 255, QString(250, QLatin1Char('x'))},
        // two bytes each
        {QString(300, QChar(0xe9)), 255, QString(125, QChar(0xe9))},
        // four bytes and two UTF-16 units each: never half a pair
        {QString::fromUtf8("🎵").repeated(100), 255, QString::fromUtf8("🎵").repeated(62)},
        // a file system with shorter names
        {QString(50, QLatin1Char('y')), 20, QString(15, QLatin1Char('y'))},
    };
    for (const auto& c : cases) {
        ipodNameTable names(c.limit);
        const QString name = names.claim(c.stem, QStringLiteral(".html"));
        EXPECT_EQ(name, c.expectedStem + QStringLiteral(".html"));
        EXPECT_LE(name.toUtf8().size(), c.limit);
    }
}

TEST(NameClash, EqualTitlesGetNumberedNamesWhateverTheirCase) {
    ipodNameTable names;
    QStringList got;
    // Clashes ignore case, so the last title, "Blues 2", meets the earlier "blues 2.html" and gets
    // a second number.
    for (const char* title : {"Blues", "blues", "Blues", "Other", "Blues 2"})
        got << names.claim(QLatin1String(title), QStringLiteral(".html"));
    EXPECT_EQ(got, QStringList({"Blues.html", "blues 2.html", "Blues 3.html", "Other.html",
                                "Blues 2 2.html"}));
}

TEST(NameClash, ANumberedLongNameStillFitsTheLimit) {
    ipodNameTable names;
    const QString title(400, QLatin1Char('z'));
    const QString first = names.claim(title, QStringLiteral(".html"));
    const QString second = names.claim(title, QStringLiteral(".html"));
    EXPECT_NE(first, second);
    // The number takes its room from the title: 255 less 5 for ".html" and 2 for " 2" leaves 248.
    EXPECT_EQ(second, QString(248, QLatin1Char('z')) + QStringLiteral(" 2.html"));
    EXPECT_LE(second.toUtf8().size(), 255);
}

} // namespace
