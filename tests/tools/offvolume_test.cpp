// The export never leaves its volume: links on the way to the export folder, in it, and planted
// while the pages are written lead nowhere off the volume.
#include "IpodFixture.h"
#include "bqSpiffyPopup.h"
#include "support/LinkPlanter.h"
#include "support/TestMount.h"
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>

namespace {

using namespace ipodMessages;

const QString linkRefused = QStringLiteral("Could not open the folder “%1”: it is a symbolic "
                                           "link, which is never followed.");
const QString mountRefused =
    QStringLiteral("Could not open the folder “%1”: it is on another file system (a mount "
                   "point), which is never entered.");

class OffVolumeTest : public IpodTest {
protected:
    void SetUp() override {
        IpodTest::SetUp();
        outside = root.path() + QStringLiteral("/home/anna");
        makeOutside();
    }

    // What a user keeps off the player, shaped like an export so that a walk led there would
    // find its way about.
    void makeOutside() {
        QDir(outside).removeRecursively();
        QDir().mkpath(outside + "/Orvella for iPod/Browse Chords");
        touch(outside + "/Orvella for iPod/mine.txt", "the user's own");
        touch(outside + "/Orvella for iPod/Browse Chords/C Chords.html", "the user's page");
        touch(outside + "/letter.txt", "dear");
        before = snapshot(outside);
    }

    static QStringList snapshot(const QString& folder) { return LinkPlanter::snapshot(folder); }

    // The outside folder made afresh, and a volume named name with a "Notes" folder chosen in a
    // new window; with an export installed first when told. No message is left.
    QString prepare(const char* name, bool installedFirst) {
        services->messages.clear();
        makeOutside();
        const QString volume = addVolume(QLatin1String(name));
        ipod* w = ipod::instance();
        w->availpods->setListIndex(w->availpods->ListCount() - 1);
        QDir().mkpath(volume + "/Notes");
        if (installedFirst)
            w->crbutton_Action();
        EXPECT_EQ(services->messages, installedFirst ? QStringList({installed}) : QStringList());
        services->messages.clear();
        return volume;
    }

    // The entries directly in folder, "name/" for real folders.
    static QStringList topEntries(const QString& folder) {
        QStringList out;
        for (const QFileInfo& i : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot))
            out << (i.isDir() && !i.isSymLink() ? i.fileName() + '/' : i.fileName());
        out.sort();
        return out;
    }

    QString outside;
    QStringList before;
};

