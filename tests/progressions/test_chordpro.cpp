// ChordPro import: directives, chord names, and damaged files.
#include "DocumentFiles.h"
#include "PeerTools.h"
#include "ProgressionFixture.h"
#include <QRandomGenerator>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

using ovProgressionManager::Progressions;
using namespace ovProgressionManager;

} // namespace

// Roots count semitones from C = 1 to B = 12 and wrap at the ends, so Cb is 12 and B# is 1. The
// type is the program's own name for the suffix, and several spellings meet in one type: Cadd9 and
// Cadd2 both give add 9. Names are matched exactly, including the carriage return that ends "aug
// 7\r".
TEST(ChordProNames, ChordsTheSuffixTableNames) {
    struct Row {
        const char* text;
        int root;
        const char* type;
        // The inversion counts up from root position: G/B has the third in the bass and is 1, C/G
        // the fifth and is 2, Am7/G the seventh and is 3. Rows that leave it out expect 0.
        int inversion = 0;
    } rows[] = {
        {"C", 1, "Major"},
        {"D", 3, "Major"},
        {"E", 5, "Major"},
        {"F", 6, "Major"},
        {"G", 8, "Major"},
        {"A", 10, "Major"},
        {"B", 12, "Major"},
        {"Bb", 11, "Major"},
        {"F#", 7, "Major"},
        {"Cb", 12, "Major"},
        {"B#", 1, "Major"},
        {"Bb7", 11, "7"},
        {"C#m", 2, "Minor"},
        {"Am7", 10, "Minor 7"},
        {"Am(7)", 10, "Minor 7"},
        {"Cmaj7", 1, "Major 7"},
        {"G5", 8, "5"},
        {"D6", 3, "6"},
        {"Ebm6", 4, "Minor 6"},
        {"Csus2", 1, "sus 2"},
        {"Csus4", 1, "sus 4"},
        {"Bdim", 12, "dim"},
        {"E+", 5, "aug"},
        {"Gbaug", 7, "aug"},
        {"CMajor", 1, "Major"},
        // Common spellings of the program's other types.
        {"D7sus4", 3, "7 sus4"},
        {"D7sus", 3, "7 sus4"},
        {"F#m7b5", 7, "Minor 7 b5"},
        {"F#m7-5", 7, "Minor 7 b5"},
        {"B\xc3\xb8", 12, "Minor 7 b5"},
        {"Bb\xc2\xb0", 11, "dim"},
        {"Bbdim7", 11, "dim 7"},
        {"Cadd9", 1, "add 9"},
        {"Cadd2", 1, "add 9"},
        {"C9", 1, "9"},
        {"C13", 1, "13"},
        {"Cmaj9", 1, "Major 9"},
        {"CM7", 1, "Major 7"},
        {"C\xce\x94", 1, "Major 7"},
        {"Cmin7", 1, "Minor 7"},
        {"C-7", 1, "Minor 7"},
        {"Cm7b5", 1, "Minor 7 b5"},
        {"Csus", 1, "sus 4"},
        {"Cmaj", 1, "Major"},
        {"C6/9", 1, "6 add 9"},
        {"AmMaj7", 10, "Minor Major 7"},
        // The Unicode sharp and flat signs read as "#" and "b" do, in roots, suffixes and basses.
        {"F\u266Fm", 7, "Minor"},
        {"B\u266D", 11, "Major"},
        {"E\u266Dmaj7", 4, "Major 7"},
        {"C\u266Fm7\u266D5", 2, "Minor 7 b5"},
        {"G7\u266D5", 8, "7 b5"},
        {"C\u266D", 12, "Major"},
        {"B\u266F", 1, "Major"},
        // The augmented seventh.
        {"C+7", 1, "aug 7\r"},
        {"Caug7", 1, "aug 7\r"},
        {"C7+5", 1, "aug 7\r"},
        {"C7#5", 1, "aug 7\r"},
        {"C7(#5)", 1, "aug 7\r"},
        {"B\u266D7\u266F5", 11, "aug 7\r"},
        // A slash chord takes the inversion that puts its bass lowest.
        {"G/B", 8, "Major", 1},
        {"C/G", 1, "Major", 2},
        {"D/F#", 3, "Major", 1},
        {"D/F\u266F", 3, "Major", 1},
        {"A\u266D/C", 9, "Major", 1},
        {"Am7/G", 10, "Minor 7", 3},
        {"C9/D", 1, "9", 5},
        {"G/G", 8, "Major", 0},
        // A bass that is no tone of the chord leaves it in root position; "/G" is the bass alone.
        {"C/D", 1, "Major", 0},
        {"/G", 8, "Major", 0},
        {"Dm7/", 3, "Minor 7", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const ovChordPtr chord = cpInterpretChord(QString::fromUtf8(r.text));
        ASSERT_NE(chord, nullptr);
        EXPECT_EQ(chord->getRoot(), r.root);
        EXPECT_EQ(chord->getType(), QString::fromUtf8(r.type));
        EXPECT_EQ(chord->getInversion(), r.inversion);
        EXPECT_EQ(chord->getOctave(), 4);
    }
}

TEST(ChordProNames, TextsThatNameNoChord) {
    // Matching is strict about case (cm, CMAJ7), about surrounding blanks and about where an
    // accidental stands (#C). Trimming is the caller's work: cpGetChordStrings() turns [ C ] into
    // C. A bass must be a bare note name, so C/Gm and C/H are refused, while C/D in the table
    // above is accepted, as D is a note though not a tone of the chord.
    const char* refused[] = {
        "",     "N.C.",  " C",   "C ",  "C7b9",     "C7\u266D9", "CMAJ7",         "cm",
        "H",    "c",     "C7.5", "Cm(", "X7",       "Cbb",       "C\u266D\u266D", "C/H",
        "C/Gm", "C/G/B", "/",    "/Gm", "\xc3\x89", "#C",        "\u266DB",       "C7#5#9"};
    for (const char* text : refused)
        EXPECT_EQ(cpInterpretChord(QString::fromUtf8(text)), nullptr) << text;
}

TEST(ChordProText, ChordAnnotationsInOrder) {
    // Annotations come out in sheet order, trimmed and without round brackets, so Am(7) gives Am7.
    // Remarks and empty ones are kept here, as N.C. and "" show; telling them from chords comes
    // later in the import. A bracket still open at the end of the text gives nothing.
    const QString text = QStringLiteral(
        "[C/G]Amazing [D/F#]grace, how [/G]sweet [N.C.] the [ C ] sound [Am(7)]that [Bb7]saved\n"
        "[]a [Dm7/]wretch [G7]like me [unclosed");
    EXPECT_EQ(cpGetChordStrings(text),
              (QStringList{"C/G", "D/F#", "/G", "N.C.", "C", "Am7", "Bb7", "", "Dm7/", "G7"}));
}

// title and t feed the title; subtitle, st and w feed the composer. The first directive in the
// text wins, whichever spelling it has. A value ends at the brace that closes its own opening one,
// so inner pairs stay, and it must close on its line: a title split over two lines gives none.
// Without a value the getters return empty text, and the import puts in its own defaults.
TEST(ChordProText, TitleAndComposerDirectives) {
    struct Row {
        const char* text;
        const char* title;
        const char* composer;
    } rows[] = {
        {"{title: Amazing Grace}\n{subtitle: John Newton}", "Amazing Grace", "John Newton"},
        {"{title:\t Spaced Out  }{st:  }", "Spaced Out", ""},
        // Only the directive's own name and colon and its closing brace are taken away.
        {"{title:Part: One}", "Part: One", ""},
        {"{title: Heart: A Lullaby}\n{subtitle: Now: live at the Harbour}", "Heart: A Lullaby",
         "Now: live at the Harbour"},
        {"{t: t: title: st: w: subtitle:}{w:st: w: {x}}",
         "t: title: st: w: subtitle:", "st: w: {x}"},
        {"{title: {Heart} of {Gold}}", "{Heart} of {Gold}", ""},
        // An opening brace never closed on its line: the value ends at the first closing one.
        {"{title: Half {open}\n{st:Next}", "Half {open", "Next"},
        {"{t:Short}{st:Writer}", "Short", "Writer"},
        {"{w:Words by}{t:First}{title:Second}", "First", "Words by"},
        {"{subtitle:S}{st:T}", "", "S"},
        {"{title:Split\nover lines}", "", ""},
        {"no directives at all", "", ""},
        // A comment's directives are no directives.
        {"# {title: Hidden}\n \t#{st:Hidden}\n{title: Shown}{st:Too}", "Shown", "Too"},
        {"# {title: Only in a comment}", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const QString text = QString::fromUtf8(r.text);
        EXPECT_EQ(cpGetTitle(text), QString::fromUtf8(r.title));
        EXPECT_EQ(cpGetComposer(text), QString::fromUtf8(r.composer));
    }
}

class ChordProImport : public ProgressionFixture {
protected:
    QString importBytes(const QByteArray& bytes) {
        writeAll(path("song.chopro"), bytes);
        openAnswer = path("song.chopro");
        importChordPro();
        // The first filter asked for since the test began, as the list is not emptied between
        // imports; value() gives an empty string when no dialog was opened.
        return openFilters.value(0);
    }
};

TEST_F(ChordProImport, BuildsStoresAndShowsTheProgression) {
    // Five annotations give four chords, because N.C. marks a place without a chord. A sheet tells
    // no durations, so each chord gets 2 beats; the lyrics around them are not taken over.
    const QString filter = importBytes(
        "{title: Amazing Grace}\n{st:Trad.}\n[G]Amazing [G7]grace, how [C/G]sweet [N.C.]the "
        "[G]sound\n");
    EXPECT_EQ(filter, "ChordPro (*.cho *.crd *.chopro *.chordpro *.pro)");
    ASSERT_EQ(Progressions.size(), 1);
    const ovProgression& p = *Progressions[0];
    EXPECT_EQ(p.getTitle(), "Amazing Grace");
    EXPECT_EQ(p.getComposer(), "Trad.");
    EXPECT_EQ(p.getTempo(), 120);
    EXPECT_FALSE(p.playLooped);
    ASSERT_EQ(p.myChords.size(), 4);
    const int roots[] = {8, 8, 1, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.myChords[i]->getRoot(), roots[i]);
        EXPECT_EQ(p.myChords[i]->formatBeats(), "2");
        EXPECT_TRUE(p.myChords[i]->getLyrics().isEmpty());
    }
    EXPECT_EQ(p.myChords[1]->getType(), "7");
    EXPECT_EQ(editorShown, 1);
    EXPECT_EQ(editorRefreshed, 1);
    EXPECT_TRUE(messages.isEmpty());
    restart();
    EXPECT_EQ(Progressions.size(), 1) << "the import was saved";
}

// A sheet without annotations is imported as an empty progression under default names. This
// differs from a sheet whose annotations are all unreadable, which
// AFileOfWhichNoChordCanBeReadIsNotImported covers.
TEST_F(ChordProImport, TextWithoutDirectivesOrChords) {
    importBytes("just lyrics, no chords");
    ASSERT_EQ(Progressions.size(), 1);
    EXPECT_EQ(Progressions[0]->getTitle(), "Imported Progression");
    EXPECT_EQ(Progressions[0]->getComposer(), "Unknown");
    EXPECT_TRUE(Progressions[0]->myChords.isEmpty());
}

TEST_F(ChordProImport, CancelAndUnreadableFilesAddNothing) {
    // An empty path is what a cancelled dialog returns; it ends the import without a message.
    openAnswer.clear();
    importChordPro();
    EXPECT_TRUE(Progressions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    QFile huge(path("huge.chopro"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Resizing gives the file its length, one byte past the limit, without writing the content out
    // here.
    ASSERT_TRUE(huge.resize(DocumentFiles::kMaxImportBytes + 1));
    huge.close();
    // 50001 chords take just 150003 bytes, far below the ten megabytes another test imports, so it
    // is the number of chords that has to be refused.
    writeAll(path("many.chopro"), QByteArray("[C]").repeated(50001));
    for (const char* name : {"missing.chopro", "huge.chopro", "many.chopro"}) {
        messages.clear();
        openAnswer = path(QString::fromUtf8(name));
        importChordPro();
        EXPECT_TRUE(Progressions.isEmpty()) << name;
        ASSERT_EQ(messages.size(), 1) << name;
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(name)));
    }
}

// Follows damaged text through both outputs: the preference file, which must load again without a
// message, and the MusicXML, which must satisfy the DTD. Characters such as U+0001 and U+FFFE are
// forbidden in XML, so one left in the title would break the score.
TEST_F(ChordProImport, DamagedBytesNeverSpoilThePreferencesOrAScore) {
    QByteArray junk(1 << 20, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (char& c : junk)
        c = char(random.bounded(256));
    struct Row {
        const char* name;
        // The literals below are split after hex escapes because an escape takes in as many hex
        // digits as follow: "\x01B" would be one escape, not a control character and a B.
        QByteArray bytes;
        QString title;
    } rows[] = {
        {"invalid UTF-8 is read as Latin-1", "{title:Caf\xe9 \xff}[C]", "Caf\u00e9 \u00ff"},
        {"control characters are dropped",
         QByteArray("{title:A\x01"
                    "B\x1b"
                    "C\x00"
                    "D\x7f"
                    "E\xc2\x85}{st:\x0b}[Am]",
                    26),
         "ABCDE"},
        {"non-characters are dropped", "{title:X\xef\xbf\xbeY\xef\xbf\xbfZ}[G]", "XYZ"},
        // A readable chord, as junk alone gives no chord and so no progression.
        {"random binary junk", QByteArray("{title:Junk}[C]") + junk, "Junk"},
    };
    const QString dtd = PeerTools::partwiseDtd();
    // Checked first, as a missing DTD would otherwise look like a bad score from xmllint.
    ASSERT_TRUE(QFileInfo::exists(dtd)) << dtd.toStdString() << " is missing";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Progressions.clear();
        importBytes(r.bytes);
        ASSERT_EQ(Progressions.size(), 1);
        EXPECT_EQ(Progressions[0]->getTitle(), r.title);
        writeAll(path("score.xml"), Progressions[0]->toMusicXML().toUtf8());

        // The preference file still reads back, with the progression in it.
        Progressions.clear();
        messages.clear();
        restart();
        ASSERT_EQ(Progressions.size(), 1);
        EXPECT_EQ(Progressions[0]->getTitle(), r.title);
        EXPECT_TRUE(messages.isEmpty());
        QString error;
        // Stays -1 if xmllint does not start. Handing it to run() also means that a failed
        // validation is judged by this code, as run() then no longer treats a non-zero exit as an
        // error.
        int exitCode = -1;
        PeerTools::run(QStringLiteral("xmllint"),
                       {"--noout", "--nonet", "--dtdvalid", dtd, path("score.xml")}, &error,
                       &exitCode);
        EXPECT_EQ(exitCode, 0) << error.toStdString();
    }
}

TEST_F(ChordProImport, LongTitlesAndSubtitlesAreCutToTheLimitAndTheUserIsTold) {
    // The limit counts code points: the guitar emoji takes two UTF-16 units and four UTF-8 bytes,
    // yet a title of limit emoji is kept whole. Counting QChars would halve it, and cutting by
    // units could split a pair.
    const qsizetype limit = kMaxChordProFieldChars;
    const QString emoji = QString::fromUcs4(U"\U0001F3B8", 1);
    const QByteArray emojiBytes = emoji.toUtf8();
    auto repeated = [](const QByteArray& b, qsizetype n) { return b.repeated(n); };
    const QString told = QStringLiteral("longer than %1 characters").arg(limit);
    // Rows come at and one past the limit, as a title of exactly the limit must pass without a
    // message. The expected "ab" title is limit / 2 pairs, which fills the limit as long as it is
    // even. In the last row the inner "t:" is part of the value and uses two of its characters,
    // leaving limit - 2 for the b's. An over-long title without its closing brace is not used, so
    // nothing is reported about it.
    struct Row {
        const char* name;
        QByteArray bytes;
        QString title;
        QString composer;
        const char* message; // what the user is told, or nothing
    } rows[] = {
        {"emoji title at the limit", "{title:" + repeated(emojiBytes, limit) + "}[C]",
         emoji.repeated(limit), "Unknown", nullptr},
        {"emoji title one past the limit", "{title:" + repeated(emojiBytes, limit + 1) + "}[C]",
         emoji.repeated(limit), "Unknown", "its title was"},
        {"two million emoji", "{t:" + repeated(emojiBytes, 2000000) + "}\n{st:Trad.}[C]",
         emoji.repeated(limit), "Trad.", "its title was"},
        {"plain title at the limit", "{title:" + repeated("a", limit) + "}[C]",
         QString(limit, u'a'), "Unknown", nullptr},
        {"plain title one past the limit", "{title:" + repeated("a", limit + 1) + "}[C]",
         QString(limit, u'a'), "Unknown", "its title was"},
        {"ten megabytes of title", "{title:" + repeated("ab", 5 << 20) + "}[C]",
         QString("ab").repeated(limit / 2), "Unknown", "its title was"},
        {"long subtitle", "{title:Song}{subtitle:" + repeated("w", 5000) + "}[C]", "Song",
         QString(limit, u'w'), "its subtitle was"},
        {"both long", "{t:" + repeated("t", 3000) + "}{w:" + repeated(emojiBytes, 3000) + "}[C]",
         QString(limit, u't'), emoji.repeated(limit), "its title and subtitle were"},
        {"an unclosed long title gives way to the next line's",
         "{title:" + repeated("x", 100000) + "\n{title:Second}[C]", "Second", "Unknown", nullptr},
        {"a name inside a cut title stays", "{title:t:" + repeated("b", limit + 10) + "}[C]",
         "t:" + QString(limit - 2, u'b'), "Unknown", "its title was"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Progressions.clear();
        messages.clear();
        importBytes(r.bytes);
        ASSERT_EQ(Progressions.size(), 1);
        EXPECT_EQ(Progressions[0]->getTitle(), r.title);
        EXPECT_EQ(Progressions[0]->getComposer(), r.composer);
        EXPECT_EQ(Progressions[0]->myChords.size(), 1) << "the chords are imported all the same";
        if (!r.message) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("song.chopro")));
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(r.message)))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(told)) << messages[0].toStdString();
    }
}

