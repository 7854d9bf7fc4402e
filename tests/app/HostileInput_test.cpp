// The whole program against hostile local input: pipes, devices, folders, huge and deeply nested
// files in place of the preference file and handed over as documents by every way a document
// arrives. Each gets a message or the documented fallback, the program keeps answering, and the
// user's other data stays as it was.
#include "EndlessHttpServer.h"
#include "LoopbackHttpServer.h"
#include "OwnSessionBus.h"
#include "ProgramRun.h"
#include "TestCertificate.h"
#include "VirtualDisplay.h"
#include "ipodMountTable.h"
#include "ipodVolumes.h"
#include "ovScriptingInterface.h"
#include "ovSingleInstance.h"
#include "plst_PropertyList.h"
#include "support/ByteNamedFolders.h"
#include "support/LinkPlanter.h"
#include "support/SilentFuse.h"
#include "support/TestMount.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char innerMarker[] = "ORVELLA_INSIDE_HOSTILE_BUS";

TEST(HostileInput, RunsUnderItsOwnSessionBus) {
    runInnerTestsUnderOwnSessionBus(innerMarker, "HostileInner.*", 170000);
}

// What can stand at a path; each maker puts it at the path given.
struct Hostile {
    const char* what;
    std::function<bool(const QString&)> make;
};

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray deeplyNested() {
    const int depth = 200000;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key>" +
           QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) +
           "</dict></plist>\n";
}

const Hostile hostiles[] = {
    {"named pipe", [](const QString& p) { return ::mkfifo(qPrintable(p), 0600) == 0; }},
    {"link to a pipe",
     [](const QString& p) {
         return ::mkfifo(qPrintable(p + ".fifo"), 0600) == 0 && QFile::link(p + ".fifo", p);
     }},
    {"endless device", [](const QString& p) { return QFile::link("/dev/zero", p); }},
    {"terminal device", [](const QString& p) { return QFile::link("/dev/tty", p); }},
    {"folder", [](const QString& p) { return QDir().mkdir(p); }},
    {"huge file",
     [](const QString& p) {
         QFile f(p);
         return f.open(QIODevice::WriteOnly) && f.resize(qint64(300) << 20);
     }},
    {"deeply nested file", [](const QString& p) { return writeBytes(p, deeplyNested()); }},
};