TEST_F(OffVolumeTest, ALinkOnTheWayIsRefusedAndNothingOffTheVolumeIsTouched) {
    enum Action { Install, Uninstall };
    const struct {
        const char* name;
        Action action;
        bool installedFirst; // a whole export is written before the link is put in
        const char* link;    // below the volume, pointing at the outside folder
        const char* linkTarget;
        QString message;     // %1: the volume
        QStringList inNotes; // what the volume's "Notes" holds afterwards
    } cases[] = {
        {"InstallNotesLink", Install, false, "Notes", "", installFailed + linkRefused, {}},
        {"UninstallNotesLink", Uninstall, false, "Notes", "", removalFailed + linkRefused, {}},
        {"InstallExportLink",
         Install,
         false,
         "Notes/Orvella for iPod",
         "/Orvella for iPod",
         installed,
         {"Orvella for iPod/"}},
        {"UninstallExportLink",
         Uninstall,
         false,
         "Notes/Orvella for iPod",
         "/Orvella for iPod",
         notInstalled,
         {"Orvella for iPod"}},
        {"UpdatePageFolderLink",
         Install,
         true,
         "Notes/Orvella for iPod/Browse Chords",
         "/Orvella for iPod/Browse Chords",
         installed,
         {"Orvella for iPod/"}},
        {"UninstallPageFolderLink",
         Uninstall,
         true,
         "Notes/Orvella for iPod/Browse Chords",
         "/Orvella for iPod/Browse Chords",
         removed,
         {}},
        // Under a working name of the installation the link itself is deleted, with the export.
        {"UninstallWorkingFolderLink",
         Uninstall,
         true,
         "Notes/.Orvella for iPod.new",
         "/Orvella for iPod",
         removed,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString volume = prepare(c.name, c.installedFirst);
        ipod* w = ipod::existing();
        const QString link = volume + '/' + QLatin1String(c.link);
        QDir(link).removeRecursively();
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(outside + QLatin1String(c.linkTarget), link));

        if (c.action == Install)
            w->crbutton_Action();
        else
            w->unin_Action();
        const QString expected =
            c.message.contains(QLatin1String("%1")) ? c.message.arg(volume + "/Notes") : c.message;
        EXPECT_EQ(services->messages, QStringList({expected}));
        EXPECT_EQ(snapshot(outside), before);
        if (QFileInfo(volume + "/Notes").isSymLink())
            EXPECT_EQ(entries(volume), QStringList({"Notes", "iPod_Control/"}));
        else
            EXPECT_EQ(topEntries(volume + "/Notes"), c.inNotes);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Another folder mounted on the way to the export or inside it, whether of the same device (a
// folder of the user's mounted there) or of another one, is never entered: nothing below it is
// written or deleted.
TEST_F(OffVolumeTest, AMountPointOnTheWayIsRefusedAndNothingBelowItIsTouched) {
    if (!TestMount::available())
        GTEST_SKIP() << "no mount namespace can be made here (the tests must run as root)";
    enum Action { Install, Uninstall };
    const struct {
        const char* name;
        Action action;
        bool installedFirst;
        const char* mountAt;     // below the volume
        const char* mountSource; // below the outside folder; null: an empty memory file system
        QString message;
        const char* refusedAt; // below the volume, for the message's %1
        QStringList inNotes;   // what the volume's "Notes" holds afterwards, mounts left as seen
    } cases[] = {
        {"InstallNotesMount",
         Install,
         false,
         "Notes",
         "",
         installFailed + mountRefused,
         "Notes",
         {"Orvella for iPod/", "letter.txt"}},
        {"UninstallNotesMount",
         Uninstall,
         true,
         "Notes",
         "",
         removalFailed + mountRefused,
         "Notes",
         {"Orvella for iPod/", "letter.txt"}},
        {"InstallNotesMemory",
         Install,
         false,
         "Notes",
         nullptr,
         installFailed + mountRefused,
         "Notes",
         {}},
        {"InstallExportMount",
         Install,
         false,
         "Notes/Orvella for iPod",
         "/Orvella for iPod",
         installFailed + mountRefused,
         "Notes/Orvella for iPod",
         {"Orvella for iPod/"}},
        {"UninstallExportMount",
         Uninstall,
         false,
         "Notes/Orvella for iPod",
         "/Orvella for iPod",
         removalFailed + mountRefused,
         "Notes/Orvella for iPod",
         {"Orvella for iPod/"}},
        {"UninstallPageFolderMount",
         Uninstall,
         true,
         "Notes/Orvella for iPod/Browse Chords",
         "/Orvella for iPod/Browse Chords",
         removalFailed + mountRefused,
         "Notes/Orvella for iPod/Browse Chords",
         {"Orvella for iPod/"}},
        // The export goes; the mount under a working name stays, and the removal says so.
        {"UninstallWorkingFolderMount",
         Uninstall,
         true,
         "Notes/.Orvella for iPod.old",
         "/Orvella for iPod",
         removalFailed + mountRefused,
         "Notes/.Orvella for iPod.old",
         {".Orvella for iPod.old/"}},
        // Refused before anything is written: the previous export and the mount stay where they
        // are.
        {"UpdatePageFolderMount",
         Install,
         true,
         "Notes/Orvella for iPod/Browse Chords",
         "/Orvella for iPod/Browse Chords",
         installFailed + mountRefused,
         "Notes/Orvella for iPod/Browse Chords",
         {"Orvella for iPod/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString volume = prepare(c.name, c.installedFirst);
        ipod* w = ipod::existing();
        const QString at = volume + '/' + QLatin1String(c.mountAt);
        QDir().mkpath(at);
        const TestMount mounted = c.mountSource
                                      ? TestMount::bind(outside + QLatin1String(c.mountSource), at)
                                      : TestMount::memory(at, 1 << 20);
        ASSERT_TRUE(mounted.mounted());
        const QStringList onVolume = snapshot(volume);

        if (c.action == Install)
            w->crbutton_Action();
        else
            w->unin_Action();
        EXPECT_EQ(services->messages,
                  QStringList({c.message.arg(volume + '/' + QLatin1String(c.refusedAt))}));
        EXPECT_EQ(snapshot(outside), before);
        if (!c.mountSource) {
            EXPECT_EQ(snapshot(at), QStringList());
        }
        EXPECT_EQ(topEntries(volume + "/Notes"), c.inNotes);
        // A failed installation takes back all it did.
        if (c.action == Install) {
            EXPECT_EQ(snapshot(volume), onVolume);
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OffVolumeTest, ALinkAtNotesShowsNoExportOnTheVolume) {
    const QString volume = addVolume(QStringLiteral("POD"));
    ASSERT_TRUE(QFile::link(outside, volume + "/Notes"));
    ipod* w = ipod::instance();
    EXPECT_EQ(w->crbutton->text(), "Install");
    EXPECT_FALSE(w->unin->isEnabled());
}

// A second user or the device itself keeps putting links in place of the export's folders
// while the pages are written. Every installation either succeeds with the whole tree on the
// volume or reports a failure, and the folder the links point at stays as it was.
TEST_F(OffVolumeTest, ALinkPlantedWhileInstallingNeverTakesThePagesOffTheVolume) {
    const QString volume = addVolume(QStringLiteral("POD"));
    addProgression(QStringLiteral("Harbour Lights"), QStringLiteral("M. Okafor"), 140);
    addProgression(QStringLiteral("Second Song"), QString(), 90);
    const QString top = ipod::exportFolder(volume);
    // The pages are written beside the export folder and take its place once whole.
    const QString written = volume + "/Notes/.Orvella for iPod.new";
    const LinkPlanter planter({written + "/Browse Chords", written + "/My Progressions",
                               top + "/Browse Chords", top + "/My Progressions"},
                              outside + "/Orvella for iPod");

    ipod* w = ipod::instance();
    int succeeded = 0;
    int refused = 0;
    QElapsedTimer running;
    running.start();
    for (int run = 0; run < 20 || running.elapsed() < 3000; ++run) {
        SCOPED_TRACE(run);
        services->messages.clear();
        w->crbutton_Action();
        ASSERT_EQ(services->messages.size(), 1);
        ASSERT_EQ(snapshot(outside), before);
        if (services->messages[0] == installed) {
            ++succeeded;
            // Both page folders hold pages by now, so the planter can take neither.
            QStringList tree = entries(top);
            EXPECT_TRUE(tree.contains("Browse Chords/C Chords.html") &&
                        tree.contains("My Progressions/Second Song.html") &&
                        tree.size() == 3 + 12 + 2)
                << tree.join(", ").toStdString();
        } else {
            ++refused;
            if (refused == 1)
                std::printf("[          ] %s\n", qPrintable(services->messages[0]));
            EXPECT_TRUE(services->messages[0].startsWith(installFailed))
                << services->messages[0].toStdString();
        }
    }
    std::printf("[          ] %d installations whole, %d refused, %ld links planted\n", succeeded,
                refused, planter.planted());
}

} // namespace
