// The export window: its volumes, buttons, installation, removal and their messages.
#include "IpodFixture.h"
#include "MiniDialogSheet.h"
#include "OrvellaConfig.h"
#include "Unprivileged.h"
#include "bqSpiffyPopup.h"
#include "ipodFiles.h"
#include "ipodMountTable.h"
#include "ipodPages.h"
#include "support/ByteNamedFolders.h"
#include "support/LinkPlanter.h"
#include "support/TestMount.h"
#include <QApplication>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using namespace ipodMessages;

// The pages a full installation puts in "Browse Chords", one for each of the twelve notes. The
// black keys carry both names in the file name, so these names stay the same whichever way the
// flat preference is set; that changes the title inside the page. The list runs in order of pitch,
// which is why exportTree sorts its result.
const QStringList chordPages = {"C Chords.html",     "Db-C# Chords.html", "D Chords.html",
                                "Eb-D# Chords.html", "E Chords.html",     "F Chords.html",
                                "Gb-F# Chords.html", "G Chords.html",     "Ab-G# Chords.html",
                                "A Chords.html",     "Bb-A# Chords.html", "B Chords.html"};

// What the two buttons show at one moment, so that a test can compare caption and both states in a
// single check and see all three when it fails.
struct ButtonState {
    QString caption;
    bool install;
    bool uninstall;
    bool operator==(const ButtonState&) const = default;
};

class WindowTest : public IpodTest {
protected:
    static QString exportOf(const QString& volume) { return ipod::exportFolder(volume); }
    // What stands in place of the export folder.
    static HeldFolder::Kind exportKind(const QString& volume) {
        FileOutcome ignored;
        // Asks for the entry inside Notes without following it, so a link in place of the export
        // is reported as a link and not as the folder it points to.
        return HeldFolder::open(volume + "/Notes", ignored).kind(ipodFiles::exportName);
    }

    // The tree the installation writes, with these progression pages.
    static QStringList exportTree(const QStringList& progressionPages) {
        QStringList out = {"Browse Chords/", "My Progressions/", "zabout.html"};
        for (const QString& c : chordPages)
            out << QStringLiteral("Browse Chords/") + c;
        for (const QString& p : progressionPages)
            out << QStringLiteral("My Progressions/") + p;
        // The result is compared with entries() item by item, so the order matters.
        out.sort();
        return out;
    }

    static ButtonState buttons(const ipod* w) {
        return {w->crbutton->text(), w->crbutton->isEnabled(), w->unin->isEnabled()};
    }

    // The parser's view of the pages below folder.
    static QJsonObject parsed(const QString& folder) {
        // The pages are read by a separate HTML parser and not by code that shares its assumptions
        // with the program. If the script fails or takes over a minute, its error output is
        // returned as a problem, so a caller that expects an empty list fails and prints the
        // reason.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ORVELLA_SOURCE_DIR "/tests/tools/check_pages.py"), folder});
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            return {{"problems", QJsonArray{QString::fromUtf8(python.readAllStandardError())}}};
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }
};

// The test framework finds this by its argument's type, so it has to stay in the namespace of
// ButtonState. Without it a failed comparison would print raw bytes.
void PrintTo(const ButtonState& b, std::ostream* os) {
    *os << b.caption.toStdString() << (b.install ? " on" : " off") << " / uninstall "
        << (b.uninstall ? "on" : "off");
}

TEST_F(WindowTest, TheWindowHasItsControlsWhereTheyBelong) {
    ipod* w = ipod::instance();
    EXPECT_EQ(w->windowTitle(), "Orvella for iPod");
    EXPECT_EQ(QSize(w->Width(), w->Height()), QSize(270, 190));
    const struct {
        QWidget* control;
        const char* name;
        QRect bounds;
    } controls[] = {
        {w->GroupBox1, "GroupBox1", {20, 89, 230, 81}},
        {w->StaticText2, "StaticText2", {20, 14, 230, 75}},
        {w->crbutton, "crbutton", {155, 139, 80, 20}},
        {w->unin, "unin", {40, 139, 80, 20}},
        {w->availpods, "availpods", {40, 105, 195, 22}},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.control->objectName(), c.name);
        EXPECT_EQ(c.control->geometry(), c.bounds) << c.name;
    }
    EXPECT_TRUE(
        w->StaticText2->text().startsWith("Orvella for iPod creates an entry under 'Notes'"));
    EXPECT_TRUE(w->crbutton->isDefault());
    EXPECT_EQ(w->unin->text(), "Uninstall");

    // Its position is kept, its size never.
    w->close();
    EXPECT_TRUE(ovPrefsLayer::preferences()->HasKey(QStringLiteral("w-ipod-p")));
    EXPECT_FALSE(ovPrefsLayer::preferences()->HasKey(QStringLiteral("w-ipod-s")));
}

