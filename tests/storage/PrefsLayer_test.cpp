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
#include <variant>

namespace {

class PrefsLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        useConfigFolder(dir.path());
        previousHandler =
            platform::setMessageBoxHandler([this](const QString& m) { messages << m; });
    }
    void TearDown() override {
        platform::setMessageBoxHandler(previousHandler);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    static void useConfigFolder(const QString& path) { qputenv("XDG_CONFIG_HOME", path.toUtf8()); }

    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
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
        EXPECT_FALSE(ovPrefsLayer::preferences()->HasKey(key)) << row.key;
        if (auto* i = std::get_if<int>(&row.value)) {
            EXPECT_EQ(ovPrefsLayer::getPrefInteger(key, *i), *i) << row.key;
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
    EXPECT_EQ(ovPrefKeys::windowPositionKey("main"), "w-main-p");
    EXPECT_EQ(ovPrefKeys::windowSizeKey("progressions"), "w-progressions-s");
}

TEST_F(PrefsLayer, SettersReplaceWhateverTheKeyHeld) {
    ovPrefsLayer::loadPrefs();
    ovPrefsLayer::setPrefInteger("velocity", 64);
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 64);
    ovPrefsLayer::setPrefBoolean("velocity", true);
    EXPECT_EQ(ovPrefsLayer::preferences()->GetItem("velocity")->GetTypeAsString(), "boolean");
    ovPrefsLayer::setPrefString("velocity", "loud");
    EXPECT_EQ(ovPrefsLayer::getPrefString("velocity", ""), "loud");
}

TEST_F(PrefsLayer, NodesOfAnotherKindFallBackToTheDefault) {
    writeFile(ovPrefsLayer::prefsFilePath(),
              prefsText("<key>velocity</key><string>64</string>"
                        "<key>resflat</key><integer>0</integer>"
                        "<key>lastpref</key><true/>"
                        "<key>lastUpdateCheck</key><date>not a date</date>"
                        "<key>noteLength</key><integer>900</integer>"));
    ovPrefsLayer::loadPrefs();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 110);
    EXPECT_EQ(ovPrefsLayer::getPrefBoolean("resflat", true), true);
    EXPECT_EQ(ovPrefsLayer::getPrefString("lastpref", "playback"), "playback");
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
    EXPECT_EQ(fileBytes(path), plst_PropertyList().GetXMLString().toUtf8());
    EXPECT_EQ(ovPrefsLayer::preferences()->Count(), 0);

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
        QTemporaryDir folder;
        useConfigFolder(folder.path());
        messages.clear();
        const QString path = ovPrefsLayer::prefsFilePath();
        writeFile(path, c.bytes);

        ovPrefsLayer::loadPrefs();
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
        std::function<bool(const QString&)> make;
        const char* reason;
    } cases[] = {
        {"named pipe", [](const QString& p) { return ::mkfifo(qPrintable(p), 0600) == 0; },
         "named pipe"},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, "folder"},
        {"link to a pipe",
         [](const QString& p) {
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
    useConfigFolder(dir.filePath("plain-file/config"));
    ovPrefsLayer::loadPrefs(); // the first start's write fails
    EXPECT_EQ(messages.size(), 1);
    ovPrefsLayer::setPrefInteger("velocity", 90);
    EXPECT_FALSE(ovPrefsLayer::writePrefs());
    EXPECT_EQ(messages.size(), 1) << "told once, not at every write";
    EXPECT_EQ(ovPrefsLayer::getPrefInteger("velocity", 110), 90);
}

// The permission checks of this thread's file access as an ordinary user, which folder
// permissions stop, though the tests run as root.
class OrdinaryUser {
public:
    OrdinaryUser() : previous(setfsuid(65534)) { setfsgid(65534); }
    ~OrdinaryUser() {
        setfsuid(previous);
        setfsgid(0);
    }

private:
    int previous;
};

TEST_F(PrefsLayer, AnExistingFileThatCannotBeSavedIsToldAtStartOnly) {
    ovPrefsLayer::loadPrefs();
    ovPrefsLayer::setPrefInteger("velocity", 90);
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
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(fileBytes(path), saved) << c.what;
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

    auto big = std::make_shared<plst_ArrayProperty>();
    for (int i = 0; i < 5000; ++i)
        big->Append(QStringLiteral("a long enough line of lyrics %1").arg(i));
    ovPrefsLayer::preferences()->Add("progressions", big);

    // A small file-size limit stands in for a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ovPrefsLayer::writePrefs();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_FALSE(written);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"org.orvella.Orvella.plist"})
        << "no temporary file is left behind";
    EXPECT_TRUE(ovPrefsLayer::writePrefs()) << "with room again the write goes through";
    EXPECT_GT(fileBytes(path).size(), old.size());
}

TEST_F(PrefsLayer, OnlyTheTemporariesOfInterruptedSavesAreRemoved) {
    QTemporaryDir elsewhere;
    const QString usersFile = elsewhere.filePath("the user's own.plist");
    writeFile(usersFile, "kept");
    const QString prefs = QStringLiteral("org.orvella.Orvella.plist");
    // What a killed save leaves: the whole new file under the save's temporary name.
    const QStringList temporaries = {prefs + ".AbCdEf", prefs + ".zzzzzz", prefs + ".QWERTY"};
    const QStringList others = {
        prefs,
        prefs + ".AbCdE",   // five letters
        prefs + ".AbCdEfG", // seven
        prefs + ".AbC1Ef",  // a digit
        prefs + ".AbC-Ef",  // a sign
        prefs + "XAbCdEf",  // no period
        prefs + ".unreadable-20260101-120000",
        "org.orvella.Orvella.plisT.AbCdEf",
        "other.plist.AbCdEf",
        "notes.txt",
    };
    for (const QString& name : temporaries + others)
        writeFile(dir.filePath(name), name.toUtf8());
    // A link and a folder under a temporary's name are not what a save leaves.
    ASSERT_TRUE(QFile::link(usersFile, dir.filePath(prefs + ".LinkEd")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("missing"), dir.filePath(prefs + ".Dangle")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(prefs + ".Folder"));
    writeFile(dir.filePath(prefs + ".Folder/inside"), "kept");

    QStringList removed = ovPrefsLayer::removeInterruptedSaves();
    removed.sort();
    QStringList expected = temporaries;
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList left =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expectedLeft =
        others + QStringList{prefs + ".LinkEd", prefs + ".Dangle", prefs + ".Folder"};
    left.sort();
    expectedLeft.sort();
    EXPECT_EQ(left, expectedLeft);
    for (const QString& name : others)
        EXPECT_EQ(fileBytes(dir.filePath(name)), name.toUtf8()) << name.toStdString();
    EXPECT_EQ(fileBytes(usersFile), "kept");
    EXPECT_EQ(fileBytes(dir.filePath(prefs + ".Folder/inside")), "kept");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(ovPrefsLayer::removeInterruptedSaves().isEmpty()) << "nothing more to remove";
}
