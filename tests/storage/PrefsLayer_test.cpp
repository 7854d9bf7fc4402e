// The preference store and the life of its file in a private config folder.
#include "platform/MessageHook.h"
#include "storage/ovPrefKeys.h"
#include "storage/ovPrefsLayer.h"
#include "storage/plst_ArrayProperty.h"
#include "storage/plst_DateProperty.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace {

// Exercises the preference store through its static functions, from the first start to failing
// saves, with real files in temporary folders. The fixture points XDG_CONFIG_HOME at a private
// folder and collects the texts of message boxes in a list, so a test can check both what is on
// disk and what the user was told. The store outlives a single test, so tests that read
// preferences call loadPrefs() first, after the config folder and its contents are in place.
// Getters and setters work on the document in memory; writePrefs() brings it to disk, and another
// loadPrefs() plays the part of a restart.
class PrefsLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        useConfigFolder(dir.path());
        // The handler captures this fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed.
        previousHandler =
            platform::setMessageBoxHandler([this](const QString& m) { messages << m; });
    }
    void TearDown() override {
        platform::setMessageBoxHandler(previousHandler);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // Changes the environment of the whole process. Tests with a folder for each case call it
    // again, and TearDown restores the value from before the test.
    static void useConfigFolder(const QString& path) { qputenv("XDG_CONFIG_HOME", path.toUtf8()); }

    // A file that cannot be opened gives the same empty result as an empty file, so a test that
    // cares about the difference checks for existence itself.
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray prefsText(const QString& entries) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                              "<dict>%1</dict></plist>")
            .arg(entries)
            .toUtf8();
    }
    // Looks in the fixture's own folder only; tests that switch to another folder list that one
    // themselves.
    QStringList asideFiles() const {
        return QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    }

    QTemporaryDir dir;
    QByteArray oldConfig;
    platform::MessageBoxHandler previousHandler;
    QStringList messages;
};

} // namespace

TEST_F(PrefsLayer, TheFileLivesInTheConfigFolderUnderTheIdentifier) {
    EXPECT_EQ(ovPrefsLayer::prefsFilePath(), dir.filePath("org.orvella.Orvella.plist"));
}

TEST_F(PrefsLayer, EveryKeyReadsItsDefaultAndStoresIt) {
    ovPrefsLayer::loadPrefs();
    using Default = std::variant<int, bool, QString>;
    // The text default is a QStringLiteral so that the variant holds a QString; a plain character
    // pointer could be converted to bool instead.
    const struct {
        const char* key;
        Default value;
    } table[] = {
        {ovPrefKeys::keycolor, 4},         {ovPrefKeys::keysize, 1},
        {ovPrefKeys::instrument, 1},       {ovPrefKeys::velocity, 110},
        {ovPrefKeys::noteLength, 1200},    {ovPrefKeys::playMethod, 0},
        {ovPrefKeys::opacity, 100},        {ovPrefKeys::spellsimple, false},
        {ovPrefKeys::resflat, true},       {ovPrefKeys::autoupdate, true},
        {ovPrefKeys::midiInput, false},    {ovPrefKeys::acceptMidiAsRoot, false},
        {ovPrefKeys::playRootMidi, false}, {ovPrefKeys::RLMidiListen, true},
        {ovPrefKeys::firstRun, true},      {ovPrefKeys::lastpref, QStringLiteral("playback")},
    };
    for (const auto& row : table) {
        const QString key = QString::fromLatin1(row.key);
        // The key must be absent first, otherwise the check after the reads would not show that
        // reading is what stored it.
        EXPECT_FALSE(ovPrefsLayer::preferences()->HasKey(key)) << row.key;
        if (auto* i = std::get_if<int>(&row.value)) {
            EXPECT_EQ(ovPrefsLayer::getPrefInteger(key, *i), *i) << row.key;
            // Asks again with a different default: for velocity the first call stores 110, and the
            // second, offering 117, must still give 110.
            EXPECT_EQ(ovPrefsLayer::getPrefInteger(key, *i + 7), *i) << "stored value wins";
        } else if (auto* b = std::get_if<bool>(&row.value)) {
            EXPECT_EQ(ovPrefsLayer::getPrefBoolean(key, *b), *b) << row.key;
            EXPECT_EQ(ovPrefsLayer::getPrefBoolean(key, !*b), *b) << "stored value wins";
        } else {
            const QString s = std::get<QString>(row.value);
            EXPECT_EQ(ovPrefsLayer::getPrefString(key, s), s) << row.key;
            EXPECT_EQ(ovPrefsLayer::getPrefString(key, "other"), s) << "stored value wins";
        }
        EXPECT_TRUE(ovPrefsLayer::preferences()->HasKey(key)) << row.key;
    }
    // The keys the readers use are the ones the table names.
    EXPECT_EQ(ovPrefKeys::velocityDefault, 110);
    // These keys end up in users' files, so a change in how they are put together would lose the
    // saved window places.
    EXPECT_EQ(ovPrefKeys::windowPositionKey("main"), "w-main-p");
    EXPECT_EQ(ovPrefKeys::windowSizeKey("progressions"), "w-progressions-s");
}

