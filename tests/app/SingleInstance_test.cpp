#include "ProgramRun.h"
#include "ovSingleInstance.h"
#include <QTemporaryFile>
#include <future>
#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, DocumentListsSurviveTheWireAndJunkGivesNothing) {
    const QStringList paths = {"/a b/c.ovprog", QString::fromUtf8("/m\xc3\xbcsik/\"q\".ovprog"),
                               "/x\ny.ovprog"};
    const QByteArray wire = ovSingleInstance::encode(paths);
    EXPECT_TRUE(wire.endsWith('\n'));
    EXPECT_EQ(wire.count('\n'), 1);
    EXPECT_EQ(ovSingleInstance::decode(wire), paths);
    for (const char* junk : {"", "{}", "[1,2]", "not json", "{\"a\":\"b\"}"})
        EXPECT_TRUE(ovSingleInstance::decode(junk).isEmpty()) << junk;
    EXPECT_EQ(ovSingleInstance::decode("[\"/a\", 3, \"/b\"]"), QStringList({"/a", "/b"}));
}

TEST(SingleInstance, DocumentArgumentsBecomeAbsolutePaths) {
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(documentArguments(
                  {"orvella", "song.ovprog", "-x", "", "/abs/t.ovprog", "file:///u/v%20w.ovprog"}),
              QStringList({cwd + "/song.ovprog", "/abs/t.ovprog", "/u/v w.ovprog"}));
    EXPECT_TRUE(documentArguments({"orvella"}).isEmpty());
}

TEST(SingleInstance, SecondClaimFailsAndForwardsToTheFirst) {
    QTemporaryDir runtime;
    ovSingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    first.listen();
    QList<QStringList> received;
    QObject::connect(&first, &ovSingleInstance::documentsReceived,
                     [&](const QStringList& p) { received << p; });

    ovSingleInstance second(runtime.path());
    EXPECT_FALSE(second.claim());
    // No session bus in this test: the hand-over goes through the socket.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
    const QStringList many(1001, QStringLiteral("/p/x.ovprog"));
    const struct {
        const char* what;
        QStringList paths;
        bool taken;
    } cases[] = {
        {"two documents", {"/p/one.ovprog", "/p/two.ovprog"}, true},
        {"too many documents", many, false},
        {"a path too long", {"/" + QString(5000, 'a')}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        received.clear();
        auto sent = std::async(std::launch::async, [&] {
            ovSingleInstance sender(runtime.path());
            return sender.forward(c.paths, 5000);
        });
        ASSERT_TRUE(waitFor(
            [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(sent.get(), c.taken);
        // Delivered once, after the answer.
        QTest::qWait(100);
        EXPECT_EQ(received, c.taken ? QList<QStringList>{c.paths} : QList<QStringList>{});
    }
}

TEST(SingleInstance, ALockTakenAheadDecidesTheClaimAsOneTakenThere) {
    const struct {
        const char* what;
        bool firstAhead, secondAhead;
    } cases[] = {
        {"the first copy took it ahead", true, false},
        {"the second copy took it ahead", false, true},
        {"both took it ahead", true, true},
    };
    const auto make = [](bool ahead, const QString& folder) {
        return ahead ? std::make_unique<ovSingleInstance>(ovSingleInstance::LockAhead(folder))
                     : std::make_unique<ovSingleInstance>(folder);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        const QString folder = runtime.filePath("made/on/the/way");
        auto first = make(c.firstAhead, folder);
        ASSERT_TRUE(first->claim());
        EXPECT_TRUE(first->holdsLock());
        EXPECT_TRUE(QFileInfo::exists(first->lockPath()));
        auto second = make(c.secondAhead, folder);
        EXPECT_EQ(second->lockPath(), first->lockPath());
        EXPECT_FALSE(second->claim());
        EXPECT_FALSE(second->holdsLock());
        second.reset();
        first.reset();
        EXPECT_TRUE(make(c.secondAhead, folder)->claim()) << "the lock outlived its copy";
    }
    // A lock taken ahead and never claimed is let go.
    QTemporaryDir runtime;
    { ovSingleInstance::LockAhead unclaimed(runtime.path()); }
    ovSingleInstance later(runtime.path());
    EXPECT_TRUE(later.claim());
}

TEST(SingleInstance, ALaunchBeforeTheFirstCopyListensHandsItsDocumentsOverOnceItDoes) {
    QTemporaryDir runtime;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
    ovSingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    QList<QStringList> received;
    QObject::connect(&first, &ovSingleInstance::documentsReceived,
                     [&](const QStringList& p) { received << p; });
    // A socket file left by a copy that died is no answer either.
    { QFile(first.socketPath()).open(QIODevice::WriteOnly); }
    auto sent = std::async(std::launch::async, [&] {
        ovSingleInstance sender(runtime.path());
        return sender.forward({"/p/early.ovprog"}, 5000);
    });
    QTest::qWait(300);
    EXPECT_EQ(sent.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    first.listen();
    ASSERT_TRUE(waitFor(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(sent.get());
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QStringList>{{"/p/early.ovprog"}});
}

TEST(SingleInstance, ForwardWithoutARunningProgramGivesUp) {
    QTemporaryDir runtime;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
    ovSingleInstance lonely(runtime.path());
    EXPECT_FALSE(lonely.forward({"/p/x.ovprog"}, 300));
}

TEST(SingleInstance, ALockLeftByAGoneProcessIsTakenOver) {
    QTemporaryDir runtime;
    {
        ovSingleInstance probe(runtime.path());
        QFile stale(probe.lockPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        // QLockFile's own format: pid, application name, host name.
        stale.write("999999\norvella\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    ovSingleInstance program(runtime.path());
    EXPECT_TRUE(program.claim());
}

TEST(SingleInstance, ARuntimeFolderThatCannotHoldALockDoesNotStopTheProgram) {
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    const QString folder = notAFolder.fileName() + "/runtime";
    ovSingleInstance program(folder);
    EXPECT_TRUE(program.claim());
    EXPECT_FALSE(program.holdsLock());
    ovSingleInstance tookItAhead{ovSingleInstance::LockAhead(folder)};
    EXPECT_TRUE(tookItAhead.claim());
    EXPECT_FALSE(tookItAhead.holdsLock());
}

} // namespace