class HostileInner : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(innerMarker))
            GTEST_SKIP() << "runs only under the session bus the outer test starts";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    void start(const QStringList& arguments = {}) { start(folders, arguments); }
    void start(const ProgramFolders& in, const QStringList& arguments) {
        stderrSoFar.clear();
        program.setProcessEnvironment(in.environment(true));
        program.start(programPath(), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        ASSERT_TRUE(waitFor([&] {
            return bus->isServiceRegistered(ovScripting::serviceName).value() ||
                   program.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(program.state(), QProcess::Running) << errors().toStdString();
    }
    // Everything the program wrote to stderr so far.
    QString errors() {
        stderrSoFar += QString::fromUtf8(program.readAllStandardError());
        return stderrSoFar;
    }
    // Waits for a line on stderr holding every one of the texts.
    bool told(const QStringList& texts) {
        return waitFor([&] {
            errors();
            for (QStringView line : QStringView(stderrSoFar).split(u'\n')) {
                bool all = true;
                for (const QString& t : texts)
                    all = all && line.contains(t);
                if (all)
                    return true;
            }
            return false;
        });
    }
    // The program answers a scripting call (while a message box is open, the chord it names may
    // have nowhere to show: only the answer counts).
    static bool answers() {
        QDBusMessage m =
            QDBusMessage::createMethodCall(ovScripting::serviceName, ovScripting::objectPath,
                                           ovScripting::interfaceName, QStringLiteral("ShowChord"));
        m << QStringLiteral("C") << QStringLiteral("Major");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    void quit() { EXPECT_TRUE(quitsOnSigterm(program)) << errors().toStdString(); }

    ProgramFolders folders;
    QProcess program;
    QString stderrSoFar;
};

TEST_F(HostileInner, SomethingOtherThanAPreferenceFileGivesAMessageOrTheFallback) {
    for (const Hostile& h : hostiles) {
        SCOPED_TRACE(h.what);
        ProgramFolders own;
        ASSERT_TRUE(h.make(own.prefsFile()));
        start(own, {});
        if (QLatin1String(h.what) == QLatin1String("deeply nested file")) {
            // Read, with the containers beyond the depth limit passed over.
            EXPECT_FALSE(errors().contains("could not read the preferences file"));
        } else {
            EXPECT_TRUE(told({"could not read the preferences file"})) << errors().toStdString();
            const QStringList aside =
                QDir(own.configDir())
                    .entryList({"*.unreadable-*"}, QDir::AllEntries | QDir::System);
            EXPECT_EQ(aside.size(), 1);
        }
        EXPECT_TRUE(answers());
        quit();
        EXPECT_TRUE(QFileInfo(own.prefsFile()).isFile());
    }
}

TEST_F(HostileInner, HostileDocumentsByEveryWayInAreRefusedAndTheProgramKeepsAnswering) {
    // The user's settings and one stored progression, which no refused document may touch.
    QFile example(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Jazz ii-V-I in Bb.ovprog"));
    ASSERT_TRUE(example.copy(folders.filePath("jazz.ovprog")));
    start({folders.filePath("jazz.ovprog")});
    ASSERT_TRUE(waitFor([&] { return folders.prefsText().contains("Jazz ii-V-I in Bb"); }));
    const QByteArray prefsBefore = folders.prefsText().toUtf8();

    // By a second launch (over the bus), a bus call of its own and the hand-over socket.
    const struct {
        const char* way;
        std::function<bool(const QString&)> send;
    } ways[] = {
        {"second launch",
         [&](const QString& path) {
             ProgramRun second(folders, {path}, true);
             return second.finishedWith(0);
         }},
        {"bus call",
         [](const QString& path) {
             QDBusMessage m = QDBusMessage::createMethodCall(
                 ovScripting::serviceName, ovScripting::objectPath, ovScripting::interfaceName,
                 QStringLiteral("OpenDocuments"));
             m << QStringList{path};
             return QDBusConnection::sessionBus().call(m, QDBus::Block, 5000).type() ==
                    QDBusMessage::ReplyMessage;
         }},
        {"socket",
         [&](const QString& path) {
             QLocalSocket socket;
             socket.connectToServer(folders.socketFile());
             if (!socket.waitForConnected(5000))
                 return false;
             socket.write(ovSingleInstance::encode({path}));
             while (!socket.canReadLine() && socket.waitForReadyRead(5000))
                 ;
             return socket.readLine().startsWith("ok");
         }},
    };
    int n = 0;
    qint64 slowest = 0;
    for (const auto& way : ways) {
        for (const Hostile& h : hostiles) {
            SCOPED_TRACE(std::string(way.way) + ", " + h.what);
            const QString name = QStringLiteral("hostile-%1.ovprog").arg(++n);
            const QString path = folders.filePath(name);
            ASSERT_TRUE(h.make(path));
            QElapsedTimer sent;
            sent.start();
            ASSERT_TRUE(way.send(path));
            EXPECT_TRUE(told({name, "could not be"})) << errors().toStdString();
            slowest = std::max(slowest, sent.elapsed());
            EXPECT_TRUE(answers());
        }
    }
    EXPECT_EQ(folders.prefsText().toUtf8(), prefsBefore);
    std::printf("[          ] slowest hand-over to its message: %lld ms\n",
                static_cast<long long>(slowest));
    quit();
    EXPECT_EQ(folders.prefsText().count("<string>Jazz ii-V-I in Bb</string>"), 1);
}

TEST_F(HostileInner, AHostileDocumentOnTheFirstCommandLineDoesNotHoldUpTheStart) {
    for (const Hostile& h : hostiles) {
        SCOPED_TRACE(h.what);
        ProgramFolders own;
        const QString path = own.filePath(QStringLiteral("at-start.ovprog"));
        ASSERT_TRUE(h.make(path));
        start(own, {path});
        EXPECT_TRUE(told({"at-start.ovprog", "could not be"})) << errors().toStdString();
        EXPECT_TRUE(answers());
        quit();
    }
}

// The note-page export of the running program, driven on a virtual display as a user drives it,
// onto a folder that a mount namespace of the program's own makes a mounted volume; the machine's
// own player volumes are covered there, so the window lists the test's volume alone. Links and
// mount points on the way lead to a folder of the user's off the volume, which stays as it was;
// a full volume, a tree deeper than the program's descriptors, an ejected volume and a mount path
// that is not UTF-8 each get the answer a user expects.
class HostileVolume : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(programPath()))
            GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
        for (const char* tool : {"Xvfb", "xdotool", "unshare", "nsenter"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        if (QProcess::execute(QStringLiteral("unshare"),
                              {"--mount", "--propagation", "private", "true"}) != 0)
            GTEST_SKIP() << "no mount namespace can be made here";
        ASSERT_TRUE(display.isValid()) << "Xvfb did not start";
        volume = folders.filePath(QStringLiteral("media/PODVOL"));
        ASSERT_TRUE(QDir().mkpath(volume + "/iPod_Control"));
        outside = folders.filePath(QStringLiteral("home/anna"));
        ASSERT_TRUE(QDir().mkpath(outside + "/Orvella for iPod/Browse Chords"));
        ASSERT_TRUE(writeBytes(outside + "/Orvella for iPod/mine.txt", "the user's own"));
        ASSERT_TRUE(writeBytes(outside + "/letter.txt", "dear"));
        before = outsideNow();
        folders.writePrefs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                           "<dict><key>firstRun</key><false/><key>autoupdate</key><false/>"
                           "</dict></plist>\n");
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Starts the program in a mount namespace of its own, where setup (a shell command, given
    // the volume's path in VOLUME) mounts the volume, and opens the export window from the chord
    // browser's tools menu. Any other player volume the machine has mounted is covered there by
    // an empty file system, so that the window lists the test's volume alone.
    // beforeProgram, when given, runs once the machine's player volumes are known, before the
    // program starts; whether it succeeded.
    void start(const QString& setup = QStringLiteral("mount --bind \"$VOLUME\" \"$VOLUME\""),
               const std::function<bool()>& beforeProgram = {}) {
        QStringList others;
        for (const ipodVolume& v : ipodVolumes::players(ipodMountTable())) {
            const QString path = QFile::decodeName(v.path);
            if (volume.startsWith(path + '/') || path == QLatin1String("/"))
                GTEST_SKIP() << "the machine's player volume " << path.toStdString()
                             << " holds the test's folders and cannot be covered";
            if (QFile::encodeName(path) != v.path)
                GTEST_SKIP() << "the machine's player volume " << v.path.toStdString()
                             << " has a path that is not UTF-8 and cannot be covered from here";
            others << path;
        }
        if (beforeProgram) {
            ASSERT_TRUE(beforeProgram());
        }
        QProcessEnvironment environment = display.environment(folders);
        environment.insert(QStringLiteral("VOLUME"), volume);
        environment.insert(QStringLiteral("PROGRAM"), programPath());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral("unshare"),
                      QStringList{"--mount", "--propagation", "private", "sh", "-c",
                                  "set -e; " + setup +
                                      "; for m do mount -t tmpfs -o size=4k,mode=0555 hidden "
                                      "\"$m\"; done; exec \"$PROGRAM\"",
                                  "sh"} +
                          others);
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return !display.visibleWindows("Chord Browser").isEmpty(); }))
            << "no chord browser";
        const VirtualDisplay::WindowBox browser = display.visibleWindows("Chord Browser").value(0);
        ASSERT_TRUE(display.answerTheSoundMessage()) << "no message that there is no sound";
        for (int attempt = 0; attempt < 5 && !exportWindowShown(); ++attempt) {
            dismissMessages();
            display.clickInContent(browser, 166, 57, 153); // the tools menu button
            display.xdotool({"key", "Down", "Down", "Down", "Return"});
            waitFor([&] { return exportWindowShown(); }, 3000);
        }
        ASSERT_TRUE(exportWindowShown()) << "no export window";
        window = display.visibleWindows("Orvella for iPod").value(0);
    }

    // Starts the program on a memory file system mounted at the volume, a player, and installs
    // onto it. The sheets of an installation and of the answer for no export are kept as they
    // look, the latter got with the export removed behind the window's back; then the export is
    // installed again, so both buttons are on.
    void startOnAPlayer(QByteArray& installed, QByteArray& notInstalled) {
        ASSERT_NO_FATAL_FAILURE(start("mount -t tmpfs -o size=1m orvella-test \"$VOLUME\"; "
                                      "mkdir \"$VOLUME/iPod_Control\""));
        install();
        installed = messageShown();
        ASSERT_FALSE(installed.isEmpty()) << "no message after installing";
        ASSERT_TRUE(answered());
        ASSERT_TRUE(inProgram({"rm", "-r", volume + "/Notes"}));
        uninstall();
        notInstalled = messageShown();
        ASSERT_FALSE(notInstalled.isEmpty()) << "no message after uninstalling";
        ASSERT_TRUE(answered());
        install();
        ASSERT_TRUE(answered()) << "no message after installing";
    }

    // Runs a command in the running program's mount namespace; whether it succeeded.
    bool inProgram(const QStringList& command) const {
        return QProcess::execute(
                   QStringLiteral("nsenter"),
                   QStringList{QStringLiteral("--mount=/proc/%1/ns/mnt").arg(program.processId())} +
                       command) == 0;
    }
    // Mounts source at the path at, in the running program's mount namespace alone.
    bool mountInProgram(const QString& source, const QString& at) const {
        return inProgram({"mount", "--bind", source, at});
    }
    // The path as the running program sees it, in its mount namespace.
    QString seenByProgram(const QString& path) const {
        return QStringLiteral("/proc/%1/root").arg(program.processId()) + path;
    }

    // What the user's folder off the volume holds.
    std::string outsideNow() const { return treeOf(outside); }
    static std::string treeOf(const QString& folder) {
        return LinkPlanter::snapshot(folder).join(" | ").toStdString();
    }
    bool exportWindowShown() const { return !display.visibleWindows("Orvella for iPod").isEmpty(); }
    void install() const { display.clickInContent(window, 190, 195, 149); }
    void uninstall() const { display.clickInContent(window, 190, 80, 149); }

    // What the message sheet an action shows says, as its headline and text look; empty when
    // no sheet came.
    QByteArray messageShown() const {
        if (!waitFor([&] { return !display.visibleWindows("Message").isEmpty(); }, 20000))
            return {};
        return display.pixels(display.visibleWindows("Message").value(0), 20, 14, 294, 99);
    }
    // Waits for the message sheet an action shows and presses its OK button, again if a press
    // came before the sheet took input.
    bool answered() {
        if (!waitFor([&] { return !display.visibleWindows("Message").isEmpty(); }, 20000))
            return false;
        return waitFor(
            [&] {
                dismissMessages();
                return waitFor([&] { return display.visibleWindows("Message").isEmpty(); }, 500);
            },
            20000);
    }
    void dismissMessages() { display.dismissMessages(); }

    void quit() { EXPECT_TRUE(quitsOnSigterm(program)); }

    ProgramFolders folders;
    VirtualDisplay display;
    QProcess program;
    VirtualDisplay::WindowBox window;
    QString volume;
    QString outside;
    std::string before;
};

TEST_F(HostileVolume, ALinkAtNotesTakesNothingOffTheVolume) {
    ASSERT_TRUE(QFile::link(outside, volume + "/Notes"));
    ASSERT_NO_FATAL_FAILURE(start());
    // Uninstall first: there is nothing of the export on the volume to remove.
    uninstall();
    install();
    ASSERT_TRUE(answered()) << "no message after installing";
    EXPECT_EQ(outsideNow(), before);
    QStringList onVolume = QDir(volume).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    onVolume.sort();
    EXPECT_EQ(onVolume.join(", "), "Notes, iPod_Control");
    EXPECT_TRUE(QFileInfo(volume + "/Notes").isSymLink());
    quit();
}

TEST_F(HostileVolume, ALinkPlantedWhileInstallingNeverTakesThePagesOffTheVolume) {
    ASSERT_TRUE(QDir().mkpath(volume + "/Notes"));
    const QString top = volume + "/Notes/Orvella for iPod";
    ASSERT_NO_FATAL_FAILURE(start());
    int runs = 0;
    {
        // The pages are written beside the export folder and take its place once whole.
        const QString written = volume + "/Notes/.Orvella for iPod.new";
        const LinkPlanter planter({written + "/Browse Chords", written + "/My Progressions",
                                   top + "/Browse Chords", top + "/My Progressions"},
                                  outside + "/Orvella for iPod");
        QElapsedTimer running;
        running.start();
        for (; runs < 5 || running.elapsed() < 4000; ++runs) {
            SCOPED_TRACE(runs);
            install();
            ASSERT_TRUE(answered()) << "no message after installing";
            ASSERT_EQ(outsideNow(), before);
        }
        std::printf("[          ] %d installations, %ld links planted\n", runs, planter.planted());
    }
    // Undisturbed, the next installation is whole.
    install();
    ASSERT_TRUE(answered());
    EXPECT_EQ(QDir(top + "/Browse Chords").entryList(QDir::Files).size(), 12);
    EXPECT_EQ(outsideNow(), before);
    quit();
}

// Folders of the user's mounted on the way to the export and inside it are never entered.
TEST_F(HostileVolume, AMountPointOnTheWayIsNeverEntered) {
    ASSERT_TRUE(writeBytes(outside + "/Orvella for iPod/Browse Chords/C Chords.html", "mine"));
    before = outsideNow();
    ASSERT_NO_FATAL_FAILURE(start());
    install();
    ASSERT_TRUE(answered());
    const QString top = volume + "/Notes/Orvella for iPod";
    ASSERT_EQ(QDir(top + "/Browse Chords").entryList(QDir::Files).size(), 12);

    ASSERT_TRUE(
        mountInProgram(outside + "/Orvella for iPod/Browse Chords", top + "/Browse Chords"));
    uninstall();
    ASSERT_TRUE(answered()) << "no message after uninstalling";
    EXPECT_EQ(outsideNow(), before);
    install();
    ASSERT_TRUE(answered()) << "no message after updating";
    EXPECT_EQ(outsideNow(), before);

    ASSERT_TRUE(mountInProgram(outside, volume + "/Notes"));
    install();
    ASSERT_TRUE(answered()) << "no message after installing";
    uninstall();
    EXPECT_EQ(outsideNow(), before);
    quit();
}

// A volume too small for the export is left as it was.
TEST_F(HostileVolume, AVolumeThatFillsUpIsLeftAsItWas) {
    ASSERT_NO_FATAL_FAILURE(start("mount -t tmpfs -o size=96k orvella-test \"$VOLUME\"; "
                                  "mkdir \"$VOLUME/iPod_Control\""));
    install();
    ASSERT_TRUE(answered()) << "no message after installing";
    const QStringList onVolume =
        QDir(seenByProgram(volume))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(onVolume.join(", "), "iPod_Control");
    quit();
}

// A tree far deeper than the descriptors the program may hold is removed with the export.
TEST_F(HostileVolume, ATreeDeeperThanTheDescriptorLimitIsRemoved) {
    const QString top = volume + "/Notes/Orvella for iPod";
    ASSERT_TRUE(QDir().mkpath(top));
    QByteArray bottom = QFile::encodeName(top);
    {
        int fd = ::open(bottom.constData(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; fd >= 0 && i < 3000; ++i) {
            const int next =
                mkdirat(fd, "deep", 0755) == 0 ? openat(fd, "deep", O_RDONLY | O_DIRECTORY) : -1;
            ::close(fd);
            fd = next;
        }
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_NO_FATAL_FAILURE(start("ulimit -n 256; mount --bind \"$VOLUME\" \"$VOLUME\""));
    uninstall();
    ASSERT_TRUE(answered()) << "no message after uninstalling";
    EXPECT_FALSE(QFileInfo::exists(top));
    EXPECT_TRUE(QFileInfo(volume + "/Notes").isDir());
    quit();
}

// Uninstall on a volume ejected since the window listed it gives the answer for a volume without
// the export.
TEST_F(HostileVolume, AVolumeGoneSinceTheWindowListedItHasNothingToUninstall) {
    QByteArray installed, notInstalled;
    ASSERT_NO_FATAL_FAILURE(startOnAPlayer(installed, notInstalled));

    // Ejected as the desktop ejects: unmounted, and the folder it was mounted at removed.
    ASSERT_TRUE(inProgram({"umount", volume}));
    ASSERT_TRUE(QDir(volume).removeRecursively());
    uninstall();
    EXPECT_TRUE(messageShown() == notInstalled) << "the message is not the one for no export";
    ASSERT_TRUE(answered());
    quit();
}

// A player unmounted while the window is open (as an eject does) leaves the folder it was mounted
// at, on the machine's own disk: Uninstall removes nothing there and answers as for a volume
// without the export, and Install writes nothing there and says something else than success.
TEST_F(HostileVolume, AnEjectedPlayersFolderIsNeverWrittenToOrEmptied) {
    // Under the mount point, on the machine's disk: an export as one written there once.
    ASSERT_TRUE(QDir().mkpath(volume + "/Notes/Orvella for iPod"));
    ASSERT_TRUE(writeBytes(volume + "/Notes/Orvella for iPod/zabout.html", "the disk's own"));
    const std::string onDisk = treeOf(volume);
    QByteArray installed, notInstalled;
    ASSERT_NO_FATAL_FAILURE(startOnAPlayer(installed, notInstalled));

    ASSERT_TRUE(inProgram({"umount", volume}));
    uninstall();
    EXPECT_TRUE(messageShown() == notInstalled) << "the message is not the one for no export";
    ASSERT_TRUE(answered());
    EXPECT_EQ(treeOf(volume), onDisk);
    install();
    const QByteArray shown = messageShown();
    EXPECT_FALSE(shown.isEmpty()) << "no message after installing";
    EXPECT_FALSE(shown == installed) << "the installation onto the bare folder says it succeeded";
    ASSERT_TRUE(answered());
    EXPECT_EQ(treeOf(volume), onDisk);
    quit();
}

// An installation cut off (killed) leaves its working folders on the volume: Uninstall removes
// them, with the export or alone.
TEST_F(HostileVolume, UninstallRemovesWhatAnInterruptedInstallationLeft) {
    const QString notes = volume + "/Notes";
    const auto leaveBehind = [&](const QStringList& names) {
        for (const QString& name : names) {
            const QString folder = notes + '/' + name;
            if (!QDir().mkpath(folder + "/Browse Chords") ||
                !writeBytes(folder + "/Browse Chords/C Chords.html", "<title>C Chords</title>"))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QDir().mkpath(notes));
    ASSERT_TRUE(writeBytes(notes + "/mine.txt", "mine"));
    // Stopped between its two renames: the previous export aside, the new one beside it.
    ASSERT_TRUE(leaveBehind({".Orvella for iPod.new", ".Orvella for iPod.old"}));
    ASSERT_NO_FATAL_FAILURE(start());
    const auto inNotes = [&] {
        return QDir(notes)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .join(", ")
            .toStdString();
    };
    uninstall();
    ASSERT_TRUE(answered()) << "no message after uninstalling";
    EXPECT_EQ(inNotes(), "mine.txt");

    // Killed while an update was written.
    install();
    ASSERT_TRUE(answered()) << "no message after installing";
    ASSERT_TRUE(leaveBehind({".Orvella for iPod.new"}));
    uninstall();
    ASSERT_TRUE(answered()) << "no message after uninstalling";
    EXPECT_EQ(inNotes(), "mine.txt");
    quit();
}

// The window lists the test's volume alone, whatever player volumes the machine has mounted:
// here one mounted before the program starts, which the window would list first.
TEST_F(HostileVolume, APlayerVolumeOfTheMachineIsNeverListed) {
    if (!TestMount::available())
        GTEST_SKIP() << "the test cannot have a mount namespace of its own";
    const QString machines = folders.filePath(QStringLiteral("media/MACHINES"));
    ASSERT_TRUE(QDir().mkpath(machines));
    const TestMount mounted = TestMount::memory(machines, 1 << 20);
    ASSERT_TRUE(mounted.mounted());
    ASSERT_TRUE(QDir().mkpath(machines + "/iPod_Control"));
    ASSERT_NO_FATAL_FAILURE(start());
    install();
    ASSERT_TRUE(answered()) << "no message after installing";
    EXPECT_EQ(QDir(volume + "/Notes/Orvella for iPod/Browse Chords").entryList(QDir::Files).size(),
              12);
    EXPECT_EQ(QDir(machines).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", "),
              "iPod_Control");
    quit();
}

// A volume mounted at a path that is not UTF-8 gets the export, and a folder whose name reads the
// same once shown gets nothing.
TEST_F(HostileVolume, AVolumeMountedAtAPathThatIsNotUtf8GetsTheExport) {
    const QByteArray player = QFile::encodeName(volume) + "\xff";
    const QByteArray lookalike = QFile::encodeName(volume) + "\xef\xbf\xbd";
    ByteNamedFolders made;
    for (const QByteArray& folder : {player, lookalike}) {
        ASSERT_TRUE(made.make(folder));
        ASSERT_EQ(::mkdir((folder + "/iPod_Control").constData(), 0755), 0);
    }
    ASSERT_NO_FATAL_FAILURE(start("VOLUME=\"$VOLUME$(printf '\\377')\"; "
                                  "mount --bind \"$VOLUME\" \"$VOLUME\""));
    install();
    ASSERT_TRUE(answered()) << "no message after installing";
    struct stat st {};
    EXPECT_EQ(
        ::stat((player + "/Notes/Orvella for iPod/Browse Chords/C Chords.html").constData(), &st),
        0);
    EXPECT_NE(::stat((lookalike + "/Notes").constData(), &st), 0);
    quit();
}

// A mount whose server never answers, in the program's mount table beside the player: a local
// FUSE file system, which the program looks into in vain, and a network one, which it never
// touches. The window lists the player, Install writes the export, and the program ends on SIGTERM
// while its look into the local one is still stuck.
struct DeadMount {
    const char* type;
    bool network;
};

void PrintTo(const DeadMount& m, std::ostream* os) {
    *os << m.type;
}

class HostileVolumeBesideADeadMount : public HostileVolume,
                                      public ::testing::WithParamInterface<DeadMount> {};

TEST_P(HostileVolumeBesideADeadMount, ThePlayerIsListedAndInstalledAndTheProgramEnds) {
    if (!TestMount::available())
        GTEST_SKIP() << "the test cannot have a mount namespace of its own";
    const QString at = folders.filePath(QStringLiteral("media/DEAD"));
    ASSERT_TRUE(QDir().mkpath(at));
    std::unique_ptr<SilentFuse> dead;
    int untouched = -1;
    // Mounted after the test's own look at the machine's volumes, so that the program alone
    // meets it; the watchdog only keeps a run gone wrong from outliving the test's time limit.
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("mount --bind \"$VOLUME\" \"$VOLUME\""), [&] {
        dead = SilentFuse::mount(at, GetParam().type, std::chrono::seconds(150));
        untouched = dead ? dead->waiting() : -1;
        return untouched >= 0;
    }));
    install();
    ASSERT_TRUE(answered()) << "no message after installing";
    EXPECT_EQ(QDir(volume + "/Notes/Orvella for iPod/Browse Chords").entryList(QDir::Files).size(),
              12);
    if (GetParam().network) {
        EXPECT_EQ(dead->waiting(), untouched) << "the network mount was looked into";
    } else {
        ASSERT_TRUE(waitFor([&] { return dead->waiting() == untouched + 1; }, 20000))
            << "the program's look into the local mount is not waiting on it";
    }
    quit();
}

INSTANTIATE_TEST_SUITE_P(Types, HostileVolumeBesideADeadMount,
                         ::testing::Values(DeadMount{"fuse.hung", false},
                                           DeadMount{"fuse.sshfs", true}),
                         [](const ::testing::TestParamInfo<DeadMount>& info) {
                             return std::string(info.param.network ? "network" : "local");
                         });

// ---------------------------------------------------------------------------------------------
// Hostile answers, left-over files and oversized imports: an endless update answer, copies of
// an interrupted save beside the preference file, and ChordPro texts past the import's limits.

// A preference file past the first run, so that the chord browser opens (and checks for updates).
QByteArray prefsPastFirstRun() {
    plst_PropertyList prefs;
    prefs.Add(QStringLiteral("firstRun"), false);
    return prefs.GetXMLUtf8();
}

// Lets the held server send its endless answer and measures what the program's peak memory grew
// by meanwhile: the 1 MiB body cap and a little (the read-ahead, the body's own growth, the event
// loop), however much the server sends.
void expectEndlessAnswerCostsLittle(EndlessHttpServer& server, qint64 pid, const char* what) {
    QTest::qWait(500);
    ASSERT_TRUE(resetPeakMemory(pid));
    const qint64 before = peakMemoryBytes(pid);
    server.release();
    ASSERT_TRUE(waitFor([&] { return server.done(); }, 60000));
    const qint64 growth = peakMemoryBytes(pid) - before;
    EXPECT_TRUE(server.clientLeft());
    EXPECT_LT(server.bytesSent(), 32 << 20);
    EXPECT_LT(growth, (6 << 20) + EndlessHttpServer::kAllocatorSlack)
        << "peak memory grew by " << growth / 1024 << " KiB";
    std::printf("[          ] against %s the peak memory grew by %lld KiB\n", what,
                static_cast<long long>(growth / 1024));
}

TEST_F(HostileInner, AnEndlessUpdateAnswerCostsTheProgramNoMoreThanItsBodyCap) {
    EndlessHttpServer server(true);
    ProgramFolders own;
    own.writePrefs(prefsPastFirstRun());
    qputenv("ORVELLA_UPDATE_URL", server.url().toUtf8());
    start(own, {});
    qunsetenv("ORVELLA_UPDATE_URL");
    ASSERT_TRUE(waitFor([&] { return server.requested(); }));
    // What the start itself still allocates is not the check's.
    ASSERT_TRUE(answers());
    expectEndlessAnswerCostsLittle(server, program.processId(), "an endless update answer");
    EXPECT_TRUE(answers());
    quit();
}

// Release notes no line breaker finds a break point in, at every start while the server sends
// them: the program shows its update reminder and goes on answering every call, and ends on
// SIGTERM.
TEST_F(HostileInner, ReleaseNotesWithoutBreakPointsLeaveTheProgramAnswering) {
    const struct {
        const char* what;
        QByteArray notes;
    } cases[] = {
        {"a million letters without a space", QByteArray(1000000, 'x')},
        {"one letter under 450,000 combining accents",
         "a" + QByteArray("\xcc\x81").repeated(450000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.response = LoopbackHttpServer::http(200, versionDocument("99.0", c.notes));
        ProgramFolders own;
        own.writePrefs(prefsPastFirstRun());
        qputenv("ORVELLA_UPDATE_URL", server.url().toUtf8());
        start(own, {});
        qunsetenv("ORVELLA_UPDATE_URL");
        ASSERT_TRUE(waitFor([&] { return server.delivered == 1; }));
        // The notes reach the reminder within moments of arriving; every call meanwhile and
        // after is answered.
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < 2000) {
            ASSERT_TRUE(answers());
            QTest::qWait(100);
        }
        quit();
    }
}

// What interrupted saves leave where the preference file lives, among the user's own copies of
// it under every name they might choose; the program removes its own temporaries alone, and only
// when no other copy runs.
struct SaveLeftovers {
    QStringList temporaries;
    QStringList usersCopies;
};

SaveLeftovers plantSaveLeftovers(const QString& folder, const QString& prefsFile,
                                 const QString& outside) {
    const QString prefs = QStringLiteral("org.orvella.Orvella.plist");
    const QString ours = QStringLiteral(".org.orvella.Orvella.plist.saving-");
    SaveLeftovers planted;
    planted.temporaries = {ours + "AbCdEf", ours + "xYzz9Q"};
    planted.usersCopies = {prefs + ".backup", prefs + ".Backup", prefs + ".before",
                           prefs + ".oldest", prefs + ".AbCdEf", QStringLiteral("my notes.txt")};
    QDir dir(folder);
    for (const QString& name : planted.temporaries)
        writeBytes(dir.filePath(name), QByteArray(4 << 20, 'x'));
    for (const QString& name : planted.usersCopies)
        writeBytes(dir.filePath(name), name.toUtf8());
    // The user's hard link to the file, and a link under the save's own prefix.
    ::link(qPrintable(prefsFile), qPrintable(dir.filePath(prefs + ".xYzzyQ")));
    QFile::link(outside, dir.filePath(ours + "LinkEd"));
    return planted;
}

QStringList entriesOf(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                               QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

TEST_F(HostileInner, InterruptedSavesLeaveNothingOnceNoOtherCopyRunsAndTheUsersCopiesStay) {
    const struct {
        const char* layout;
        bool throughLink;
    } layouts[] = {{"the file in the config folder", false},
                   {"the file a link into the user's dotfiles", true}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.layout);
        ProgramFolders own;
        const QString dotfiles = own.filePath("dotfiles");
        ASSERT_TRUE(QDir().mkpath(dotfiles));
        const QString file = l.throughLink ? dotfiles + "/orvella.plist" : own.prefsFile();
        ASSERT_TRUE(writeBytes(file, prefsPastFirstRun()));
        if (l.throughLink) {
            ASSERT_TRUE(QFile::link(file, own.prefsFile()));
        }
        const QString outside = own.filePath("the user's file");
        ASSERT_TRUE(writeBytes(outside, "kept"));
        start(own, {});
        const QString where = QFileInfo(file).absolutePath();
        const SaveLeftovers planted = plantSaveLeftovers(where, file, outside);
        const QStringList before = entriesOf(where);
        // A second launch hands over to the running copy, which may be saving right now.
        {
            ProgramRun second(own, {}, true);
            EXPECT_TRUE(second.finishedWith(0));
        }
        EXPECT_EQ(entriesOf(where), before);
        EXPECT_TRUE(answers());
        quit();

        start(own, {});
        QStringList left = before;
        for (const QString& t : planted.temporaries)
            left.removeOne(t);
        EXPECT_EQ(entriesOf(where), left);
        for (const QString& name : planted.usersCopies) {
            QFile copy(QDir(where).filePath(name));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(copy.readAll(), name.toUtf8());
        }
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(QFileInfo(own.prefsFile()).isSymLink(), l.throughLink);
        EXPECT_TRUE(QFileInfo(where + "/.org.orvella.Orvella.plist.saving-LinkEd").isSymLink());
        QFile kept(outside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "kept");
        EXPECT_TRUE(answers());
        quit();
        EXPECT_EQ(QFileInfo(own.prefsFile()).isSymLink(), l.throughLink);
    }
}

QString lockFileOf(const ProgramFolders& in) {
    return QDir(in.runtimeDir()).filePath(QStringLiteral("org.orvella.Orvella.lock"));
}

// Whatever stands at the single-instance lock's place, the program starts, sets anything but a
// file aside with a line in the debug log, and later launches hand their documents to it.
TEST_F(HostileInner, ABadSingleInstanceLockNeitherBlocksNorHangsTheStart) {
    const struct {
        const char* what;
        std::function<bool(const QString& lock, const QString& users)> make;
        bool setAside;
    } cases[] = {
        {"an empty file", [](const QString& p, const QString&) { return writeBytes(p, ""); },
         false},
        {"a file of garbage",
         [](const QString& p, const QString&) { return writeBytes(p, "\x01\xff garbage\n-1\n"); },
         false},
        {"a folder", [](const QString& p, const QString&) { return QDir().mkdir(p); }, true},
        {"a link to the user's file",
         [](const QString& p, const QString& users) { return QFile::link(users, p); }, true},
        {"a link to nowhere",
         [](const QString& p, const QString& users) { return QFile::link(users + ".gone", p); },
         true},
        {"a named pipe",
         [](const QString& p, const QString&) { return ::mkfifo(qPrintable(p), 0600) == 0; }, true},
    };
    qputenv("QT_LOGGING_RULES", "orvella.debug=true");
    QFile example(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Jazz ii-V-I in Bb.ovprog"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolders own;
        own.writePrefs(prefsPastFirstRun());
        const QString users = own.filePath("letter.txt");
        ASSERT_TRUE(writeBytes(users, "dear"));
        ASSERT_TRUE(c.make(lockFileOf(own), users));
        ASSERT_NO_FATAL_FAILURE(start(own, {}));
        if (c.setAside) {
            EXPECT_TRUE(told({"single-instance lock", "was set aside"})) << errors().toStdString();
        }
        EXPECT_EQ(QDir(own.runtimeDir())
                      .entryList({"org.orvella.Orvella.lock.bad-*"},
                                 QDir::AllEntries | QDir::System | QDir::Hidden)
                      .size(),
                  c.setAside ? 1 : 0);
        EXPECT_TRUE(answers());
        ASSERT_TRUE(example.copy(own.filePath("jazz.ovprog")));
        {
            ProgramRun second(own, {own.filePath("jazz.ovprog")}, true);
            EXPECT_TRUE(second.finishedWith(0)) << "the second launch did not hand over";
        }
        EXPECT_TRUE(waitFor([&] { return own.prefsText().contains("Jazz ii-V-I in Bb"); }));
        quit();
        QFile letter(users);
        ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
        EXPECT_EQ(letter.readAll(), "dear");
        EXPECT_FALSE(QFileInfo::exists(users + ".gone"));
    }
    qunsetenv("QT_LOGGING_RULES");
}

// True while some process holds the lock on the file (false when there is none yet).
bool lockHeld(const QString& path) {
    const int fd = ::open(qPrintable(path), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// A launch while the first copy is held before its first window (stopped the moment it holds
// the lock, far longer than a hand-over may take) waits for it: its document opens in the first
// copy once that goes on, or in the launch itself when the first copy dies before it listens.
TEST_F(HostileInner, ALaunchDuringASlowStartHandsItsDocumentOverWhenTheFirstCopyGoesOn) {
    enum class Then { Continues, Dies };
    const struct {
        const char* what;
        Then then;
    } cases[] = {{"the first copy goes on", Then::Continues},
                 {"the first copy dies before it listens", Then::Dies}};
    QFile example(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Jazz ii-V-I in Bb.ovprog"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolders own;
        own.writePrefs(prefsPastFirstRun());
        ASSERT_TRUE(example.copy(own.filePath("jazz.ovprog")));
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        // Stopped the moment it holds the lock, long before it can listen; should the stop come
        // late all the same, the round is made again.
        bool heldBeforeListening = false;
        for (int round = 0; round < 5 && !heldBeforeListening; ++round) {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(5000);
            }
            program.setProcessEnvironment(own.environment(true));
            program.start(programPath(), {});
            ASSERT_TRUE(program.waitForStarted(10000));
            while (!lockHeld(lockFileOf(own)) && program.state() == QProcess::Running)
                ::usleep(200);
            ::kill(pid_t(program.processId()), SIGSTOP);
            heldBeforeListening = !QFileInfo::exists(own.socketFile()) &&
                                  !bus->isServiceRegistered(ovScripting::serviceName).value();
        }
        ASSERT_TRUE(heldBeforeListening)
            << "the first copy could not be stopped before it listened";

        ProgramRun second(own, {own.filePath("jazz.ovprog")}, true);
        ASSERT_TRUE(second.started());
        EXPECT_FALSE(waitFor([&] { return !second.running(); }, 7000))
            << "the second launch gave up while the first copy was starting";
        if (c.then == Then::Continues) {
            ::kill(pid_t(program.processId()), SIGCONT);
            EXPECT_TRUE(second.finishedWith(0));
            EXPECT_TRUE(waitFor([&] { return own.prefsText().contains("Jazz ii-V-I in Bb"); }));
            EXPECT_TRUE(answers());
            quit();
        } else {
            program.kill();
            program.waitForFinished(5000);
            EXPECT_TRUE(waitFor([&] { return own.prefsText().contains("Jazz ii-V-I in Bb"); }));
            EXPECT_TRUE(second.running()) << "the second launch runs in the first one's place";
            EXPECT_TRUE(waitFor(
                [&] { return bus->isServiceRegistered(ovScripting::serviceName).value(); }));
            EXPECT_TRUE(answers());
            second.signal(SIGTERM);
            EXPECT_TRUE(second.finishedWith(0));
        }
        EXPECT_EQ(own.prefsText().count("<string>Jazz ii-V-I in Bb</string>"), 1);
    }
}

TEST_F(HostileInner, OversizedChordProTextsAreCutOrRefusedAndTheProgramKeepsAnswering) {
    const QByteArray emoji = QString::fromUcs4(U"\U0001F600", 1).toUtf8();
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList told;
    } imports[] = {
        {"emoji-title.chopro",
         "{title:" + emoji.repeated(2000000) + "}\n[C]la [G]li\n",
         {"emoji-title.chopro", "its title was longer than"}},
        {"long-subtitle.chopro",
         "{title:Song}\n{subtitle:" + QByteArray(8 << 20, 'w') + "}\n[Am]la\n",
         {"long-subtitle.chopro", "its subtitle was longer than"}},
        {"too-many-chords.chopro",
         QByteArray("[C]").repeated(50001),
         {"too-many-chords.chopro", "could not be imported"}},
    };
    ProgramFolders own;
    own.writePrefs(prefsPastFirstRun());
    start(own, {});
    for (const auto& i : imports) {
        SCOPED_TRACE(i.name);
        const QString path = own.filePath(QString::fromUtf8(i.name));
        ASSERT_TRUE(writeBytes(path, i.bytes));
        QDBusMessage m = QDBusMessage::createMethodCall(
            ovScripting::serviceName, ovScripting::objectPath, ovScripting::interfaceName,
            QStringLiteral("OpenDocuments"));
        m << QStringList{path};
        ASSERT_EQ(QDBusConnection::sessionBus().call(m, QDBus::Block, 5000).type(),
                  QDBusMessage::ReplyMessage);
        EXPECT_TRUE(told(i.told)) << errors().toStdString();
        EXPECT_TRUE(answers());
    }
    quit();
    // Two progressions with their texts cut to the limit: the file holds nothing of megabytes.
    EXPECT_LT(own.prefsText().toUtf8().size(), 1 << 20);
    EXPECT_EQ(own.prefsText().count(QString::fromUtf8(emoji)), 1000);
    EXPECT_TRUE(own.prefsText().contains(QString(1000, u'w')));
    EXPECT_FALSE(own.prefsText().contains(QString(1001, u'w')));
}

TEST_F(HostileInner, AFloodOfPlayChordCallsKeepsTheProgramAnsweringAndLeavesNothingBehind) {
    // Ten thousand PlayChord calls a second for 5 s, sent without waiting for answers, with a
    // scripting call of our own every half second. Each is answered while the flood goes on,
    // and once the flood ends nothing of it is left for the program to work through: it answers
    // at once and is all but idle. The longest note length the preferences offer keeps the
    // most chords waiting for their end.
    ProgramFolders own;
    plst_PropertyList prefs;
    prefs.Add(QStringLiteral("firstRun"), false);
    prefs.Add(QStringLiteral("noteLength"), 4000);
    own.writePrefs(prefs.GetXMLUtf8());
    start(own, {});
    ASSERT_TRUE(answers());
    const auto cpuMs = [pid = program.processId()] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1.0;
        const QByteArray line = stat.readAll();
        // The fields after the command name, which ends with the last ')': utime and stime
        // are the 12th and 13th of them.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return f.size() > 12
                   ? (f[11].toDouble() + f[12].toDouble()) * 1000.0 / double(::sysconf(_SC_CLK_TCK))
                   : -1.0;
    };
    const auto timedAnswer = [] {
        QElapsedTimer t;
        t.start();
        return answers() ? t.elapsed() : qint64(-1);
    };

    QDBusConnection flood =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("flood"));
    ASSERT_TRUE(flood.isConnected());
    // send() asks for no reply, so the program sends none.
    const QDBusMessage play =
        QDBusMessage::createMethodCall(ovScripting::serviceName, ovScripting::objectPath,
                                       ovScripting::interfaceName, QStringLiteral("PlayChord"));
    constexpr qint64 floodMs = 5000, perMs = 10;
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0, slowest = 0, nextCall = 500;
    while (clock.elapsed() < floodMs) {
        for (const qint64 due = clock.elapsed() * perMs; sent < due; ++sent)
            ASSERT_TRUE(flood.send(play));
        if (clock.elapsed() >= nextCall) {
            const qint64 ms = timedAnswer();
            ASSERT_GE(ms, 0) << "no answer during the flood, " << sent << " calls in";
            slowest = std::max(slowest, ms);
            nextCall = clock.elapsed() + 500;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const qint64 after = timedAnswer();
    const double cpuBefore = cpuMs();
    QTest::qWait(3000);
    const double idleCpu = cpuMs() - cpuBefore;
    QDBusConnection::disconnectFromBus(QStringLiteral("flood"));
    std::printf("[          ] %lld PlayChord calls in %lld ms: slowest answer %lld ms, the first "
                "after the flood %lld ms, then %.0f ms of CPU in 3 s\n",
                static_cast<long long>(sent), static_cast<long long>(floodMs),
                static_cast<long long>(slowest), static_cast<long long>(after), idleCpu);
    // Bounds far above what an answering program needs on a loaded machine (tens of ms), far
    // below seconds of backlog.
    EXPECT_LT(slowest, 2000);
    EXPECT_GE(after, 0);
    EXPECT_LT(after, 2000);
    EXPECT_GE(idleCpu, 0.0);
    EXPECT_LT(idleCpu, 500.0) << "still working through the flood";
    quit();
}

// The update address from the environment names a pipe: the check refuses it without opening it,
// says so in the debug log, and the program answers and ends on SIGTERM.
TEST_F(HostileInner, AnUpdateAddressNamingAPipeIsRefusedAndNeverOpened) {
    ProgramFolders own;
    own.writePrefs(prefsPastFirstRun());
    const QString pipe = own.filePath(QStringLiteral("orvella.plist"));
    ASSERT_EQ(::mkfifo(qPrintable(pipe), 0600), 0);
    qputenv("ORVELLA_UPDATE_URL", QUrl::fromLocalFile(pipe).toString().toUtf8());
    qputenv("QT_LOGGING_RULES", "orvella.debug=true");
    start(own, {});
    qunsetenv("ORVELLA_UPDATE_URL");
    qunsetenv("QT_LOGGING_RULES");
    EXPECT_TRUE(told({"update check", "is refused"})) << errors().toStdString();
    EXPECT_TRUE(answers());
    // An open for writing that does not wait succeeds only while the pipe has a reader.
    const int fd = ::open(qPrintable(pipe), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_LT(fd, 0) << "the program opened the pipe";
    if (fd >= 0)
        ::close(fd);
    quit();
}

// An https server that answers with header lines that never end: the program's memory grows by
// what it does for an endless body over http, not by what the server sends. The program trusts
// the server's certificate as one of the system's authorities, in a mount namespace of its own.
TEST_F(HostileInner, EndlessUpdateHeaderLinesOverHttpsCostTheProgramLittle) {
    if (QProcess::execute(QStringLiteral("unshare"),
                          {"--mount", "--propagation", "private", "true"}) != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    EndlessHttpServer server(true, EndlessHttpServer::Endless::Headers,
                             EndlessHttpServer::Scheme::Https);
    ProgramFolders own;
    own.writePrefs(prefsPastFirstRun());
    const QString authorities = own.filePath(QStringLiteral("authorities"));
    ASSERT_TRUE(QDir().mkpath(authorities));
    ASSERT_TRUE(writeBytes(authorities + "/" + testCertificateFileName, testCertificate));
    qputenv("ORVELLA_UPDATE_URL", server.url().toUtf8());
    program.setProcessEnvironment(own.environment(true));
    qunsetenv("ORVELLA_UPDATE_URL");
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "sh", "-c",
                                              "mount --bind \"$1\" /etc/ssl/certs && exec \"$0\"",
                                              programPath(), authorities});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return server.requested() || server.done(); }, 30000))
        << "no request over https";
    ASSERT_FALSE(server.done()) << "the handshake failed";
    ASSERT_TRUE(waitFor([] { return answers(); }));
    expectEndlessAnswerCostsLittle(server, program.processId(), "endless header lines over https");
    EXPECT_TRUE(answers());
    quit();
}

