// Exports and the native document through the file dialogs: names, the extension rule, never
// replacing a file without consent, and failures told to the user without side effects.
#include "DocumentFiles.h"
#include "ProgressionFixture.h"
#include "plst_PropertyList.h"
#include "plst_StringProperty.h"
#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using ovProgressionManager::Progressions;

// Builds a fresh progression on every call, so a check such as `e.bytes(sample())` compares output
// from two separately built but equal objects. The second chord is the richer one: its last two
// arguments, 3 and 4, come back as "3/4" from `formatBeats()` in the round trip test, together
// with the lyrics "la".
ovProgression sample(const QString& title = QStringLiteral("Song")) {
    ovProgression p(title, QStringLiteral("Me"), 100);
    p.addChord(ovChord(1, QStringLiteral("Major"), 0, 4), 4);
    p.addChord(
        std::make_shared<ovProgressionChord>(ovChord(8, QStringLiteral("7"), 0, 4), 0, 3, 4));
    p.myChords[1]->setLyrics(QStringLiteral("la"));
    return p;
}

// One export format as the tests see it. `run` goes through the save dialog and writes a file,
// while `bytes` computes the expected content directly from the progression, so a test can compare
// the two without knowing the format.
struct Export {
    const char* name;
    // Includes the dot, because the tests append it as it stands to titles and paths.
    const char* extension;
    const char* filter;
    std::function<void(const ovProgression&)> run;
    std::function<QByteArray(const ovProgression&)> bytes;
};

// The filter texts are those of the export dialogs and must match to the letter. They differ from
// the registered names checked in the `FileTypes` test: "MIDIFile (*.mid)" here, "MIDI file
// (*.mid)" there.
const Export kExports[] = {
    {"native", ".ovprog", "ChordProgression (*.ovprog)",
     ovProgressionManager::exportProgressionNative, ovProgressionManager::nativeDocument},
    {"text", ".txt", "TextPlain (*.txt)", ovProgressionManager::exportProgressionText,
     [](const ovProgression& p) { return p.toPlainText().toUtf8(); }},
    {"MusicXML", ".xml", "MusicXML (*.xml)", ovProgressionManager::exportProgressionMusicXML,
     [](const ovProgression& p) { return p.toMusicXML().toUtf8(); }},
    {"MIDI", ".mid", "MIDIFile (*.mid)", ovProgressionManager::exportProgressionMIDI,
     [](const ovProgression& p) { return p.toMIDIBytes(); }},
};

} // namespace

// GoogleTest builds a new fixture object for each test, but the rows looped over inside one test
// share it. That is why the loops clear recorded dialogs and messages themselves.
class Documents : public ProgressionFixture {};

// The extension is added only when the chosen name doesn't contain it anywhere, ignoring case. For
// MIDI, "plain" is written as "plain.mid", while "has.mid.bak", "upper.MID" and "exact.mid" are
// kept as chosen.
TEST_F(Documents, ExportsProposeTheTitleAndApplyTheExtensionRule) {
    for (const Export& e : kExports) {
        SCOPED_TRACE(e.name);
        const QString ext = QString::fromUtf8(e.extension);
        const ovProgression p = sample();
        struct Row {
            QString chosen, written;
        } rows[] = {
            {path("plain"), path("plain") + ext},
            {path("has") + ext + ".bak", path("has") + ext + ".bak"},
            {path("upper") + ext.toUpper(), path("upper") + ext.toUpper()},
            {path("exact") + ext, path("exact") + ext},
        };
        for (const Row& r : rows) {
            // With the lists emptied per row, comparing them with a one-element list also proves
            // that each export opened exactly one save dialog.
            proposedNames.clear();
            saveFilters.clear();
            saveAnswer = r.chosen;
            e.run(p);
            EXPECT_EQ(proposedNames, QStringList{"Song" + ext});
            EXPECT_EQ(saveFilters, QStringList{QString::fromUtf8(e.filter)});
            EXPECT_EQ(readAll(r.written), e.bytes(p)) << r.written.toStdString();
            // True only for the "plain" row, where the bare name must not be left behind next to
            // the extended one.
            if (r.written != r.chosen) {
                EXPECT_FALSE(QFile::exists(r.chosen)) << "only the final name is written";
            }
        }
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(overwriteQuestions.isEmpty());
    }
}