TEST_F(WindowTest, WithoutAPlayerThePopupIsEmptyAndBothButtonsOff) {
    addVolume(QStringLiteral("Disk"), false);
    ipod* w = ipod::instance();
    EXPECT_EQ(w->availpods->ListCount(), 0);
    EXPECT_EQ(buttons(w), (ButtonState{"Install", false, false}));
    // The actions are called directly because a disabled button ignores clicks. They must
    // themselves do nothing when no row is chosen.
    w->crbutton_Action();
    w->unin_Action();
    EXPECT_EQ(services->messages, QStringList());
}

TEST_F(WindowTest, TwoPlayersGiveTwoRowsAndEachRowSetsTheButtons) {
    addVolume(QStringLiteral("First"));
    // Left out of the popup for its name, so "Second" is third in the mount list but has row 1.
    // Code that used the row as an index into the mount list would pick the wrong volume.
    addVolume(QStringLiteral("Network"));
    const QString second = addVolume(QStringLiteral("Second"));
    // An empty export folder is enough to turn Install into Update and to enable Uninstall.
    QDir().mkpath(exportOf(second));
    ipod* w = ipod::instance();
    ASSERT_EQ(w->availpods->ListCount(), 2);
    EXPECT_EQ(w->availpods->List(0), "First");
    EXPECT_EQ(w->availpods->List(1), "Second");
    EXPECT_EQ(w->availpods->ListIndex(), 0);
    EXPECT_EQ(buttons(w), (ButtonState{"Install", true, false}));
    w->availpods->setListIndex(1);
    EXPECT_EQ(buttons(w), (ButtonState{"Update", true, true}));
}

TEST_F(WindowTest, InstallWritesTheWholeTreeAndLeavesTheRestOfNotesAlone) {
    const QString volume = addVolume(QStringLiteral("POD"));
    QDir().mkpath(volume + "/Notes");
    touch(volume + "/Notes/shopping.txt", "milk");
    addProgression(QStringLiteral("Harbour Lights"), QStringLiteral("M. Okafor"), 140);
    // The list of progressions may hold null entries. This one must be passed over, without a page
    // and without ending the export before the song after it.
    ovProgressionManager::Progressions << nullptr;
    addProgression(QStringLiteral("Second Song"), QString(), 90);

    ipod* w = installOnFirst();
    EXPECT_EQ(services->messages, QStringList({installed}));
    EXPECT_EQ(ipod::iPodToGenerate(), volume);
    EXPECT_EQ(entries(exportOf(volume)), exportTree({"Harbour Lights.html", "Second Song.html"}));
    EXPECT_EQ(bytes(volume + "/Notes/shopping.txt"), "milk");
    // The page is compared byte by byte with one built for a fixed moment, which works only while
    // the installation takes its time from the fixture and not from the system's clock.
    EXPECT_EQ(bytes(exportOf(volume) + "/zabout.html"),
              ipodPages::aboutPage(
                  ORVELLA_VERSION_MAJOR, ORVELLA_VERSION_MINOR, ORVELLA_VERSION_BUG,
                  QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC), QLocale::c(), false)
                  .toUtf8());
    EXPECT_EQ(buttons(w), (ButtonState{"Update", true, true}));
    // The installation loads the rows it builds the pages from, and they stay in the window
    // afterwards.
    EXPECT_EQ(w->notes.size(), 12);
    EXPECT_EQ(w->types.size(), 37);
}

TEST_F(WindowTest, ANoUserGetsAnEmptyProgressionFolder) {
    const QString volume = addVolume(QStringLiteral("POD"));
    installOnFirst();
    EXPECT_EQ(services->messages, QStringList({installed}));
    // The progression folder is still made, though it holds no page.
    EXPECT_EQ(entries(exportOf(volume)), exportTree({}));
}

TEST_F(WindowTest, UpdatingGivesTheSamePagesAndDropsRenamedOnes) {
    const QString volume = addVolume(QStringLiteral("POD"));
    const auto p = addProgression(QStringLiteral("Old Title"), QStringLiteral("Anna"), 100);
    ipod* w = installOnFirst();
    const QString cPage = exportOf(volume) + "/Browse Chords/C Chords.html";
    const QByteArray first = bytes(cPage);
    p->setTitle(QStringLiteral("New Title"));
    w->crbutton_Action();
    EXPECT_EQ(services->messages, QStringList({installed, installed}));
    // Nothing in a chord page may depend on when or how often it is written.
    EXPECT_EQ(bytes(cPage), first);
    EXPECT_EQ(first.count("<a href=\"#Major\">"), 1);
    EXPECT_EQ(first.count("<a name=\"Minor7b5\">"), 1);
    EXPECT_TRUE(first.startsWith("<title>C Chords</title>"));
    // The new export replaces the old one as a whole. If pages were merely written over those
    // already there, "Old Title.html" would remain.
    EXPECT_EQ(entries(exportOf(volume) + "/My Progressions"), QStringList({"New Title.html"}));
}

