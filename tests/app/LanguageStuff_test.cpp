/*
 * Checks the texts of LanguageStuff and the translation tables behind them. One list of key,
 * function and English text drives two tests: with an empty table each function gives its English
 * default, and with a filled table it gives the entry under its own key. The other two tests cover
 * how a table is made, from the parsing of one file's text to the merging of files over folders
 * and locales. setTable() changes state shared by all the functions, so the fixture empties the
 * table after each test.
 */
#include "LanguageStuff.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TextFunction = QString (*)();

struct TextCase {
    // The key without its "LanguageStuff." prefix, which the lookup test puts in front. It also
    // names the row in failure messages.
    const char* key;
    // A plain function pointer without arguments: what the function returns can only vary with the
    // table set through setTable().
    TextFunction function;
    QString english;
};

// Must stay above textCases. Both are built at start-up in the order they are written, and the
// rows append this string.
const QString ellipsis = QStringLiteral("\u2026");

// A new text needs a row here to be covered by both the default test and the lookup test. Texts
// are compared exactly: lOKAllSet separates its paragraphs with two carriage returns, not line
// feeds, and lNotesLeftOut is returned with its %L1 placeholder still unfilled.
const TextCase textCases[] = {
    {"lPlay", LanguageStuff::lPlay, QStringLiteral("Play")},
    {"lPreferences", LanguageStuff::lPreferences, QStringLiteral("Preferences")},
    {"lPreferencesMenu", LanguageStuff::lPreferencesMenu, QStringLiteral("Preferences") + ellipsis},
    {"lInstrument", LanguageStuff::lInstrument, QStringLiteral("Instrument:")},
    {"lNoteLength", LanguageStuff::lNoteLength, QStringLiteral("Note Length:")},
    {"lSecond", LanguageStuff::lSecond, QStringLiteral("second")},
    {"lSeconds", LanguageStuff::lSeconds, QStringLiteral("seconds")},
    {"lVolume", LanguageStuff::lVolume, QStringLiteral("Volume:")},
    {"lMethod", LanguageStuff::lMethod, QStringLiteral("Method:")},
    {"lLoud", LanguageStuff::lLoud, QStringLiteral("loud")},
    {"lQuiet", LanguageStuff::lQuiet, QStringLiteral("quiet")},
    {"lPlayNormally", LanguageStuff::lPlayNormally, QStringLiteral("Play Normally")},
    {"lArpeg", LanguageStuff::lArpeg, QStringLiteral("Arpeggio")},
    {"lRandomChord", LanguageStuff::lRandomChord, QStringLiteral("Random Chord")},
    {"lThenPlayChord", LanguageStuff::lThenPlayChord, QStringLiteral("then play the chord")},
    {"lIgnore", LanguageStuff::lIgnore, QStringLiteral("Ignore")},
    {"lDownload", LanguageStuff::lDownload, QStringLiteral("Download")},
    {"lNewOVAvail", LanguageStuff::lNewOVAvail,
     QStringLiteral("A new version of Orvella is available")},
    {"lMetro", LanguageStuff::lMetro, QStringLiteral("Metronome")},
    {"lCheckNow", LanguageStuff::lCheckNow, QStringLiteral("Check now")},
    {"lReverseLookup", LanguageStuff::lReverseLookup, QStringLiteral("Reverse Lookup")},
    {"lProgressions", LanguageStuff::lProgressions, QStringLiteral("Progressions")},
    {"lInstall", LanguageStuff::lInstall, QStringLiteral("Install")},
    {"lExportAsOrvella", LanguageStuff::lExportAsOrvella,
     QStringLiteral("as Orvella progression") + ellipsis},
    {"lExport", LanguageStuff::lExport, QStringLiteral("Export")},
    {"lExportAsMidi", LanguageStuff::lExportAsMidi, QStringLiteral("as Standard MIDI") + ellipsis},
    {"lExportAsMusicXML", LanguageStuff::lExportAsMusicXML,
     QStringLiteral("as MusicXML") + ellipsis},
    {"lExportAsPlainText", LanguageStuff::lExportAsPlainText,
     QStringLiteral("as plain text") + ellipsis},
    {"lExportProgression", LanguageStuff::lExportProgression, QStringLiteral("Export Progression")},
    {"lRed", LanguageStuff::lRed, QStringLiteral("Red")},
    {"lOrange", LanguageStuff::lOrange, QStringLiteral("Orange")},
    {"lYellow", LanguageStuff::lYellow, QStringLiteral("Yellow")},
    {"lBlue", LanguageStuff::lBlue, QStringLiteral("Blue")},
    {"lPurple", LanguageStuff::lPurple, QStringLiteral("Purple")},
    {"lGraphite", LanguageStuff::lGraphite, QStringLiteral("Graphite")},
    {"lInvert", LanguageStuff::lInvert, QStringLiteral("Invert")},
    {"lExamplePrompt", LanguageStuff::lExamplePrompt,
     QStringLiteral("Orvella has a ") + QLatin1Char('"') + QStringLiteral("Progressions") +
         QLatin1Char('"') +
         QStringLiteral(" feature that allows you to arrange progressions of chords. Would you "
                        "like to have some example progressions installed so you can get a feel "
                        "for it?")},
    {"lNext", LanguageStuff::lNext, QStringLiteral("Next")},
    {"lPrevious", LanguageStuff::lPrevious, QStringLiteral("Previous")},
    {"lButFirst", LanguageStuff::lButFirst, QStringLiteral("But first, a few questions.")},
    {"lFinish", LanguageStuff::lFinish, QStringLiteral("Finish")},
    {"lOKAllSet", LanguageStuff::lOKAllSet,
     QStringLiteral("Okay, we're done. You're all set up to look up chords, create progressions, "
                    "and more. Enjoy!") +
         QString(2, QChar(13)) +
         QStringLiteral("Be sure to explore the Preferences for many more options and check out "
                        "the help files for handy tips and tricks.")},
    {"lChordInfo", LanguageStuff::lChordInfo, QStringLiteral("Chord Info")},
    {"lNotesLeftOut", LanguageStuff::lNotesLeftOut,
     QStringLiteral("The rest of the release notes (%L1 characters) was left out.")},
};