TEST_F(PrefsLayer, SettersReplaceWhateverTheKeyHeld) {
    ovPrefsLayer::loadPrefs();
    ovPrefsLayer::setPrefInteger("velocity", 64);
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 64);
    // The same key goes from integer to boolean to string, so a setter has to replace the node and
    // not only its value.
    ovPrefsLayer::setPrefBoolean("velocity", true);
    EXPECT_EQ(ovPrefsLayer::preferences()->GetItem("velocity")->GetTypeAsString(), "boolean");
    ovPrefsLayer::setPrefString("velocity", "loud");
    EXPECT_EQ(ovPrefsLayer::getPrefString("velocity", ""), "loud");
}

TEST_F(PrefsLayer, NodesOfAnotherKindFallBackToTheDefault) {
    // Each entry but the last has a type its reader does not expect. The string "64" is not
    // converted to a number, and the integer 0 does not count as false.
    writeFile(ovPrefsLayer::prefsFilePath(),
              prefsText("<key>velocity</key><string>64</string>"
                        "<key>resflat</key><integer>0</integer>"
                        "<key>lastpref</key><true/>"
                        "<key>lastUpdateCheck</key><date>not a date</date>"
                        "<key>noteLength</key><integer>900</integer>"));
    ovPrefsLayer::loadPrefs();
    // Wrong types inside a well-formed file do not make the file unreadable, so no message
    // appears.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 110);
    EXPECT_EQ(ovPrefsLayer::getPrefBoolean("resflat", true), true);
    EXPECT_EQ(ovPrefsLayer::getPrefString("lastpref", "playback"), "playback");
    // A date that cannot be parsed leaves no node at all, unlike the other mismatches, whose nodes
    // stay in the document.
    EXPECT_FALSE(ovPrefsLayer::preferences()->HasKey("lastUpdateCheck"));
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("noteLength", 1200), 900) << "the rest is read";
    // The foreign node stays as it was; nothing of the user's file is thrown away.
    EXPECT_EQ(ovPrefsLayer::preferences()->GetItemAsString("velocity"), "64");
}