// `startFolder` gets the home folder as an argument, so no real home is needed here. It is the
// answer when nothing is remembered, when the remembered folder is gone, and when the remembered
// path is a file.
TEST(DialogFolders, TheRememberedFolderWhileItExistsElseHome) {
    QTemporaryDir dir;
    const QString home = QStringLiteral("/home/someone");
    QFile file(dir.filePath(QStringLiteral("a file")));
    // Opening for writing creates the file, which gives the last row a path that exists but is not
    // a folder.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    struct Row {
        QString remembered, expected;
    } rows[] = {
        {QString(), home},
        {dir.path(), dir.path()},
        {dir.filePath(QStringLiteral("gone")), home},
        {file.fileName(), home},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DocumentFiles::startFolder(r.remembered, home), r.expected)
            << r.remembered.toStdString();
}

// The steps form one sequence: each expected folder depends on the answers given in the steps
// before it, so rows can't be reordered or removed on their own. A cancelled dialog leaves the
// memory as it was, and a chosen file counts even if it can't be read: "songs/missing.chopro" is
// never created, yet the next ChordPro import opens in "songs".
TEST_F(Documents, EachKindOfDialogOpensInTheFolderLastUsedForIt) {
    const QString home = QDir::homePath();
    ASSERT_NE(home, QDir::currentPath()) << "the test would not tell the two apart";
    for (const char* folder : {"texts", "scores", "songs"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(folder)));
    const ovProgression p = sample();
    struct Step {
        const char* what;
        std::function<void()> run;
        QString answer; // the file chosen; empty: cancelled
        // The folder the dialog starts in, which is settled before this step's own answer is
        // given.
        QString opensIn;
    } steps[] = {
        {"first text export", [&] { ovProgressionManager::exportProgressionText(p); },
         path("texts/a.txt"), home},
        {"second text export", [&] { ovProgressionManager::exportProgressionText(p); },
         path("texts/b.txt"), path("texts")},
        {"MusicXML is a kind of its own",
         [&] { ovProgressionManager::exportProgressionMusicXML(p); }, path("scores/a.xml"), home},
        {"a cancelled MIDI export", [&] { ovProgressionManager::exportProgressionMIDI(p); },
         QString(), home},
        {"the next MIDI export", [&] { ovProgressionManager::exportProgressionMIDI(p); },
         path("a.mid"), home},
        {"first ChordPro import", [] { ovProgressionManager::importChordPro(); },
         path("songs/missing.chopro"), home},
        {"second ChordPro import", [] { ovProgressionManager::importChordPro(); }, QString(),
         path("songs")},
        {"the native import", [] { ovProgressionManager::importNativeProgression(); }, QString(),
         home},
        {"MusicXML again", [&] { ovProgressionManager::exportProgressionMusicXML(p); },
         path("scores/b.xml"), path("scores")},
        {"the native export", [&] { ovProgressionManager::exportProgressionNative(p); },
         path("scores/c.ovprog"), home},
        {"MIDI after a file was chosen", [&] { ovProgressionManager::exportProgressionMIDI(p); },
         QString(), dir.path()},
        {"text, its folder removed meanwhile",
         [&] {
             // Runs when the loop reaches this step, not when the table is built, so the earlier
             // text exports still find their folder. Afterwards the remembered "texts" no longer
             // exists and the dialog falls back to home.
             QDir(path("texts")).removeRecursively();
             ovProgressionManager::exportProgressionText(p);
         },
         QString(), home},
    };
    for (const Step& s : steps) {
        dialogFolders.clear();
        // Both answers are set because a step may open either the save or the open dialog.
        openAnswer = saveAnswer = s.answer;
        s.run();
        EXPECT_EQ(dialogFolders, QStringList{s.opensIn}) << s.what;
    }
}