class LanguageStuffTest : public ::testing::Test {
protected:
    // Without this, the markers set by the lookup test would show up as texts in whichever test
    // runs next.
    void TearDown() override { LanguageStuff::setTable({}); }
};

TEST_F(LanguageStuffTest, WithoutTranslationsEveryTextIsItsEnglishDefault) {
    // Set explicitly, so the result does not rest on a table installed earlier in the process.
    LanguageStuff::setTable({});
    for (const TextCase& c : textCases) {
        EXPECT_EQ(c.function(), c.english) << c.key;
        EXPECT_EQ(c.function(), c.function()) << c.key; // lNext/lFinish are compared by text
    }
}

// Each key gets a marker made from its own name, such as <lPlay>. A function that reads another
// one's key then returns the wrong marker, and one that skips the table returns its English text.
TEST_F(LanguageStuffTest, EveryTextIsLookedUpUnderItsOwnKey) {
    QHash<QString, QString> table;
    for (const TextCase& c : textCases)
        table.insert(QStringLiteral("LanguageStuff.") + QLatin1String(c.key),
                     QStringLiteral("<%1>").arg(QLatin1String(c.key)));
    // The whole table is in place before the first function is called, so a mixed-up key finds a
    // wrong marker instead of falling back to English.
    LanguageStuff::setTable(table);
    for (const TextCase& c : textCases)
        EXPECT_EQ(c.function(), QStringLiteral("<%1>").arg(QLatin1String(c.key))) << c.key;
}

// The rules the rows fix: a line splits at its first equals sign, so k=a=b gives the value a=b; a
// carriage return before the line feed is dropped; the last line counts even without a line feed.
// Blank lines, lines starting with # and lines with an empty key yield nothing.
TEST_F(LanguageStuffTest, TranslationFilesAreParsedLineByLine) {
    struct Case {
        const char* name;
        QByteArray text;
        // A hash, so the order of the lines in the text plays no part in the comparison.
        QHash<QString, QString> expected;
    } cases[] = {
        {"plain pair",
         "LanguageStuff.lPlay=Spielen\n",
         {{QStringLiteral("LanguageStuff.lPlay"), QStringLiteral("Spielen")}}},
        {"comments, blanks and CRLF",
         "# comment\n\r\n  \nLanguageStuff.lRed=Rot\r\n",
         {{QStringLiteral("LanguageStuff.lRed"), QStringLiteral("Rot")}}},
        {"escapes",
         "k=a\\r\\rb\\n\\\\c\\",
         {{QStringLiteral("k"), QStringLiteral("a\r\rb\n\\c\\")}}},
        {"equals sign inside the value", "k=a=b\n", {{QStringLiteral("k"), QStringLiteral("a=b")}}},
        {"UTF-8 value",
         "k=Einstellungen\xe2\x80\xa6\n",
         {{QStringLiteral("k"), QStringLiteral("Einstellungen\u2026")}}},
        {"lines without key or '=' are skipped", "=x\nnothing here\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageStuff::parseTable(c.text), c.expected) << c.name;
}

TEST_F(LanguageStuffTest, RegionalFileOverridesLanguageFileAndLaterFoldersOverrideEarlier) {
    QTemporaryDir first, second;
    // The file is closed, and its content written out, when f goes out of scope, so loadTable()
    // can read it afterwards. A failed ASSERT_TRUE leaves only this lambda; the test itself goes
    // on.
    auto write = [](const QTemporaryDir& dir, const char* name, const QByteArray& text) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // Each key shows one step of the merge for de_AT: a is only in the first de file and stays, b
    // is replaced by the regional file, and c is replaced by the de file of the second folder.
    write(first, "de.strings", "a=de\nb=de\nc=de\n");
    write(first, "de_AT.strings", "b=at\n");
    write(second, "de.strings", "c=second\n");
    // Another language in the same folder must not leak in; if it were read, a could become fr.
    write(first, "fr.strings", "a=fr\n");

    // The folder that does not exist must be skipped without spoiling the entries of the others.
    const auto table = LanguageStuff::loadTable({first.path(), second.path(), "/nonexistent"},
                                                QLocale(QStringLiteral("de_AT")));
    EXPECT_EQ(table.value("a"), "de");
    EXPECT_EQ(table.value("b"), "at");
    EXPECT_EQ(table.value("c"), "second");

    // No file matches Japanese, and the German and French ones are not taken as a substitute. An
    // empty table means the English defaults.
    EXPECT_TRUE(
        LanguageStuff::loadTable({first.path()}, QLocale(QStringLiteral("ja_JP"))).isEmpty());
}

} // namespace
