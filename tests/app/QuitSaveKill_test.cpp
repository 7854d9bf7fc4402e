// The quit-save cut short: the program is killed at random moments while it writes a large
// preference file, and what is on disk afterwards is always the whole old file or the whole
// new one; whatever temporary the save left is gone after the next start.
#include "ProgramRun.h"
#include "ovProgression.h"
#include "ovProgressionManager.h"
#include "plst_ArrayProperty.h"
#include "plst_PropertyList.h"
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A preference file past its first run holding `count` copies of an example progression, without
// the keys the program adds at start, so that the quit-save writes different contents.
QByteArray prefsWithProgressions(int count) {
    QFile example(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Jazz ii-V-I in Bb.ovprog"));
    if (!example.open(QIODevice::ReadOnly))
        return {};
    const ovProgressionPtr progression = ovProgressionManager::nativeProgression(example.readAll());
    if (!progression)
        return {};
    auto list = std::make_shared<plst_ArrayProperty>();
    for (int i = 0; i < count; ++i)
        list->Append(plst_Node(progression->toDict()));
    plst_PropertyList prefs;
    prefs.Add(QStringLiteral("firstRun"), false);
    prefs.Add(QStringLiteral("progressions"), plst_Node(list));
    return prefs.GetXMLUtf8();
}

// The file's bytes; the date the program stamps into every save reads as one placeholder.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    static const QRegularExpression date(QStringLiteral("<date>[^<]*</date>"));
    return QString::fromUtf8(f.readAll()).replace(date, QStringLiteral("<date/>")).toUtf8();
}

// Whatever a save left beside the file, under any name.
QStringList saveTemporaries(const ProgramFolders& folders) {
    QStringList left =
        QDir(folders.configDir())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeOne(QStringLiteral("org.orvella.Orvella.plist"));
    return left;
}

TEST(QuitSaveKill, TheFileIsAlwaysTheOldOrTheNewContents) {
    if (!QFileInfo::exists(programPath()))
        GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
    const QByteArray old = prefsWithProgressions(1000);
    ASSERT_FALSE(old.isEmpty());

    // One whole quit-save first: the new contents, and about how long the save takes.
    QByteArray fresh;
    qint64 quitMs = 0;
    {
        ProgramFolders folders;
        folders.writePrefs(old);
        ProgramRun run(folders);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(
            waitFor([&] { return QFileInfo::exists(folders.socketFile()) || !run.running(); }));
        QElapsedTimer quit;
        quit.start();
        run.signal(SIGTERM);
        ASSERT_TRUE(run.finishedWith(0));
        quitMs = quit.elapsed();
        fresh = fileBytes(folders.prefsFile());
    }
    ASSERT_NE(fresh, old);
    ASSERT_TRUE(fresh.contains("<key>midiInput</key>"));

    int oldSeen = 0;
    int newSeen = 0;
    int leftovers = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        ProgramFolders folders;
        folders.writePrefs(old);
        ProgramRun run(folders);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(
            waitFor([&] { return QFileInfo::exists(folders.socketFile()) || !run.running(); }));
        run.signal(SIGTERM);
        // Anywhere from before the save starts to after it ends.
        QThread::usleep(QRandomGenerator::global()->bounded(quint32(quitMs * 1200 + 1)));
        run.signal(SIGKILL);
        run.process.waitForFinished(10000);
        const QByteArray onDisk = fileBytes(folders.prefsFile());
        ASSERT_TRUE(onDisk == old || onDisk == fresh)
            << "a file of " << onDisk.size() << " bytes, neither old nor new";
        (onDisk == old ? oldSeen : newSeen)++;
        leftovers += int(saveTemporaries(folders).size());

        // The killed copy's socket is still there; the next one makes its own.
        QFile::remove(folders.socketFile());
        ProgramRun next(folders);
        ASSERT_TRUE(next.started());
        ASSERT_TRUE(
            waitFor([&] { return QFileInfo::exists(folders.socketFile()) || !next.running(); }));
        next.signal(SIGTERM);
        ASSERT_TRUE(next.finishedWith(0));
        EXPECT_EQ(saveTemporaries(folders), QStringList()) << "after the next start";
    }
    std::printf("[          ] killed 100 times: %d old files, %d new files, %d temporaries left "
                "for the next start (a save takes about %lld ms)\n",
                oldSeen, newSeen, leftovers, static_cast<long long>(quitMs));
}

} // namespace