TEST_F(Documents, CancellingWritesNothing) {
    saveAnswer.clear();
    for (const Export& e : kExports)
        e.run(sample());
    // Counts plain files directly in the folder; subfolders and hidden files are not listed by
    // this filter.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Documents, AFileIsReplacedOnlyWithConsent) {
    for (const Export& e : kExports) {
        SCOPED_TRACE(e.name);
        const QString ext = QString::fromUtf8(e.extension);
        // The format's name is part of the file name, so the files of one format never meet those
        // of another, for example "MineMIDI" and "MineMIDI.mid".
        const QString chosen = path(QStringLiteral("Mine") + e.name);
        const QString final = chosen + ext;
        // The user's own file under the chosen name is never touched: it is not the target.
        writeAll(chosen, "the user's notes");
        writeAll(final, "old export");
        saveAnswer = chosen;

        overwriteQuestions.clear();
        overwriteAnswer = false;
        e.run(sample());
        // The question must name the file that would really be replaced, not the name typed in the
        // dialog.
        EXPECT_EQ(overwriteQuestions, QStringList{final});
        EXPECT_EQ(readAll(final), "old export");

        overwriteAnswer = true;
        e.run(sample());
        EXPECT_EQ(readAll(final), e.bytes(sample()));
        EXPECT_EQ(readAll(chosen), "the user's notes");

        // A name that already has the extension was agreed to in the save dialog itself.
        overwriteQuestions.clear();
        // The old content is put back because the file already holds the expected bytes from the
        // step before; without this the last check would pass even if nothing were written.
        writeAll(final, "old export");
        saveAnswer = final;
        e.run(sample());
        EXPECT_TRUE(overwriteQuestions.isEmpty());
        EXPECT_EQ(readAll(final), e.bytes(sample()));
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A slash becomes a dash, control characters are dropped, and a title with nothing left gets a
// default name. Length is limited in UTF-8 bytes, not characters: "é" takes two bytes, so 125 of
// them plus ".mid" make 254, and one more would exceed 255.
TEST_F(Documents, ProposedNamesAreSafeAndTitlesUnchanged) {
    struct Row {
        QString title, proposed;
    } rows[] = {
        {"AC/DC", "AC-DC.mid"},
        {"../../etc/passwd", "..-..-etc-passwd.mid"},
        {"Tab\tand\nnew\x01line\x7f", "Tabandnewline.mid"},
        {"", "Untitled Progression.mid"},
        {"\x01\x02", "Untitled Progression.mid"},
        {QString(300, QChar(0x00e9)), QString(125, QChar(0x00e9)) + ".mid"},
    };
    for (const Row& r : rows) {
        const ovProgression p = sample(r.title);
        proposedNames.clear();
        // The dialog is cancelled, but the name it proposed has been recorded by then.
        saveAnswer.clear();
        ovProgressionManager::exportProgressionMIDI(p);
        ASSERT_EQ(proposedNames.size(), 1);
        EXPECT_EQ(proposedNames[0], r.proposed);
        EXPECT_LE(proposedNames[0].toUtf8().size(), 255);
        // The cleaning applies to the file name alone; the progression keeps its title.
        EXPECT_EQ(p.getTitle(), r.title);
    }
}

TEST_F(Documents, FailedWritesAreToldAndLeaveNothing) {
    const QString folder = path("folder.mid");
    QDir().mkpath(folder);
    // Two ways to fail: the parent folder doesn't exist, and the target name is taken by a folder.
    // Both names carry the extension already, so they are used as chosen.
    const QString targets[] = {path("missing/dir/Song.mid"), folder};
    for (const QString& target : targets) {
        messages.clear();
        saveAnswer = target;
        ovProgressionManager::exportProgressionMIDI(sample());
        ASSERT_EQ(messages.size(), 1) << target.toStdString();
        EXPECT_TRUE(messages[0].contains(QFileInfo(target).fileName()));
    }
    // A failed export must not create the missing parent folders.
    EXPECT_FALSE(QFile::exists(path("missing")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(Documents, NativeDocumentRoundTrip) {
    saveAnswer = path("Song");
    ovProgressionManager::exportProgressionNative(sample());
    const plst_PropertyList doc = plst_PropertyList::fromUtf8(readAll(path("Song.ovprog")));
    EXPECT_EQ(doc.GetItemAsString("versionMadeFrom"), "1.0.0");
    // Checks the key's position in the document, not just its presence.
    EXPECT_EQ(doc.GetKey(1), "savedProgression");

    openAnswer = path("Song.ovprog");
    ovProgressionManager::importNativeProgression();
    ovProgressionManager::importNativeProgression();
    EXPECT_EQ(openFilters, QStringList(2, "chord progression (*.ovprog)"));
    ASSERT_EQ(Progressions.size(), 2) << "no check for duplicates";
    EXPECT_EQ(editorRefreshed, 2);
    // Takes the result of the second import; the size assertion above keeps this index valid.
    const ovProgression& p = *Progressions[1];
    EXPECT_EQ(p.getTitle(), "Song");
    EXPECT_EQ(p.getComposer(), "Me");
    EXPECT_EQ(p.getTempo(), 100);
    ASSERT_EQ(p.myChords.size(), 2);
    EXPECT_EQ(p.myChords[1]->formatBeats(), "3/4");
    EXPECT_EQ(p.myChords[1]->getLyrics(), "la");
    EXPECT_TRUE(messages.isEmpty());

    restart();
    EXPECT_EQ(Progressions.size(), 2) << "each import was saved";
}

TEST_F(Documents, LoadWithoutRefreshAndDocumentsWithoutVersionOrChords) {
    plst_PropertyList doc;
    // Only this key is added, so the document has no "versionMadeFrom" and must load without it.
    doc.Add("savedProgression",
            plst_Node(ovProgression(QStringLiteral("Empty"), QString(), 120).toDict()));
    writeAll(path("empty.ovprog"), doc.GetXMLString().toUtf8());
    EXPECT_TRUE(ovProgressionManager::loadOVProg(path("empty.ovprog"), false));
    // The second argument of `loadOVProg` is false, so the editor isn't refreshed, yet the
    // progression is still there after the restart below.
    EXPECT_EQ(editorRefreshed, 0);
    ASSERT_EQ(Progressions.size(), 1);
    EXPECT_TRUE(Progressions[0]->myChords.isEmpty());
    restart();
    EXPECT_EQ(Progressions.size(), 1);
}

TEST_F(Documents, UnreadableDocumentsAddNothingAndSayWhy) {
    ovProgressionManager::addProgression(std::make_shared<ovProgression>(sample()));
    // Taken after one progression was added, so the comparison in the loop shows that a failed
    // import neither adds to the stored data nor damages what it held.
    const QByteArray prefsBefore = readAll(prefsFile());
    QDir().mkpath(path("a folder.ovprog"));
    QFile huge(path("huge.ovprog"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte above the limit, the smallest size that must be refused.
    ASSERT_TRUE(huge.resize(DocumentFiles::kMaxImportBytes + 1));
    huge.close();
    // Neither may stall the import: a pipe without a writer, a device that never ends.
    ASSERT_EQ(::mkfifo(qPrintable(path("a pipe.ovprog")), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zeros.ovprog")));
    plst_PropertyList noTitle;
    auto dict = sample().toDict();
    // Everything but the title stays valid, so the missing title alone must cause the refusal.
    dict->Remove("title");
    noTitle.Add("savedProgression", plst_Node(dict));
    plst_PropertyList wrongKind;
    wrongKind.Add("savedProgression", QStringLiteral("a text"));
    // A valid document that two rows spoil: one cuts it in half, the other puts a lone 0xF6 byte
    // in the title, which is not valid UTF-8.
    const QByteArray native = ovProgressionManager::nativeDocument(sample());
    struct Row {
        const char* name;
        QByteArray content; // written unless empty and the name exists already
    } rows[] = {
        {"missing.ovprog", {}},
        {"a folder.ovprog", {}},
        {"huge.ovprog", {}},
        {"a pipe.ovprog", {}},
        {"zeros.ovprog", {}},
        {"empty.ovprog", ""},
        {"text.ovprog", "just some text"},
        {"truncated.ovprog", native.left(native.size() / 2)},
        {"binary.ovprog", QByteArray("\x00\xff\xfe<plist\x01", 10)},
        {"nosaved.ovprog", plst_PropertyList().GetXMLString().toUtf8()},
        {"wrongkind.ovprog", wrongKind.GetXMLString().toUtf8()},
        {"notitle.ovprog", noTitle.GetXMLString().toUtf8()},
        {"latin1.ovprog", QByteArray(native).replace("Song", "S\xf6ng")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString file = path(QString::fromUtf8(r.name));
        // Null and empty differ here. Rows with `{}` hold a null array and leave the path as
        // prepared, since writing would create the missing file or block on the pipe. The `""` of
        // "empty.ovprog" is not null, so a file of zero bytes is written.
        if (!r.content.isNull())
            writeAll(file, r.content);
        messages.clear();
        openAnswer = file;
        ovProgressionManager::importNativeProgression();
        EXPECT_EQ(Progressions.size(), 1);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(r.name)));
        EXPECT_EQ(readAll(prefsFile()), prefsBefore);
        EXPECT_EQ(editorRefreshed, 0);
    }
}

TEST(FileTypes, RegisteredTypesAndDialogFilters) {
    FileTypes::_Initialize();
    struct Row {
        // A reference, so that `&r.type` below is the address of the registered object itself and
        // not of a copy.
        const FileType& type;
        const char* filter;
    } rows[] = {
        {FileTypes::pChordProgression(), "Orvella Document (*.ovprog)"},
        {FileTypes::pChordProFile(), "ChordPro file (*.cho *.crd *.chopro *.chordpro *.pro)"},
        {FileTypes::pMIDIFile(), "MIDI file (*.mid)"},
        {FileTypes::pMusicXML(), "MusicXML (*.xml)"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.type.nameFilter(), QString::fromUtf8(r.filter));
        EXPECT_EQ(FileTypes::registered(r.type.name), &r.type);
    }
    // The import dialog shows ChordPro files by every extension they commonly go by.
    EXPECT_EQ(FileTypes::chordProOpenType().nameFilter(),
              "ChordPro (*.cho *.crd *.chopro *.chordpro *.pro)");
    // The label used in the MIDI export's dialog is not a registered name, and an unknown name
    // yields null.
    EXPECT_EQ(FileTypes::registered("MIDIFile"), nullptr);
}