TEST_F(PrefsLayer, FirstStartChangeQuitRestart) {
    const QString path = ovPrefsLayer::prefsFilePath();
    ASSERT_FALSE(QFile::exists(path));
    ovPrefsLayer::loadPrefs();
    ASSERT_TRUE(QFile::exists(path)) << "a first start writes an empty store";
    // The file of a first start is exactly the text of an empty property list; defaults get into
    // the document only when they are read.
    EXPECT_EQ(fileBytes(path), plst_PropertyList().GetXMLString().toUtf8());
    EXPECT_EQ(ovPrefsLayer::preferences()->Count(), 0);

    // Reading puts 110 into the document, and the save below writes it. After the restart the
    // getter is offered 1 and still returns 110.
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 110);
    ovPrefsLayer::setPrefBoolean("firstRun", false);
    ovPrefsLayer::setPrefString("w-main-p", "10/20");
    auto progressions = std::make_shared<plst_ArrayProperty>();
    progressions->Append(QStringLiteral("a progression"));
    ovPrefsLayer::preferences()->Add("progressions", progressions);
    ovPrefsLayer::preferences()->Add(
        "lastUpdateCheck", std::make_shared<platform::Date>(platform::Date{2026, 5, 6, 7, 8, 9}));
    EXPECT_EQ(fileBytes(path), plst_PropertyList().GetXMLString().toUtf8())
        << "setters change memory only";

    ASSERT_TRUE(ovPrefsLayer::writePrefs()); // quit
    // Kept to compare with the document after the reload. Code that holds on to the old one across
    // loadPrefs() would change a document that is no longer saved.
    const auto before = ovPrefsLayer::preferences();
    ovPrefsLayer::loadPrefs(); // restart
    EXPECT_NE(ovPrefsLayer::preferences(), before) << "loading replaces the document whole";
    EXPECT_EQ(ovPrefsLayer::getPrefBoolean("firstRun", true), false);
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 1), 110);
    EXPECT_EQ(ovPrefsLayer::getPrefString("w-main-p", ""), "10/20");
    EXPECT_EQ(ovPrefsLayer::preferences()->GetItemAsString("lastUpdateCheck"),
              "2026-05-06 07:08:09");
    auto stored = std::dynamic_pointer_cast<plst_ArrayProperty>(
        ovPrefsLayer::preferences()->GetItem("progressions"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetItem(1)->GetValueAsString(), "a progression");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(PrefsLayer, AnUnreadableFileIsKeptAsideAndTheUserToldOnce) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"garbage", "velocity=110\n"},
        {"empty file", ""},
        {"truncated", prefsText("<key>velocity</key><integer>64</integer>").left(60)},
        {"another version", prefsText("").replace("version=\"1.0\">", "version=\"2\">")},
        {"no dictionary", "<plist version=\"1.0\"><array/></plist>"},
        {"malformed UTF-8",
         prefsText("<key>t</key><string>cafe</string>").replace("cafe", "caf\xe9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that files set aside by earlier cases are not counted.
        QTemporaryDir folder;
        useConfigFolder(folder.path());
        messages.clear();
        const QString path = ovPrefsLayer::prefsFilePath();
        writeFile(path, c.bytes);

        ovPrefsLayer::loadPrefs();
        // ASSERT, because the lines below index into the list and would read past its end if it
        // were empty.
        ASSERT_EQ(messages.size(), 1);
        const QStringList aside =
            QDir(folder.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(messages[0].contains(aside[0])) << qPrintable(messages[0]);
        EXPECT_EQ(fileBytes(folder.filePath(aside[0])), c.bytes) << "kept byte for byte";
        EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 110);

        // The fresh file reads; the kept copy is never touched again.
        ovPrefsLayer::setPrefInteger("velocity", 70);
        ASSERT_TRUE(ovPrefsLayer::writePrefs());
        ovPrefsLayer::loadPrefs();
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 70);
        EXPECT_EQ(fileBytes(folder.filePath(aside[0])), c.bytes);
    }
}

TEST_F(PrefsLayer, SomethingOtherThanAFileIsSetAsideWithoutWaitingOnIt) {
    // Each makes the thing that stands at the path; a pipe would block an ordinary open for good.
    const struct {
        const char* what;
        // Returns whether the thing could be made, so a failed setup is not mistaken for a failure
        // of the store.
        std::function<bool(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"named pipe", [](const QString& p) { return ::mkfifo(qPrintable(p), 0600) == 0; },
         "named pipe"},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, "folder"},
        {"link to a pipe",
         [](const QString& p) {
             // The pipe gets a name of its own and the link stands at the preference path. The
             // reason expected in the message is that of the pipe, so the link has to be followed
             // to judge it.
             return ::mkfifo(qPrintable(p + ".pipe"), 0600) == 0 && QFile::link(p + ".pipe", p);
         },
         "named pipe"},
        {"link to an endless device",
         [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }, "device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        useConfigFolder(folder.path());
        messages.clear();
        const QString path = ovPrefsLayer::prefsFilePath();
        ASSERT_TRUE(c.make(path));

        ovPrefsLayer::loadPrefs();
        ASSERT_EQ(messages.size(), 1);
        // Without the System flag QDir leaves out pipes and devices, and AllEntries brings in
        // folders; a plain list of files would miss the things set aside here.
        const QStringList aside = QDir(folder.path())
                                      .entryList({QStringLiteral("*.unreadable-*")},
                                                 QDir::AllEntries | QDir::System | QDir::Hidden);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(messages[0].contains(aside[0])) << qPrintable(messages[0]);
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.reason))) << qPrintable(messages[0]);
        EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 110);
        EXPECT_TRUE(QFileInfo(path).isFile()) << "a fresh file took its place";
        ovPrefsLayer::setPrefInteger("velocity", 70);
        ASSERT_TRUE(ovPrefsLayer::writePrefs());
        ovPrefsLayer::loadPrefs();
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 70);
    }
}