TEST_F(WindowTest, TheBlackKeyPagesAreTitledByTheFlatPreference) {
    const QString volume = addVolume(QStringLiteral("POD"));
    // The second pass updates the export made by the first, at the same file name, so only the
    // title at the start of the page tells the two settings apart.
    for (const bool flat : {true, false}) {
        ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), flat);
        ipod::instance()->crbutton_Action();
        EXPECT_TRUE(
            bytes(exportOf(volume) + "/Browse Chords/Gb-F# Chords.html")
                .startsWith(flat ? "<title>Gb Chords</title>" : "<title>F# Chords</title>"));
    }
}

// The titles try path separators, parent folders, markup, a name far over the 255 bytes a file
// name may have, an empty name, and three that are equal once case is ignored. Each must get a
// page of its own, and the title inside the page must still be the original one.
TEST_F(WindowTest, HostileTitlesStayInsideTheirFolderAndNoPageReplacesAnother) {
    const QString volume = addVolume(QStringLiteral("POD"));
    const QStringList titles = {"a/b",
                                "..",
                                "../../escape",
                                "back\\slash",
                                "<b>Bold</b> & \"q\"",
                                QString(400, QLatin1Char('L')),
                                "Same",
                                "Same",
                                "same",
                                ""};
    for (const QString& t : titles)
        addProgression(t, QStringLiteral("Comp & <Co>"), 120);
    installOnFirst();
    ASSERT_EQ(services->messages, QStringList({installed}));

    // Nothing outside the export folder but what was there.
    QStringList outside;
    // The export's own entries are skipped, so a page that climbed out through "../" would show up
    // in what remains.
    for (const QString& e : entries(volume))
        if (!e.startsWith("Notes/Orvella for iPod/"))
            outside << e;
    EXPECT_EQ(outside, QStringList({"Notes/", "iPod_Control/"}));
    const QStringList pages = entries(exportOf(volume) + "/My Progressions");
    EXPECT_EQ(pages.size(), titles.size());
    for (const QString& page : pages) {
        EXPECT_FALSE(page.contains('/')) << page.toStdString();
        // The limit is counted in bytes of UTF-8 and not in characters.
        EXPECT_LE(page.toUtf8().size(), 255);
    }

    const QJsonObject report = parsed(exportOf(volume));
    EXPECT_EQ(report["problems"].toArray(), QJsonArray())
        << QJsonDocument(report).toJson().constData();
    QStringList seenTitles, songLinks;
    const QJsonObject all = report["pages"].toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.key().startsWith("My Progressions/"))
            continue;
        const QJsonObject page = it.value().toObject();
        seenTitles << page["title"].toString();
        songLinks << page["links"].toObject()["song"].toString();
        EXPECT_EQ(page["links"].toObject()["composer"].toString(), "Comp & <Co>");
    }
    // Sorting both sides removes the order of the files from the comparison while duplicates still
    // count: "Same" has to be found twice and "same" once.
    QStringList expected = titles;
    expected.sort();
    seenTitles.sort();
    songLinks.sort();
    EXPECT_EQ(seenTitles, expected);
    EXPECT_EQ(songLinks, expected);
    // One about page, twelve chord pages and ten progressions make 23, so no page was lost or
    // added.
    EXPECT_EQ(all.size(), 1 + 12 + titles.size());
}

TEST_F(WindowTest, EveryLinkOfTheChordPagesResolves) {
    const QString volume = addVolume(QStringLiteral("POD"));
    installOnFirst();
    const QJsonObject report = parsed(exportOf(volume));
    EXPECT_EQ(report["problems"].toArray(), QJsonArray())
        << QJsonDocument(report).toJson().constData();
    // No preference is set in this test, so the title also shows that flats are the default.
    EXPECT_EQ(report["pages"].toObject()["Browse Chords/Gb-F# Chords.html"].toObject()["title"],
              "Gb Chords");
}

