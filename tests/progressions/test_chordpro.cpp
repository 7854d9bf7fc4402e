// ChordPro import: directives, chord names, and damaged files.
#include "DocumentFiles.h"
#include "PeerTools.h"
#include "ProgressionFixture.h"
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using ovProgressionManager::Progressions;
using namespace ovProgressionManager;

} // namespace

TEST(ChordProNames, ChordsTheSuffixTableNames) {
    struct Row {
        const char* text;
        int root;
        const char* type;
    } rows[] = {
        {"C", 1, "Major"},       {"D", 3, "Major"},      {"E", 5, "Major"},
        {"F", 6, "Major"},       {"G", 8, "Major"},      {"A", 10, "Major"},
        {"B", 12, "Major"},      {"Bb", 11, "Major"},    {"F#", 7, "Major"},
        {"Cb", 12, "Major"},     {"B#", 1, "Major"},     {"Bb7", 11, "7"},
        {"C#m", 2, "Minor"},     {"Am7", 10, "Minor 7"}, {"Am(7)", 10, "Minor 7"},
        {"Cmaj7", 1, "Major 7"}, {"G5", 8, "5"},         {"D6", 3, "6"},
        {"Ebm6", 4, "Minor 6"},  {"Csus2", 1, "sus 2"},  {"Csus4", 1, "sus 4"},
        {"Bdim", 12, "dim"},     {"E+", 5, "aug"},       {"Gbaug", 7, "aug"},
        {"CMajor", 1, "Major"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const ovChordPtr chord = cpInterpretChord(QString::fromUtf8(r.text));
        ASSERT_NE(chord, nullptr);
        EXPECT_EQ(chord->getRoot(), r.root);
        EXPECT_EQ(chord->getType(), QString::fromUtf8(r.type));
        EXPECT_EQ(chord->getInversion(), 0);
        EXPECT_EQ(chord->getOctave(), 4);
    }
}

TEST(ChordProNames, TextsThatNameNoChord) {
    const char* refused[] = {"",    "N.C.", " C",  "C ",       "Csus", "C9",   "Cm7b5",
                             "CM7", "cm",   "H",   "c",        "C7.5", "Cmaj", "Cm(",
                             "X7",  "Cbb",  "C/G", "\xc3\x89", "#C"};
    for (const char* text : refused)
        EXPECT_EQ(cpInterpretChord(QString::fromUtf8(text)), nullptr) << text;
}

TEST(ChordProText, ChordAnnotationsInOrder) {
    const QString text = QStringLiteral(
        "[C/G]Amazing [D/F#]grace, how [/G]sweet [N.C.] the [ C ] sound [Am(7)]that [Bb7]saved\n"
        "[]a [Dm7/]wretch [G7]like me [unclosed");
    EXPECT_EQ(cpGetChordStrings(text),
              (QStringList{"C", "D", "G", "", "", "Am7", "Bb7", "", "Dm7", "G7"}));
}

TEST(ChordProText, TitleAndComposerDirectives) {
    struct Row {
        const char* text;
        const char* title;
        const char* composer;
    } rows[] = {
        {"{title: Amazing Grace}\n{subtitle: John Newton}", " Amazing Grace", " John Newton"},
        {"{title:Part: One}", "Par One", ""},
        {"{t:Short}{st:Writer}", "Short", "Writer"},
        {"{w:Words by}{t:First}{title:Second}", "First", "Words by"},
        {"{subtitle:S}{st:T}", "", "S"},
        {"{title:Split\nover lines}", "", ""},
        {"no directives at all", "", ""},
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
        return openFilters.value(0);
    }
};

TEST_F(ChordProImport, BuildsStoresAndShowsTheProgression) {
    const QString filter = importBytes(
        "{title: Amazing Grace}\n{st:Trad.}\n[G]Amazing [G7]grace, how [C/G]sweet [H]the "
        "[G]sound\n");
    EXPECT_EQ(filter, "ChordPro (*.cho *.crd *.chopro *.chordpro *.pro)");
    ASSERT_EQ(Progressions.size(), 1);
    const ovProgression& p = *Progressions[0];
    EXPECT_EQ(p.getTitle(), " Amazing Grace");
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

TEST_F(ChordProImport, TextWithoutDirectivesOrChords) {
    importBytes("just lyrics, no chords");
    ASSERT_EQ(Progressions.size(), 1);
    EXPECT_EQ(Progressions[0]->getTitle(), "Imported Progression");
    EXPECT_EQ(Progressions[0]->getComposer(), "Unknown");
    EXPECT_TRUE(Progressions[0]->myChords.isEmpty());
}

TEST_F(ChordProImport, CancelAndUnreadableFilesAddNothing) {
    openAnswer.clear();
    importChordPro();
    EXPECT_TRUE(Progressions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    QFile huge(path("huge.chopro"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(DocumentFiles::kMaxImportBytes + 1));
    huge.close();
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

TEST_F(ChordProImport, DamagedBytesNeverSpoilThePreferencesOrAScore) {
    QByteArray junk(1 << 20, '\0');
    QRandomGenerator random(42);
    for (char& c : junk)
        c = char(random.bounded(256));
    struct Row {
        const char* name;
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
        {"random binary junk", QByteArray("{title:Junk}") + junk, "Junk"},
    };
    const QString dtd = PeerTools::partwiseDtd();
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
        int exitCode = -1;
        PeerTools::run(QStringLiteral("xmllint"),
                       {"--noout", "--nonet", "--dtdvalid", dtd, path("score.xml")}, &error,
                       &exitCode);
        EXPECT_EQ(exitCode, 0) << error.toStdString();
    }
}

TEST_F(ChordProImport, LongTitlesAndSubtitlesAreCutToTheLimitAndTheUserIsTold) {
    const qsizetype limit = kMaxChordProFieldChars;
    const QString emoji = QString::fromUcs4(U"\U0001F3B8", 1);
    const QByteArray emojiBytes = emoji.toUtf8();
    auto repeated = [](const QByteArray& b, qsizetype n) { return b.repeated(n); };
    const QString told = QStringLiteral("longer than %1 characters").arg(limit);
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
        {"removals inside a cut title", "{title:t:" + repeated("b", limit + 10) + "}[C]",
         QString(limit - 2, u'b'), "Unknown", "its title was"},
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