TEST_F(PrefsLayer, AFailedWriteIsReportedAndTheStoreKeepsWorking) {
    // Tests run as root, which folder permissions do not stop: a config folder below a
    // regular file cannot be made by anyone.
    writeFile(dir.filePath("plain-file"), "x");
    // The path runs through a regular file, so creating the folder fails even for root.
    useConfigFolder(dir.filePath("plain-file/config"));
    ovPrefsLayer::loadPrefs(); // the first start's write fails
    EXPECT_EQ(messages.size(), 1);
    ovPrefsLayer::setPrefInteger("velocity", 90);
    EXPECT_FALSE(ovPrefsLayer::writePrefs());
    EXPECT_EQ(messages.size(), 1) << "told once, not at every write";
    // The value set after the failure is still there, since a failed write leaves the document in
    // memory alone.
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 90);
}

// The permission checks of this thread's file access as an ordinary user, which folder
// permissions stop, though the tests run as root.
class OrdinaryUser {
public:
    // setfsuid returns the previous id, which the destructor needs. Leaving user 0 drops the
    // rights that override file permissions but not the right to change groups, so setfsgid still
    // works afterwards.
    OrdinaryUser() : previous(setfsuid(65534)) { setfsgid(65534); }
    ~OrdinaryUser() {
        // Going back to user 0 brings the file rights back with it. The group is set to 0
        // outright, as the tests run as root.
        setfsuid(previous);
        setfsgid(0);
    }

private:
    int previous;
};

TEST_F(PrefsLayer, AnExistingFileThatCannotBeSavedIsToldAtStartOnly) {
    ovPrefsLayer::loadPrefs();
    ovPrefsLayer::setPrefInteger("velocity", 90);
    // A good file with 90 must exist first: the test is about a file that can be read but not
    // replaced.
    ASSERT_TRUE(ovPrefsLayer::writePrefs());
    const QString path = ovPrefsLayer::prefsFilePath();
    const QByteArray saved = fileBytes(path);
    const QString folder = QFileInfo(path).absolutePath();
    // (A read-only file in a writable folder is judged by access(2), which asks the real user,
    // so only a real ordinary user could show it.)
    struct Case {
        const char* what;
        QFileDevice::Permissions folder, file;
    } cases[] = {
        {"read-only folder",
         QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
             QFileDevice::ExeOther,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther},
    };
    for (const Case& c : cases) {
        messages.clear();
        ASSERT_TRUE(QFile::setPermissions(path, c.file));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
        {
            // The block limits the ordinary user's rights to loading and saving; the permissions
            // are changed outside it, which only the owner or root may do.
            OrdinaryUser user;
            ovPrefsLayer::loadPrefs();
            ASSERT_EQ(messages.size(), 1) << c.what;
            EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(path))) << c.what;
            EXPECT_TRUE(messages[0].contains("lost when it quits")) << c.what;
            EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 90) << c.what;
            ovPrefsLayer::setPrefInteger("velocity", 64);
            EXPECT_FALSE(ovPrefsLayer::writePrefs()) << c.what;
            EXPECT_EQ(messages.size(), 1) << c.what << ": told once, at start";
            EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 64) << c.what;
        }
        // Makes the folder writable again, for the last load below and for the removal of the
        // temporary folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The disk still has 90 although memory went on to 64.
        EXPECT_EQ(fileBytes(path), saved) << c.what;
        // Hidden files are listed as well, because a leftover with a leading dot would otherwise
        // go unseen.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"org.orvella.Orvella.plist"})
            << c.what << ": the probe leaves nothing behind";
    }
    // A folder that can be written says nothing.
    messages.clear();
    ovPrefsLayer::loadPrefs();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PrefsLayer, AWriteCutShortLeavesTheOldFileWhole) {
    ovPrefsLayer::loadPrefs();
    ovPrefsLayer::setPrefString("lastpref", "midi");
    ASSERT_TRUE(ovPrefsLayer::writePrefs());
    const QString path = ovPrefsLayer::prefsFilePath();
    const QByteArray old = fileBytes(path);

    // Each line has at least 30 characters, so 5000 of them come to more than 150000 bytes, well
    // over the limit of 65536 set below.
    auto big = std::make_shared<plst_ArrayProperty>();
    for (int i = 0; i < 5000; ++i)
        big->Append(QStringLiteral("a long enough line of lyrics %1").arg(i));
    ovPrefsLayer::preferences()->Add("progressions", big);

    // A small file-size limit stands in for a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal ignored
    // the write call returns an error instead, as it would on a full disk.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so that the limit and the signal are restored before
    // any check can leave the test or write output of its own.
    const bool written = ovPrefsLayer::writePrefs();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"org.orvella.Orvella.plist"})
        << "no temporary file is left behind";
    // The document in memory still holds the big array, so the same save can simply be tried
    // again.
    EXPECT_TRUE(ovPrefsLayer::writePrefs()) << "with room again the write goes through";
    EXPECT_GT(fileBytes(path).size(), old.size());
}