// Each case stops the installation at its first step, and the message must name the folder that
// could not be made. With a read-only Notes that is the working folder inside it; with a file or a
// pipe in its place it is Notes itself.
TEST_F(WindowTest, AFailedWriteIsReportedWithItsPathAndNoSuccess) {
    const struct {
        const char* setup;
        const char* failedPath; // below the volume
        const char* reason;
    } cases[] = {
        {"read-only Notes", "/Notes/.Orvella for iPod.new", "Permission denied"},
        {"Notes is a file", "/Notes", "File exists"},
        {"Notes is a pipe", "/Notes", "File exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        services->messages.clear();
        const QString volume = addVolume(QString::fromLatin1(c.setup).replace(' ', '_'));
        const QString notes = volume + "/Notes";
        if (QByteArray(c.setup) == "Notes is a file") {
            touch(notes, "not a folder");
        } else if (QByteArray(c.setup) == "Notes is a pipe") {
            // Opening a pipe for reading can block until something writes to it, so code that
            // opened whatever stands here without looking could hang.
            ASSERT_EQ(mkfifo(QFile::encodeName(notes).constData(), 0600), 0);
        } else {
            QDir().mkpath(notes);
            // Reading and searching stay allowed while writing is not, so the folder can be looked
            // into but nothing can be created in it.
            QFile::setPermissions(notes, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                             QFile::ExeOther);
        }
        // The installation runs as another user below, who must be able to pass through every
        // folder above Notes. Otherwise it would fail earlier, with a different path in the
        // message.
        for (const QString& up : {root.path(), root.path() + "/mnt", volume})
            QFile::setPermissions(up, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
        ipod* w = ipod::instance();
        // The volumes of earlier cases stay in the list, so the one just added is in the last row.
        w->availpods->setListIndex(w->availpods->ListCount() - 1);
        MainWindow::instance(); // made before the ids change
        {
            // The change of user lasts to the end of this block. The checks and the cleaning up
            // after it need the rights the test started with.
            Unprivileged guard;
            if (!guard.works())
                GTEST_SKIP() << "cannot act as an ordinary user here";
            w->crbutton_Action();
        }
        EXPECT_EQ(
            services->messages,
            QStringList({installFailed +
                         QStringLiteral("Could not create the folder “%1”: %2.")
                             .arg(volume + QLatin1String(c.failedPath), QLatin1String(c.reason))}));
        EXPECT_EQ(buttons(w), (ButtonState{"Install", true, false}));
        // Write permission comes back so that the temporary tree can be deleted.
        QFile::setPermissions(notes, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        w->close();
        // Closing leaves the deletion of the window to the event loop, which does not run here.
        // Sending the event now makes the next instance() build a new window that scans the
        // volumes again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A volume that fills up while the pages are written is left as it was: without a trace of the
// new export, with the previous one whole, and with the user's own files.
TEST_F(WindowTest, AVolumeThatFillsUpIsLeftAsItWas) {
    if (!TestMount::available())
        GTEST_SKIP() << "no mount namespace can be made here (the tests must run as root)";
    const struct {
        const char* name;
        qint64 size;
        bool notes;      // a "Notes" folder with a file of the user's is there first
        bool installed;  // an export is there first, and the volume is then filled but for
        qint64 leftOver; // so many bytes
    } cases[] = {
        {"Fresh", 96 << 10, false, false, 0},
        {"BesideNotes", 96 << 10, true, false, 0},
        {"Update", 1 << 20, true, true, 16 << 10},
    };
    for (int i = 0; i < 8; ++i)
        addProgression(QStringLiteral("Song %1").arg(i), QStringLiteral("Someone"), 100 + i);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->messages.clear();
        const QString volume = root.path() + "/mnt/" + QLatin1String(c.name);
        QDir().mkpath(volume);
        const TestMount memory = TestMount::memory(volume, c.size);
        // Must hold before anything is created under the path; otherwise the files would land on
        // the disk beneath, which does not fill up.
        ASSERT_TRUE(memory.mounted());
        QDir().mkpath(volume + "/iPod_Control");
        listVolume(volume, QLatin1String(c.name));
        if (c.notes) {
            QDir().mkpath(volume + "/Notes");
            touch(volume + "/Notes/mine.txt", "mine");
        }
        ipod* w = ipod::instance();
        w->availpods->setListIndex(w->availpods->ListCount() - 1);
        if (c.installed) {
            w->crbutton_Action();
            ASSERT_EQ(services->messages, QStringList({installed}));
            services->messages.clear();
            QFile filler(volume + "/Notes/filler");
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            // QFile buffers what is written, so a full volume may show only at flush; both results
            // are needed to end the loop.
            while (filler.write(block) == block.size() && filler.flush())
                ;
            filler.close();
            // Cutting the file short gives back the room the case asks for. qMax keeps the size
            // from going below zero if the filler turned out smaller than that.
            ASSERT_TRUE(filler.resize(qMax<qint64>(0, filler.size() - c.leftOver)));
        }
        // Taken after the filling, so the filler and the previous export are part of what must
        // come through unchanged.
        const QStringList before = LinkPlanter::snapshot(volume);

        w->crbutton_Action();
        ASSERT_EQ(services->messages.size(), 1);
        EXPECT_TRUE(services->messages[0].startsWith(installFailed) &&
                    services->messages[0].endsWith(": No space left on device."))
            << services->messages[0].toStdString();
        EXPECT_EQ(LinkPlanter::snapshot(volume), before);
        EXPECT_EQ(buttons(w), (ButtonState{c.installed ? "Update" : "Install", true, c.installed}));
        // The window goes before memory does, as the mount is released at the end of this pass.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A volume ejected after the window listed it holds no export to remove, as before.
TEST_F(WindowTest, AVolumeGoneSinceTheScanHasNothingToUninstall) {
    const QString volume = addVolume(QStringLiteral("POD"));
    ipod* w = installOnFirst();
    ASSERT_EQ(buttons(w), (ButtonState{"Update", true, true}));
    // The window is not told, so it keeps the row and the enabled button that it had.
    ASSERT_TRUE(QDir(volume).removeRecursively());

    w->unin_Action();
    EXPECT_EQ(services->messages, QStringList({installed, notInstalled}));
    EXPECT_EQ(buttons(w), (ButtonState{"Install", true, false}));
    w->crbutton_Action();
    // value(2) gives an empty string if the third message is missing, so the check fails without
    // reading past the end of the list.
    EXPECT_EQ(services->messages.value(2),
              installFailed + QStringLiteral("Could not open the folder “%1”: No such file or "
                                             "directory.")
                                  .arg(volume));
}

// The window keeps its rows while the player goes: a Notes folder left on the disk where it was
// mounted is the machine's, not the player's. Install writes nothing there and says the player
// is gone; Uninstall removes nothing and answers as for a volume without the export.
TEST_F(WindowTest, APlayerNoLongerMountedWhereItWasListedGetsNothingWrittenOrRemoved) {
    const struct {
        const char* name;
        std::function<void(QList<ipodVolume>&)> go; // what the mount table shows afterwards
    } cases[] = {
        {"unmounted, its folder left", [](QList<ipodVolume>& table) { table.clear(); }},
        {"another device mounted there",
         [](QList<ipodVolume>& table) { table[0].device = QStringLiteral("/dev/sdy1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->messages.clear();
        // With one volume at a time, installOnFirst and table[0] both refer to the volume of this
        // case.
        volumes->volumes.clear();
        const QString volume = addVolume(QLatin1String(c.name).toString().replace(' ', '_'));
        ipod* w = installOnFirst();
        ASSERT_EQ(services->messages, QStringList({installed}));
        touch(volume + "/Notes/mine.txt", "mine");
        const QStringList before = LinkPlanter::snapshot(volume);
        // The folder and the export in it stay as they are, and only the mount list changes. What
        // the buttons do next must therefore come from reading that list again, not from finding
        // the folder.
        c.go(volumes->volumes);

        w->crbutton_Action();
        w->unin_Action();
        EXPECT_EQ(services->messages, QStringList({installed, playerGone, notInstalled}));
        EXPECT_EQ(LinkPlanter::snapshot(volume), before);
        // The export still exists in the folder, yet Uninstall is off, because the buttons go by
        // the mount as well as by what stands at the path.
        EXPECT_EQ(buttons(w), (ButtonState{"Install", true, false}));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The system's mounted volumes below a folder of the test's own, as the mount table gives them.
class MountedBelow : public ipodVolumeSource {
public:
    // The slash at the end keeps out folders whose names merely begin the same way, and the folder
    // itself. The path is held as bytes because the mount table's paths are bytes.
    explicit MountedBelow(const QString& folder) : m_folder(QFile::encodeName(folder) + '/') {}
    // The system's table is read anew on each call, so a mount made or released during a test is
    // seen the next time the window asks.
    QList<ipodVolume> mountedVolumes() const override {
        QList<ipodVolume> below;
        for (const ipodVolume& v : ipodMountTable().mountedVolumes())
            if (v.path.startsWith(m_folder))
                below << v;
        return below;
    }

private:
    QByteArray m_folder;
};

// A player unmounted while the window is open leaves its mount point's folder on the machine's
// own disk, and another volume may be mounted over it: neither is the player the window listed.
TEST_F(WindowTest, AnEjectedPlayersFolderIsNeverWrittenToOrEmptied) {
    if (!TestMount::available())
        GTEST_SKIP() << "no mount namespace can be made here (the tests must run as root)";
    // The source has to be in place before the first instance(), since the window fills its rows
    // from it.
    ipod::setVolumeSource(std::make_shared<MountedBelow>(root.path()));
    const QString volume = root.path() + "/mnt/POD";
    // What the machine's disk holds under the mount point, such as an export written there once.
    QDir().mkpath(volume + "/Notes/Orvella for iPod");
    touch(volume + "/Notes/Orvella for iPod/zabout.html", "on the machine's disk");
    // Taken before anything is mounted here; once the player is on top, this tree is hidden.
    const QStringList onDisk = LinkPlanter::snapshot(volume);
    // An optional, so that the test can unmount the player in the middle by resetting it.
    std::optional<TestMount> player = TestMount::memory(volume, 1 << 20);
    ASSERT_TRUE(player->mounted());
    QDir().mkpath(volume + "/iPod_Control");
    ipod* w = installOnFirst();
    ASSERT_EQ(w->availpods->ListCount(), 1);
    ASSERT_EQ(services->messages, QStringList({installed}));
    const QStringList onPlayer = LinkPlanter::snapshot(volume);

    {
        // This second volume has a control folder too and hides the player at the same path. It
        // looks like a player in every way but its device, and Install must still write nothing to
        // it. It is unmounted at the end of the block.
        const TestMount over = TestMount::memory(volume, 1 << 20);
        ASSERT_TRUE(over.mounted());
        QDir().mkpath(volume + "/iPod_Control");
        w->crbutton_Action();
        EXPECT_EQ(LinkPlanter::snapshot(volume), QStringList({"iPod_Control/"}));
    }
    // The player itself, seen again.
    EXPECT_EQ(LinkPlanter::snapshot(volume), onPlayer);
    // The player is visible again at its old path with its old device, so the same window accepts
    // it without a new scan.
    w->crbutton_Action();

    // From here the path shows the machine's own folder, which holds an export that Uninstall
    // could find and delete if it went by the path alone.
    player.reset();
    ASSERT_EQ(LinkPlanter::snapshot(volume), onDisk);
    w->unin_Action();
    w->crbutton_Action();
    // In order: the first installation, the attempt while the player was covered, the one after it
    // was seen again, then Uninstall and Install with the player gone.
    EXPECT_EQ(services->messages,
              QStringList({installed, playerGone, installed, notInstalled, playerGone}));
    EXPECT_EQ(LinkPlanter::snapshot(volume), onDisk);
    EXPECT_EQ(buttons(w), (ButtonState{"Install", true, false}));
}

// What an installation cut off at any step leaves under its working names is the program's own:
// Uninstall removes it with the export, and only then tells of success.
TEST_F(WindowTest, UninstallRemovesWhatAnInterruptedInstallationLeft) {
    const QString written = QStringLiteral(".Orvella for iPod.new");
    const QString previous = QStringLiteral(".Orvella for iPod.old");
    // The cases follow the steps of an installation: the new tree is written under the .new name,
    // the previous export is renamed to .old, .new takes the export's name, and .old is deleted.
    // Stopping between any two of them leaves one of these sets of folders.
    const struct {
        const char* name;
        QStringList inNotes; // exports whole or in part, by the names they stand under
    } cases[] = {
        {"killed while an update was written", {"Orvella for iPod", written}},
        {"killed while installing on a fresh volume", {written}},
        {"stopped between the two renames", {written, previous}},
        {"stopped before the previous export was deleted", {"Orvella for iPod", previous}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->messages.clear();
        const QString volume = addVolume(QLatin1String(c.name).toString().replace(' ', '_'));
        const QString notes = volume + "/Notes";
        QDir().mkpath(notes + "/Lists");
        // The user's own file and folder stand right beside the leftovers, to show that removal
        // goes by the program's exact names.
        touch(notes + "/mine.txt", "mine");
        for (const QString& name : c.inNotes) {
            QDir().mkpath(notes + '/' + name + "/Browse Chords");
            touch(notes + '/' + name + "/zabout.html", "<title> About Orvella</title>");
            touch(notes + '/' + name + "/Browse Chords/C Chords.html", "<title>C Chords</title>");
        }
        ipod* w = ipod::instance();
        w->availpods->setListIndex(w->availpods->ListCount() - 1);
        const bool exported = c.inNotes.contains("Orvella for iPod");
        // A leftover alone enables Uninstall, although the caption stays at Install because there
        // is no finished export to update.
        EXPECT_EQ(buttons(w), (ButtonState{exported ? "Update" : "Install", true, true}));

        w->unin_Action();
        // One message for the whole removal, even where two folders had to go.
        EXPECT_EQ(services->messages, QStringList({removed}));
        EXPECT_EQ(entries(notes), QStringList({"Lists/", "mine.txt"}));
        EXPECT_EQ(buttons(w), (ButtonState{"Install", true, false}));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A mount point is named by bytes that need not be UTF-8; a folder whose name reads the same once
// such a byte is shown as a replacement character is another folder.
TEST_F(WindowTest, AVolumeMountedAtAPathThatIsNotUtf8GetsTheExport) {
    ASSERT_TRUE(QDir().mkpath(root.path() + "/mnt"));
    const QByteArray mnt = QFile::encodeName(root.path() + "/mnt/");
    const QByteArray player = mnt + "POD\xff";
    // This is what the player's path turns into if it is decoded to text and encoded again. The
    // folder really exists, so an installation that went that way would succeed in the wrong place
    // without an error.
    const QByteArray lookalike = mnt + "POD\xef\xbf\xbd"; // U+FFFD
    ByteNamedFolders made;
    for (const QByteArray& folder : {player, lookalike}) {
        ASSERT_TRUE(made.make(folder));
        ASSERT_EQ(mkdir((folder + "/iPod_Control").constData(), 0755), 0);
    }
    const HeldFolder::Mount on = mountOf(root.path());
    // The line carries the real mount id and device numbers of the disk the test folder is on.
    // With invented ones the opened folder would not count as part of the listed volume, and
    // Install would report the player as gone.
    volumes->volumes = ipodMountTable::parse(
        QByteArray::number(on.id) + " 1 " + QByteArray::number(major(on.device)) + ':' +
        QByteArray::number(minor(on.device)) + " / " + mnt + "POD\\377 rw - vfat /dev/sdz1 rw\n");
    ipod* w = installOnFirst();
    ASSERT_EQ(w->availpods->ListCount(), 1);
    EXPECT_EQ(w->availpods->List(0), QStringLiteral("POD\uFFFD"));
    EXPECT_EQ(services->messages, QStringList({installed}));
    struct stat st {};
    // The plain system call takes the path as bytes, so the check does not pass through the text
    // conversion under test.
    EXPECT_EQ(
        stat((player + "/Notes/Orvella for iPod/Browse Chords/C Chords.html").constData(), &st), 0);
    EXPECT_NE(stat((lookalike + "/Notes").constData(), &st), 0);
    EXPECT_EQ(buttons(w), (ButtonState{"Update", true, true}));
    w->unin_Action();
    EXPECT_EQ(services->messages, QStringList({installed, removed}));
    EXPECT_NE(stat((player + "/Notes/Orvella for iPod").constData(), &st), 0);
}

TEST_F(WindowTest, AFailureMessageIsShownWhole) {
    const QString volume = addVolume(QStringLiteral("A Player With A Rather Long Volume Name"));
    // A file where the folder should be makes the installation fail with a message that contains
    // the long path.
    touch(volume + "/Notes", "not a folder");
    // Puts aside the fixture's recorder, which would only collect the text; the height of the
    // label can be checked only on a real sheet.
    FrameworkServices::install(nullptr); // the real message sheet
    installOnFirst();
    MiniDialogSheet* sheet = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<MiniDialogSheet*>(w); s && s->isVisible())
            sheet = s;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ht->text(), "Installation Failed");
    EXPECT_TRUE(sheet->bt->text().contains(volume + "/Notes"));
    // The label wraps its text, so it must be at least as high as the text needs at the label's
    // width, or the last lines would be cut off.
    EXPECT_GE(sheet->bt->height(), sheet->bt->heightForWidth(sheet->bt->width()));
    sheet->close();
}

TEST_F(WindowTest, RemovalDeletesTheExportButNeverALinksTarget) {
    const QString volume = addVolume(QStringLiteral("POD"));
    const QString elsewhere = root.path() + "/home/music";
    QDir().mkpath(elsewhere + "/album");
    touch(elsewhere + "/album/track.txt", "track");
    touch(elsewhere + "/notes.txt", "notes");
    addProgression(QStringLiteral("Song"), QString(), 100);
    ipod* w = installOnFirst();
    const QString top = exportOf(volume);
    // One link leads to a folder and one to a file. A recursive delete that followed the first
    // would empty the music folder, so links have to be removed as entries of their own.
    ASSERT_TRUE(QFile::link(elsewhere, top + "/My Progressions/planted"));
    ASSERT_TRUE(QFile::link(elsewhere + "/notes.txt", top + "/Browse Chords/planted.html"));
    touch(volume + "/Notes/mine.txt", "mine");

    w->unin_Action();
    EXPECT_EQ(services->messages, QStringList({installed, removed}));
    EXPECT_EQ(entries(volume + "/Notes"), QStringList({"mine.txt"}));
    EXPECT_EQ(entries(elsewhere), QStringList({"album/", "album/track.txt", "notes.txt"}));
    EXPECT_EQ(bytes(elsewhere + "/album/track.txt"), "track");
    EXPECT_EQ(bytes(elsewhere + "/notes.txt"), "notes");
    EXPECT_EQ(buttons(w), (ButtonState{"Install", true, false}));
}

TEST_F(WindowTest, AFileOrLinkInPlaceOfTheExportFolderIsNotRemoved) {
    const QString elsewhere = root.path() + "/home/keep";
    QDir().mkpath(elsewhere);
    touch(elsewhere + "/precious.txt", "precious");
    const struct {
        const char* name;
        bool link;
    } cases[] = {{"FilePod", false}, {"LinkPod", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->messages.clear();
        const QString volume = addVolume(QLatin1String(c.name));
        QDir().mkpath(volume + "/Notes");
        if (c.link)
            ASSERT_TRUE(QFile::link(elsewhere, exportOf(volume)));
        else
            touch(exportOf(volume), "a file");
        ipod* w = ipod::instance();
        w->availpods->setListIndex(w->availpods->ListCount() - 1);
        // The buttons react to anything that stands under the export's name. Whether it is really
        // a folder is found out when Uninstall runs, which then leaves the entry alone and answers
        // that nothing is installed.
        EXPECT_EQ(buttons(w), (ButtonState{"Update", true, true}));
        w->unin_Action();
        EXPECT_EQ(services->messages, QStringList({notInstalled}));
        // The entry must still be there and of the same kind, so it was neither deleted nor
        // replaced by the attempt.
        EXPECT_EQ(exportKind(volume), c.link ? HeldFolder::Kind::Link : HeldFolder::Kind::Other);

        // Installing replaces the entry itself, never what a link points at.
        w->crbutton_Action();
        EXPECT_EQ(services->messages, QStringList({notInstalled, installed}));
        EXPECT_EQ(exportKind(volume), HeldFolder::Kind::Folder);
        EXPECT_EQ(entries(elsewhere), QStringList({"precious.txt"}));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowTest, AFailedRemovalIsReportedAndTheButtonsShowWhatIsLeft) {
    const QString volume = addVolume(QStringLiteral("POD"));
    ipod* w = installOnFirst();
    const QString notes = volume + "/Notes";
    for (const QString& up : {root.path(), root.path() + "/mnt", volume})
        QFile::setPermissions(up, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);
    // Removing an entry takes write permission on the folder that holds it, so with this the
    // export folder itself cannot be taken out of Notes.
    QFile::setPermissions(notes,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        Unprivileged guard;
        if (!guard.works())
            GTEST_SKIP() << "cannot act as an ordinary user here";
        w->unin_Action();
    }
    QFile::setPermissions(notes, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(services->messages.size(), 2);
    // The text is compared up to the export's path, without the closing quotation mark, because
    // the entry that could not be deleted may be the folder or something inside it.
    EXPECT_TRUE(
        services->messages[1].startsWith(removalFailed + "Could not delete “" + exportOf(volume)))
        << services->messages[1].toStdString();
    EXPECT_TRUE(services->messages[1].endsWith(": Permission denied."));
    // The export is still there, so Update and Uninstall stay on offer and the removal can be
    // tried again.
    EXPECT_EQ(buttons(w), (ButtonState{"Update", true, true}));
}

TEST_F(WindowTest, WithoutAChosenVolumeNothingIsWrittenOrReported) {
    addVolume(QStringLiteral("POD"));
    ipod* w = ipod::instance();
    // Called directly, without the button's action that picks the volume from the popup. A row
    // being selected is not enough for anything to be written.
    w->installFiles();
    EXPECT_EQ(services->messages, QStringList());
    EXPECT_EQ(w->types.size(), 37); // the rows are read all the same
}

TEST_F(WindowTest, ReturnPressesTheInstallButton) {
    const QString volume = addVolume(QStringLiteral("POD"));
    ipod* w = ipod::instance();
    // The key goes to the window and not to the button, so this works only while Install is the
    // default button.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(services->messages, QStringList({installed}));
    EXPECT_TRUE(QFileInfo(exportOf(volume) + "/zabout.html").isFile());
}

} // namespace