namespace {

struct Expected {
    int root;
    const char* type;
    int inversion;
};

// Shared check for a whole progression. The count comes first and is fatal, so the indexing below
// stays in range; being in a helper, it ends this function and the calling test goes on.
void expectChords(const ovProgression& p, const std::vector<Expected>& chords) {
    ASSERT_EQ(p.myChords.size(), qsizetype(chords.size()));
    for (size_t i = 0; i < chords.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "chord " << i + 1);
        EXPECT_EQ(p.myChords[qsizetype(i)]->getRoot(), chords[i].root);
        EXPECT_EQ(p.myChords[qsizetype(i)]->getType(), QString::fromUtf8(chords[i].type));
        EXPECT_EQ(p.myChords[qsizetype(i)]->getInversion(), chords[i].inversion);
        EXPECT_EQ(p.myChords[qsizetype(i)]->formatBeats(), "2");
    }
}

QByteArray songSheet(const char* name) {
    QFile f(QStringLiteral(ORVELLA_TEST_DATA "/progressions/") + QString::fromUtf8(name));
    // EXPECT, because ASSERT needs a function returning void; a file that cannot be opened yields
    // empty bytes, and the callers' checks on the progression then fail too.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace

TEST_F(ChordProImport, SongsWithTheProgramsOwnTypesInTheirCommonSpellingsComeInWhole) {
    // The sheet is copied to song.chopro before the import, so that is the name messages carry.
    importBytes(songSheet("wandering-road.chopro"));
    ASSERT_EQ(Progressions.size(), 1);
    EXPECT_EQ(Progressions[0]->getTitle(), "Wandering Road");
    EXPECT_EQ(Progressions[0]->getComposer(), "Ada Marsh");
    expectChords(*Progressions[0], {{8, "Major", 0},
                                    {3, "7 sus4", 0},
                                    {3, "Major", 0},
                                    {5, "Minor", 0},
                                    {1, "Major", 0},
                                    {8, "Major", 1},
                                    {10, "Minor", 0},
                                    {7, "Minor 7 b5", 0},
                                    {12, "7", 0},
                                    {5, "Minor", 0},
                                    {11, "dim", 0},
                                    {10, "Minor 7", 0},
                                    {1, "add 9", 0},
                                    {8, "Major", 0},
                                    {3, "Major", 1},
                                    {5, "Minor 7", 0},
                                    {1, "Major 7", 0},
                                    {3, "Major", 0}});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    Progressions.clear();
    importBytes(songSheet("late-bloom.chopro"));
    ASSERT_EQ(Progressions.size(), 1);
    expectChords(*Progressions[0], {{1, "Major", 0},
                                    {1, "9", 0},
                                    {1, "13", 0},
                                    {6, "Major", 0},
                                    {1, "Major 9", 0},
                                    {1, "Major 7", 0},
                                    {1, "Minor 7", 0},
                                    {1, "Minor 7", 0},
                                    {8, "7", 0},
                                    {11, "dim 7", 0},
                                    {1, "Minor 7 b5", 0},
                                    {7, "Minor 7 b5", 0},
                                    {12, "7", 0},
                                    {3, "7 sus4", 0},
                                    {8, "Major", 0},
                                    {1, "add 9", 0},
                                    {1, "Major", 0}});
    // The whole list is compared, so this is the one message of both imports. C7b9 has no type in
    // the program, so it is left out and the chords around it still come in.
    EXPECT_EQ(messages, QStringList{"The file \u201Csong.chopro\u201D was imported. These chords "
                                    "could not be read and were left out: C7b9."});
}

// Two lists share one message: chords that could not be read, then chords imported without their
// bass, in that order whatever the sheet's order. Names are compared after trimming and removing
// round brackets, so [C7b9 ] and [C7(b9)] count as one. C/D is still imported each time it occurs,
// which is why its row has 4 chords but two names.
TEST_F(ChordProImport, ChordsLeftOutOrWithoutTheirBassAreNamedOnceEachInOrder) {
    const QString unread = QStringLiteral(". These chords could not be read and were left out: ");
    const QString rootPosition =
        QStringLiteral(". These chords were imported in root position, "
                       "as their bass note is none of the chord's tones: ");
    QByteArray many;
    QStringList manyNames;
    // With the over-long C7b9 these make 26 unread names. The message shows 20, that one and Q1 to
    // Q19, and ends with 26 - 20 = 6 more. The long name of 104 characters is cut to 24, C7b9 and
    // 20 of the x's, plus an ellipsis.
    for (int i = 1; i <= 25; ++i) {
        many += "[Q" + QByteArray::number(i) + "]";
        manyNames << QStringLiteral("Q%1").arg(i);
    }
    struct Row {
        const char* name;
        QByteArray bytes;
        int chords;
        QString message; // after "The file “song.chopro” was imported"; empty: no message
    } rows[] = {
        {"no chords and remarks are no chords", "[C][N.C.][NC][*Coda][][ ][G]", 2, QString()},
        {"unreadable chords, repeated ones named once",
         "[C][H7][C7b9 ]\n[C7(b9)][Xyz][H7][G][C7b9]", 2, unread + "H7, C7b9, Xyz."},
        {"a bass that is no chord tone", "[C/D][Cmaj7/D][G/B][C/D]", 4,
         rootPosition + "C/D, Cmaj7/D."},
        {"both, unread first", "[C/D][H]", 1, unread + "H" + rootPosition + "C/D."},
        {"long and many names are cut", "[C][C7b9" + QByteArray(100, 'x') + "]" + many, 1,
         unread + "C7b9" + QString(20, u'x') + QStringLiteral("\u2026, ") +
             manyNames.mid(0, 19).join(", ") + " and 6 more."},
        {"with a cut title, one message",
         "{title:" + QByteArray(kMaxChordProFieldChars + 1, 'a') + "}[C][C7b9]", 1,
         QStringLiteral(", but its title was longer than %1 characters: only the first %1 were "
                        "kept")
                 .arg(kMaxChordProFieldChars) +
             unread + "C7b9."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Progressions.clear();
        messages.clear();
        importBytes(r.bytes);
        ASSERT_EQ(Progressions.size(), 1);
        EXPECT_EQ(Progressions[0]->myChords.size(), r.chords);
        if (r.message.isEmpty())
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        else
            EXPECT_EQ(messages, QStringList{QStringLiteral("The file \u201Csong.chopro\u201D was "
                                                           "imported") +
                                            r.message});
    }
}

TEST_F(ChordProImport, LinesEndedByACarriageReturnAloneAreReadAsLines) {
    // The title directive of the first line lacks its brace: its line ends there, and the
    // title comes from the next one, however the lines end.
    const QByteArray lines = "{title: Unclosed\n{title: Second}\n{st:Anon}\n[G]one [C]two";
    for (const char* ending : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(ending));
        Progressions.clear();
        // replace() changes the array it is called on, so a copy is taken to keep the line feeds
        // for the next pass.
        importBytes(QByteArray(lines).replace("\n", ending));
        ASSERT_EQ(Progressions.size(), 1);
        EXPECT_EQ(Progressions[0]->getTitle(), "Second");
        EXPECT_EQ(Progressions[0]->getComposer(), "Anon");
        EXPECT_EQ(Progressions[0]->myChords.size(), 2);
    }
}

TEST_F(ChordProImport, SheetsWithUnicodeAccidentalsAndAugmentedSeventhsComeInWhole) {
    importBytes(
        "{title: Signs}\n[F\u266Fm]one [B\u266D]two [E\u266Dmaj7]three [C\u266Fm7\u266D5]four "
        "[A\u266D/C]five [D/F\u266F]six [C+7]seven [G7(#5)]eight");
    ASSERT_EQ(Progressions.size(), 1);
    const std::vector<Expected> chords = {{7, "Minor", 0},      {11, "Major", 0}, {4, "Major 7", 0},
                                          {2, "Minor 7 b5", 0}, {9, "Major", 1},  {3, "Major", 1},
                                          {1, "aug 7\r", 0},    {8, "aug 7\r", 0}};
    expectChords(*Progressions[0], chords);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The reload matters for "aug 7\r": the carriage return at its end has to survive the
    // preference file, or the type would no longer match.
    restart();
    ASSERT_EQ(Progressions.size(), 1);
    expectChords(*Progressions[0], chords);
}

TEST_F(ChordProImport, CommentLinesGiveNeitherChordsNorDirectives) {
    // A line is a comment when # is its first character after blanks. The # before [Am] stands
    // mid-line, so that chord counts, giving three chords. H7 stands in a comment and must not be
    // reported as unread either.
    importBytes("# [Em]This verse was [B7]dropped\n"
                "  \t# {title: Hidden} [H7] is no chord of the song\n"
                "{title: Shown}\n"
                "[G]la #[Am]not a comment\n"
                "#\n"
                "[D]li");
    ASSERT_EQ(Progressions.size(), 1);
    EXPECT_EQ(Progressions[0]->getTitle(), "Shown");
    expectChords(*Progressions[0], {{8, "Major", 0}, {10, "Minor", 0}, {3, "Major", 0}});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(cpGetChordStrings(QStringLiteral("# [Em]la\n[G]li # [C]")), (QStringList{"G", "C"}));
}

// A grid runs from start_of_grid or sog, with an optional label or suffix, to end_of_grid or eog,
// or to the end of the file if unclosed. Its chords are listed once each in the message, also when
// bracketed or unreadable like H7. Dots, percent signs, bar lines and voltas are no chords, nor is
// text in the margins; C~G7 names two. A directive on its own line inside a grid is still read:
// the [F] in the comment directive is imported.
TEST_F(ChordProImport, ChordsOfAGridAreNamedNotImported) {
    const QString imported = QStringLiteral("The file \u201Csong.chopro\u201D was imported");
    const QString grid =
        QStringLiteral(". These chords of a chord grid were left out, as grids are not read: ");
    struct Row {
        const char* name;
        QByteArray bytes;
        std::vector<Expected> chords;
        QString message;
    } rows[] = {
        {"a grid between verses",
         "[G]la\n{start_of_grid}\n| Am . . . | C . . . |\n{end_of_grid}\n[D]li",
         {{8, "Major", 0}, {3, "Major", 0}},
         imported + grid + "Am, C."},
        {"short names, a label, margin text and a comment",
         "[G]\n{sog: Intro}\nIntro || Am . % . | C~G7 . . . | Am . . . |. twice\n{eog}\n[D]",
         {{8, "Major", 0}, {3, "Major", 0}},
         imported + grid + "Am, C, G7."},
        {"bracketed chords of a grid, a label attribute, repeats and voltas",
         "{start_of_grid label=\"Intro\"}\n|: [Dm] . [N.C.] . |1 [H7] %% :| [E7] . |\n"
         "{end_of_grid}\n[G]",
         {{8, "Major", 0}},
         imported + grid + "Dm, H7, E7."},
        {"comments and directives inside a grid",
         "{start_of_grid-ukulele: x}\n# | Em . |\n{comment: [F]then}\n| A . |\n{eog}",
         {{6, "Major", 0}},
         imported + grid + "A."},
        {"a grid without bar lines and its chords named once",
         "[G]\n{sog}\nAm . C .\n| Am . |",
         {{8, "Major", 0}},
         imported + grid + "Am, C."},
        {"unread chords before the grid's",
         "{sog}\n| Am . |\n{eog}\n[Hm][G]",
         {{8, "Major", 0}},
         imported + ". These chords could not be read and were left out: Hm" + grid + "Am."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Progressions.clear();
        messages.clear();
        importBytes(r.bytes);
        ASSERT_EQ(Progressions.size(), 1);
        expectChords(*Progressions[0], r.chords);
        EXPECT_EQ(messages, QStringList{r.message});
    }
}

// When a file has chord annotations or grid chords but none can be imported, nothing is added: no
// progression, no editor, one message. A cut title goes unmentioned then, as no progression
// carries it. No-chord marks, remarks and comment lines do not count as chords, so sheets with
// just those give an empty progression.
TEST_F(ChordProImport, AFileOfWhichNoChordCanBeReadIsNotImported) {
    const QString none = QStringLiteral(
        "No chord of the file \u201Csong.chopro\u201D could be read, so nothing was imported");
    const QString unread = QStringLiteral(". These chords could not be read and were left out: ");
    const QString grid =
        QStringLiteral(". These chords of a chord grid were left out, as grids are not read: ");
    struct Row {
        const char* name;
        QByteArray bytes;
        QString message; // empty: an empty progression is imported without a word
    } rows[] = {
        {"unread chords only", "{title: Song}\n[H7]la [Xyz]li [H7]", none + unread + "H7, Xyz."},
        {"a grid only", "{sog}\n| Am . |\n{eog}", none + grid + "Am."},
        {"both, and a cut title is not worth a word",
         "{title:" + QByteArray(kMaxChordProFieldChars + 1, 'a') + "}[Hm]\n{sog}\n| C . |",
         none + unread + "Hm" + grid + "C."},
        {"no chord annotation at all", "{title: Words}\njust lyrics", QString()},
        {"no-chord marks and remarks only", "[N.C.][*Coda][]\n# [H7]", QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Progressions.clear();
        messages.clear();
        editorShown = 0;
        writeAll(path("song.chopro"), r.bytes);
        // Takes the path directly and returns whether a progression was added, so no dialog answer
        // is needed.
        const bool added = importChordProFile(path("song.chopro"));
        EXPECT_EQ(added, r.message.isEmpty());
        EXPECT_EQ(Progressions.size(), added ? 1 : 0);
        EXPECT_EQ(editorShown, added ? 1 : 0);
        if (added && Progressions.size() == 1) {
            EXPECT_TRUE(Progressions[0]->myChords.isEmpty());
        }
        EXPECT_EQ(messages, r.message.isEmpty() ? QStringList() : QStringList{r.message});
        // Clearing the list does not touch the preference file, so a refused row after an
        // importing one could find the earlier progression here. Keep the refused rows first.
        restart();
        EXPECT_EQ(Progressions.size(), added ? 1 : 0) << "what the preference file holds";
    }
}

namespace {

QByteArray encoded(QStringConverter::Encoding encoding, const QString& text) {
    // WriteBom puts the byte order mark in front, which tells the UTF-16 and UTF-32 forms and
    // their byte orders apart.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    // encode() returns a lazy object that refers to the encoder; turning it into a QByteArray here
    // finishes the work while the encoder still lives.
    return encoder.encode(text);
}

} // namespace

TEST_F(ChordProImport, SheetsInEveryCommonEncodingComeInWithTitleAuthorAndChords) {
    // Cyrillic and Chinese names exist in neither Latin-1 nor Windows-1252, so a wrong guess of
    // the encoding shows in the title or author.
    const QString sheet = QStringLiteral("{title: \u041D\u043E\u0447\u044C}\n{st: \u738B\u83F2}\n"
                                         "[C\u266Fm]one [B\u266D7]two\n[F#]three [Ab/C]four\n");
    const QString title = QStringLiteral("\u041D\u043E\u0447\u044C");
    const QString author = QStringLiteral("\u738B\u83F2");
    // One list serves all rows: the sheets without Unicode write C#m and Bb7 for the signs.
    const std::vector<Expected> chords = {
        {2, "Minor", 0}, {11, "7", 0}, {7, "Major", 0}, {9, "Major", 1}};
    // A Latin-1 word pasted into a UTF-8 sheet, and sheets from editors that write no mark.
    QByteArray strayByte = sheet.toUtf8();
    // The lone byte E9 is not valid UTF-8 in front of a space. It must be read as é by itself,
    // while the sharp and flat signs on the same line still read as UTF-8.
    strayByte.replace("one", "caf\xe9");
    // In Windows-1252 the hex bytes 93, 94 and 85 are curly quotes and an ellipsis; in Latin-1
    // they are control characters, which the import drops, so the expected title and author tell
    // the two apart.
    const QByteArray windows = "{title: Caf\xe9 \x93Noir\x94}\r\n{st: Ren\xe9\x85}\r\n"
                               "[C#m]one [Bb7]two\r\n[F#]three [Ab/C]four\r\n";
    const QByteArray macLatin1 = "{title: Caf\xe9}\r{st: Ren\xe9}\r[C#m]one [Bb7]two\r"
                                 "[F#]three [Ab/C]four\r";
    struct Row {
        const char* name;
        QByteArray bytes;
        QString title, author;
    } rows[] = {
        {"UTF-8", sheet.toUtf8(), title, author},
        {"UTF-8 with its mark", encoded(QStringConverter::Utf8, sheet), title, author},
        {"UTF-16 LE", encoded(QStringConverter::Utf16LE, sheet), title, author},
        {"UTF-16 BE", encoded(QStringConverter::Utf16BE, sheet), title, author},
        {"UTF-32 LE", encoded(QStringConverter::Utf32LE, sheet), title, author},
        {"UTF-32 BE", encoded(QStringConverter::Utf32BE, sheet), title, author},
        {"UTF-16 LE with Windows line ends",
         encoded(QStringConverter::Utf16LE, QString(sheet).replace("\n", "\r\n")), title, author},
        {"UTF-8 with one byte that is not", strayByte, title, author},
        {"UTF-8 with its mark and one byte that is not", QByteArray("\xEF\xBB\xBF") + strayByte,
         title, author},
        {"Windows-1252", windows, QStringLiteral("Caf\u00E9 \u201CNoir\u201D"),
         QStringLiteral("Ren\u00E9\u2026")},
        {"Latin-1 with carriage returns alone", macLatin1, QStringLiteral("Caf\u00E9"),
         QStringLiteral("Ren\u00E9")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Progressions.clear();
        messages.clear();
        importBytes(r.bytes);
        ASSERT_EQ(Progressions.size(), 1);
        EXPECT_EQ(Progressions[0]->getTitle(), r.title);
        EXPECT_EQ(Progressions[0]->getComposer(), r.author);
        expectChords(*Progressions[0], chords);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    // The lyric keeps its pasted word, and the UTF-8 lines theirs.
    EXPECT_EQ(chordProText(strayByte).section('\n', 2, 2),
              QStringLiteral("[C\u266Fm]caf\u00E9 [B\u266D7]two"));
}