// Everything in a folder, hidden entries too.
static QStringList entriesOf(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                               QDir::NoDotAndDotDot);
    // A fixed order lets two lists be compared directly, and taking single names out of one later
    // keeps it sorted.
    names.sort();
    return names;
}

// The clean-up after killed saves removes the save's own temporaries alone: hidden files under
// the program's own prefix, beside the preference file or, where that is a link, beside the
// file it leads to. The user's copies of the file, whatever they are called, stay.
TEST_F(PrefsLayer, OnlyTheSavesOwnTemporariesAreRemoved) {
    const QString prefs = QStringLiteral("org.orvella.Orvella.plist");
    const QString ours = QStringLiteral(".org.orvella.Orvella.plist.saving-");
    // Both have the prefix followed by six letters or digits, the form that the near misses in the
    // next list break in one way each or lack altogether.
    const QStringList temporaries = {ours + "AbCdEf", ours + "zz09QW"};
    const QStringList usersFiles = {
        prefs + ".backup",
        prefs + ".Backup",
        prefs + ".before",
        prefs + ".oldest",
        prefs + ".AbCdEf",
        prefs + ".unreadable-20260101-120000",
        "." + prefs + ".backup",
        ours + "AbCdE",   // not the save's length
        ours + "AbCdEfG", //
        ours + "AbC-Ef",  // not the save's letters
        "notes.txt",
    };
    const struct {
        const char* layout;
        bool throughLink;
    } layouts[] = {{"the file in the config folder", false},
                   {"the file a link to elsewhere", true}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.layout);
        QTemporaryDir config;
        QTemporaryDir dotfiles;
        useConfigFolder(config.path());
        // Where the file and the saves' temporaries live.
        const QString home = l.throughLink ? dotfiles.path() : config.path();
        const QString file = QDir(home).filePath(l.throughLink ? "orvella.plist" : prefs);
        writeFile(file, prefsText("<key>velocity</key><integer>77</integer>"));
        if (l.throughLink) {
            ASSERT_TRUE(QFile::link(file, config.filePath(prefs)));
        }
        // Both folders get the same contents in both layouts, so the result shows which folder was
        // cleaned and not merely which one had something to clean.
        for (const QString& folder : {config.path(), dotfiles.path()}) {
            for (const QString& name : temporaries + usersFiles)
                writeFile(QDir(folder).filePath(name), name.toUtf8());
            // The user's hard link to the file itself, named like an old temporary.
            ASSERT_EQ(
                ::link(qPrintable(file), qPrintable(QDir(folder).filePath(prefs + ".Hardly"))), 0);
            // A link and a folder under a temporary's name are not what a save leaves.
            ASSERT_TRUE(QFile::link(file, QDir(folder).filePath(ours + "LinkEd")));
            ASSERT_TRUE(QDir(folder).mkdir(ours + "Folder"));
            writeFile(QDir(folder).filePath(ours + "Folder/inside"), "kept");
        }
        // Taken after everything is in place, so that the lists expected later are these minus the
        // removed names.
        const QStringList configBefore = entriesOf(config.path());
        const QStringList dotfilesBefore = entriesOf(dotfiles.path());

        // The names come back without their folder. With the link, two temporaries in each of two
        // folders give four entries, each name twice; without it there are two.
        QStringList removed = ovPrefsLayer::removeInterruptedSaves();
        removed.sort();
        // Only where saves write: a folder the file has no part in is not looked at.
        QStringList expected = l.throughLink ? temporaries + temporaries : temporaries;
        expected.sort();
        EXPECT_EQ(removed, expected);
        QStringList configLeft = configBefore;
        QStringList dotfilesLeft = dotfilesBefore;
        for (const QString& t : temporaries) {
            configLeft.removeOne(t);
            if (l.throughLink)
                dotfilesLeft.removeOne(t);
        }
        EXPECT_EQ(entriesOf(config.path()), configLeft);
        EXPECT_EQ(entriesOf(dotfiles.path()), dotfilesLeft);
        for (const QString& folder : {config.path(), dotfiles.path()}) {
            // Each file was filled with its own name, so this also shows that none was overwritten
            // or swapped with another.
            for (const QString& name : usersFiles)
                EXPECT_EQ(fileBytes(QDir(folder).filePath(name)), name.toUtf8())
                    << name.toStdString();
            EXPECT_EQ(fileBytes(QDir(folder).filePath(ours + "Folder/inside")), "kept");
        }
        // The link must still be a link, and a plain file must not have become one.
        EXPECT_TRUE(QFileInfo(config.filePath(prefs)).isSymLink() == l.throughLink);
        EXPECT_TRUE(fileBytes(file).contains("<integer>77</integer>"));
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(ovPrefsLayer::removeInterruptedSaves().isEmpty()) << "nothing more to remove";
    }
}