// Check now in the Updates pane with no network at all (a network namespace of the program's
// own): an error message over the window, and no date of a check that never was.
TEST(HostileNetwork, CheckNowWithoutANetworkSaysItFailedAndStoresNoCheck) {
    if (!QFileInfo::exists(programPath()))
        GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
    for (const char* tool : {"Xvfb", "xdotool", "unshare"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    if (QProcess::execute(QStringLiteral("unshare"), {"--net", "true"}) != 0)
        GTEST_SKIP() << "no network namespace can be made here";
    VirtualDisplay display;
    ASSERT_TRUE(display.isValid()) << "Xvfb did not start";
    ProgramFolders own;
    own.writePrefs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>firstRun</key><false/><key>autoupdate</key><false/></dict></plist>\n");
    QProcess program;
    program.setProcessEnvironment(display.environment(own));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral("unshare"), {"--net", programPath()});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto end = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    ASSERT_TRUE(waitFor([&] { return !display.visibleWindows("Chord Browser").isEmpty(); }));
    ASSERT_TRUE(display.answerTheSoundMessage()) << "no message that there is no sound";
    const auto click = [&](const VirtualDisplay::WindowBox& w, int x, int y) {
        display.xdotool(
            {"mousemove", QString::number(w.x + x), QString::number(w.y + y), "click", "1"});
    };
    const auto open = [&](const QString& title, const std::function<void()>& action) {
        for (int attempt = 0; attempt < 5 && display.visibleWindows(title).isEmpty(); ++attempt) {
            display.dismissMessages();
            action();
            waitFor([&] { return !display.visibleWindows(title).isEmpty(); }, 3000);
        }
        return !display.visibleWindows(title).isEmpty();
    };
    ASSERT_TRUE(open("^Preferences$", [&] {
        const VirtualDisplay::WindowBox browser = display.visibleWindows("Chord Browser").value(0);
        display.xdotool({"windowfocus", "--sync", browser.id, "key", "ctrl+comma"});
    })) << "no preferences window";
    // The Updates pane from the toolbar (the window takes the pane's name), then Check now.
    ASSERT_TRUE(open("^Updates$", [&] {
        click(display.visibleWindows("^Preferences$").value(0), 304, 52);
    })) << "no Updates pane";
    ASSERT_TRUE(open("^Orvella$", [&] {
        click(display.visibleWindows("^Updates$").value(0), 94, 154);
    })) << "Check now showed nothing";
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString stored = own.prefsText();
    ASSERT_TRUE(stored.contains("midiInput")) << "the preferences were not saved at quit";
    EXPECT_FALSE(stored.contains("lastUpdateCheck")) << stored.toStdString();
}

} // namespace
