// The built program started as the user would: both start paths, the orderly quit on signals,
// and a second launch handing its document to the first.
#include "ProgramRun.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The settings of a program past its first run. keysize is there to be found again after the quit,
// and midiInput is left out so that its later presence shows the normal path ran. "</dict>" occurs
// once, which the MIDI test needs to insert its key before it.
const QByteArray laterStartPrefs =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "\t<key>firstRun</key>\n\t<false/>\n\t<key>keysize</key>\n\t<integer>2</integer>\n"
    "</dict>\n</plist>\n";

// Swaps the title wherever it occurs in the example's bytes. An example that can't be opened gives
// an empty array, which then fails in the test that waits for the new title.
QByteArray exampleWithTitle(const QString& title) {
    QFile f(QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Pop Progression in C.ovprog"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().replace("Pop Progression in C", title.toUtf8());
}

class ProgramStartTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(programPath()))
            GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
        ASSERT_TRUE(folders.isValid());
    }
    // Ready once it listens for a second launch (the quit signal is handled from then on and
    // waits behind start-up).
    bool ready(ProgramRun& run) {
        // The wait also ends when the program dies, so a crash at start fails at once instead of
        // after ten seconds. The last running() tells the two endings apart.
        return run.started() &&
               waitFor([&] { return QFileInfo::exists(folders.socketFile()) || !run.running(); }) &&
               run.running();
    }
    // Made anew for each test. A ProgramRun is a local of the test body, so its process has ended
    // or been killed before this folder is removed.
    ProgramFolders folders;
};

TEST_P(ProgramStartTest, FirstRunCreatesThePreferenceFileAndQuitWritesIt) {
    ASSERT_FALSE(QFileInfo::exists(folders.prefsFile()));
    ProgramRun run(folders);
    ASSERT_TRUE(ready(run));
    // Waited for before the signal, so the file is known to come from the start and not from the
    // save at quit.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(folders.prefsFile()); }));
    run.signal(GetParam());
    ASSERT_TRUE(run.finishedWith(0));
    const QString prefs = folders.prefsText();
    // Still true because nobody answered the first-run window before the quit.
    EXPECT_TRUE(prefs.contains("<key>firstRun</key>\n\t<true/>")) << prefs.toStdString();
    // The first-run path leaves MIDI input alone.
    EXPECT_FALSE(prefs.contains("midiInput")) << prefs.toStdString();
}

TEST_P(ProgramStartTest, LaterStartTakesTheNormalPathAndKeepsTheSettings) {
    // Must come before the ProgramRun, whose constructor already starts the process.
    folders.writePrefs(laterStartPrefs);
    ProgramRun run(folders);
    ASSERT_TRUE(ready(run));
    run.signal(GetParam());
    ASSERT_TRUE(run.finishedWith(0));
    const QString prefs = folders.prefsText();
    EXPECT_TRUE(prefs.contains("<key>firstRun</key>\n\t<false/>")) << prefs.toStdString();
    EXPECT_TRUE(prefs.contains("<key>keysize</key>\n\t<integer>2</integer>"));
    // The normal path asks for MIDI input, which inserts its default.
    EXPECT_TRUE(prefs.contains("<key>midiInput</key>\n\t<false/>")) << prefs.toStdString();
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, ProgramStartTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                             // The signal's name becomes the end of the test's name, so a failure
                             // shows which signal it was.
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// Borrows the folders and ready() for tests that run once. They are TEST_F tests without a
// parameter, so GetParam() must not be called in them.
class SecondLaunchTest : public ProgramStartTest {};

TEST_F(SecondLaunchTest, MidiInputSwitchedOnStartsWithOrWithoutASequencer) {
    QByteArray prefs = laterStartPrefs;
    prefs.replace("</dict>", "\t<key>midiInput</key>\n\t<true/>\n</dict>");
    folders.writePrefs(prefs);
    ProgramRun run(folders);
    ASSERT_TRUE(ready(run));
    // Leaves time for a crash soon after the socket appears. qWait() keeps the event loop going,
    // through which QProcess learns that its child has ended; a plain sleep could leave running()
    // out of date.
    QTest::qWait(500);
    EXPECT_TRUE(run.running());
    run.signal(SIGTERM);
    ASSERT_TRUE(run.finishedWith(0));
    EXPECT_TRUE(folders.prefsText().contains("<key>midiInput</key>\n\t<true/>"))
        << folders.prefsText().toStdString();
}

TEST_F(SecondLaunchTest, HandsItsDocumentToTheRunningProgramAndLeavesItsSettingsAlone) {
    folders.writePrefs(laterStartPrefs);
    ProgramRun first(folders);
    ASSERT_TRUE(ready(first));

    const QString document = folders.filePath("Handed Over.ovprog");
    {
        // The inner block closes the file, so its bytes are written out before the second program
        // is told to read it.
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exampleWithTitle("Handed Over"));
    }
    // Started only once the first is ready and in the same folders, so it finds the first one's
    // socket in the shared runtime folder.
    ProgramRun second(folders, {document});
    ASSERT_TRUE(second.started());
    // No signal is sent to it: it has to end by itself after handing over.
    EXPECT_TRUE(second.finishedWith(0));
    // Importing writes the preference file at once.
    EXPECT_TRUE(waitFor([&] { return folders.prefsText().contains("Handed Over"); }))
        << folders.prefsText().toStdString();
    EXPECT_TRUE(first.running());

    first.signal(SIGTERM);
    ASSERT_TRUE(first.finishedWith(0));
    // Exactly one: the save at quit has neither lost the import nor doubled it.
    EXPECT_EQ(folders.prefsText().count("<string>Handed Over</string>"), 1);
}

TEST_F(SecondLaunchTest, AnUnreadableDocumentOnTheCommandLineImportsNothing) {
    folders.writePrefs(laterStartPrefs);
    const QString document = folders.filePath("broken.ovprog");
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<plist><dict><key>savedProgression</key><string>no</string>");
    }
    // Two kinds of failure in one launch: a document cut off before its closing tags, and a path
    // where no file was made.
    ProgramRun run(folders, {document, folders.filePath("missing.ovprog")});
    ASSERT_TRUE(ready(run));
    QTest::qWait(500);
    EXPECT_TRUE(run.running());
    run.signal(SIGTERM);
    ASSERT_TRUE(run.finishedWith(0));
    EXPECT_FALSE(folders.prefsText().contains("savedProgression"));
    // The settings written above hold no progressions, so a dictionary at the head of this array
    // could only have come from the documents.
    EXPECT_FALSE(folders.prefsText().contains("<key>progressions</key>\n\t<array>\n\t\t<dict>"));
}

} // namespace