// A preference file that is a link (a dotfiles layout) is saved where the link leads: the link
// stays, and neither folder keeps anything of the save.
TEST_F(PrefsLayer, AFileThatIsALinkIsSavedWhereItLeadsAndStaysALink) {
    QTemporaryDir dotfiles;
    ASSERT_TRUE(QDir(dotfiles.path()).mkdir("orvella"));
    const QString target = dotfiles.filePath("orvella/prefs.plist");
    writeFile(target, prefsText("<key>velocity</key><integer>77</integer>"));
    // Rights for the owner only, so that a save which creates a new file with wider default rights
    // would show below.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Two links deep, the first relative.
    ASSERT_TRUE(QFile::link(target, dotfiles.filePath("current.plist")));
    const QString prefs = ovPrefsLayer::prefsFilePath();
    // A relative link is resolved from the folder that holds it, so the path is worked out from
    // the config folder and not from the current one.
    ASSERT_EQ(
        ::symlink(qPrintable(QDir(dir.path()).relativeFilePath(dotfiles.filePath("current.plist"))),
                  qPrintable(prefs)),
        0);
    // exists() follows links, so this confirms that the whole chain leads to the file before the
    // store is tested on it.
    ASSERT_TRUE(QFileInfo(prefs).exists());
    const QStringList configBefore = entriesOf(dir.path());
    ovPrefsLayer::loadPrefs();
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 77);
    ovPrefsLayer::setPrefInteger("velocity", 64);
    ASSERT_TRUE(ovPrefsLayer::writePrefs());
    // A save that replaced the preference path itself would leave a plain file here and the old 77
    // in the target; both links and the new 64 are checked.
    EXPECT_TRUE(QFileInfo(prefs).isSymLink());
    EXPECT_TRUE(QFileInfo(dotfiles.filePath("current.plist")).isSymLink());
    EXPECT_TRUE(fileBytes(target).contains("<integer>64</integer>"));
    // Qt reports the current user's rights beside the owner's, so for a file of our own the User
    // flags appear although only the Owner flags were set.
    EXPECT_EQ(QFile::permissions(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(entriesOf(dir.path()), configBefore);
    // The new text is written in the target's folder, so this is where a leftover temporary would
    // lie.
    EXPECT_EQ(entriesOf(dotfiles.filePath("orvella")), QStringList{"prefs.plist"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}
