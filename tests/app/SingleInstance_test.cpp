#include "ProgramRun.h"
#include "ovSingleInstance.h"
#include <QTemporaryFile>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using HandOver = ovSingleInstance::HandOver;

template <typename T> bool ready(const std::future<T>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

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
        ASSERT_TRUE(waitFor([&] { return ready(sent); }));
        EXPECT_EQ(sent.get(), c.taken ? HandOver::Delivered : HandOver::NotTaken);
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

// A launch while the first copy is still starting waits for it however long its start takes
// (here far longer than a hand-over may take once it is reached), for as long as that copy holds
// the lock: it hands its documents over once the copy listens, runs in its place when the copy
// ends first, and stops when told to.
TEST(SingleInstance, ALaunchBeforeTheFirstCopyListensWaitsForItWhileItHoldsTheLock) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
    enum class Then { Listens, Ends, SenderGivesUp };
    const struct {
        const char* what;
        Then then;
        HandOver outcome;
    } cases[] = {
        {"the first copy listens at last", Then::Listens, HandOver::Delivered},
        {"the first copy ends before it listens", Then::Ends, HandOver::TookOver},
        {"the sender is told to stop waiting", Then::SenderGivesUp, HandOver::NotTaken},
    };
    const int exchangeMs = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        auto first = std::make_unique<ovSingleInstance>(runtime.path());
        ASSERT_TRUE(first->claim());
        QList<QStringList> received;
        QObject::connect(first.get(), &ovSingleInstance::documentsReceived,
                         [&](const QStringList& p) { received << p; });
        // A socket file left by a copy that died is no answer either.
        { QFile(first->socketPath()).open(QIODevice::WriteOnly); }
        std::atomic<bool> stop{false};
        auto sent = std::async(std::launch::async, [&] {
            ovSingleInstance sender(runtime.path());
            const HandOver outcome =
                sender.forward({"/p/early.ovprog"}, exchangeMs, [&] { return stop.load(); });
            return std::make_pair(outcome, sender.holdsLock());
        });
        QTest::qWait(5 * exchangeMs);
        ASSERT_FALSE(ready(sent)) << "the sender stopped waiting while the first copy starts";
        switch (c.then) {
        case Then::Listens:
            first->listen();
            break;
        case Then::Ends:
            first.reset();
            break;
        case Then::SenderGivesUp:
            stop = true;
            break;
        }
        ASSERT_TRUE(waitFor([&] { return ready(sent); }));
        const auto [outcome, senderHoldsLock] = sent.get();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(senderHoldsLock, c.then == Then::Ends);
        if (c.then == Then::Listens) {
            ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
            EXPECT_EQ(received, QList<QStringList>{{"/p/early.ovprog"}});
        }
    }
}

TEST(SingleInstance, AHandOverWithNoCopyHoldingTheLockTakesItOver) {
    QTemporaryDir runtime;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
    ovSingleInstance lonely(runtime.path());
    EXPECT_EQ(lonely.forward({"/p/x.ovprog"}, 300), HandOver::TookOver);
    EXPECT_TRUE(lonely.holdsLock());
    ovSingleInstance later(runtime.path());
    EXPECT_FALSE(later.claim());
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
    EXPECT_EQ(tookItAhead.forward({"/p/x.ovprog"}, 300), HandOver::NotTaken);
}

bool makeSocketFile(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Whatever stands at the lock's place, the program starts, and exactly one copy holds the lock.
// A regular file is used as it is, whatever it holds, and never changed; anything else is set
// aside under a name of its own, never followed, and the lock made anew.
TEST(SingleInstance, WhateverStandsAtTheLocksPlaceOneCopyRunsAndNothingIsFollowed) {
    const struct {
        const char* what;
        std::function<bool(const QString& lock, const QString& users)> make;
        bool setAside;
    } cases[] = {
        {"an empty file",
         [](const QString& p, const QString&) { return QFile(p).open(QIODevice::WriteOnly); },
         false},
        {"a file of garbage",
         [](const QString& p, const QString&) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.write("\x01\xffnot a lock\n\n-7\n") > 0;
         },
         false},
        {"a file naming a live process",
         [](const QString& p, const QString&) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) &&
                    f.write(QByteArray::number(::getpid()) + "\norvella\n" +
                            QSysInfo::machineHostName().toUtf8() + "\n") > 0;
         },
         false},
        {"a hard link to the user's file",
         [](const QString& p, const QString& users) {
             return ::link(qPrintable(users), qPrintable(p)) == 0;
         },
         false},
        {"a folder",
         [](const QString& p, const QString&) {
             return QDir().mkdir(p) && QFile(p + "/inside").open(QIODevice::WriteOnly);
         },
         true},
        {"a link to the user's file",
         [](const QString& p, const QString& users) { return QFile::link(users, p); }, true},
        {"a link to nowhere",
         [](const QString& p, const QString& users) { return QFile::link(users + ".gone", p); },
         true},
        {"a named pipe",
         [](const QString& p, const QString&) { return ::mkfifo(qPrintable(p), 0600) == 0; }, true},
        {"a socket", [](const QString& p, const QString&) { return makeSocketFile(p); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        QTemporaryDir home;
        const QString users = home.filePath("letter.txt");
        {
            QFile f(users);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("dear");
        }
        const QString lockPath = ovSingleInstance(runtime.path()).lockPath();
        ASSERT_TRUE(c.make(lockPath, users));
        QByteArray before;
        if (!c.setAside) {
            QFile f(lockPath);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        // Nothing at that place may keep the claim waiting.
        auto claimed = std::async(std::launch::async, [&] {
            auto program = std::make_unique<ovSingleInstance>(runtime.path());
            program->claim();
            return program;
        });
        ASSERT_TRUE(waitFor([&] { return ready(claimed); })) << "the claim hangs";
        const std::unique_ptr<ovSingleInstance> program = claimed.get();
        EXPECT_TRUE(program->holdsLock());
        ovSingleInstance second(runtime.path());
        EXPECT_FALSE(second.claim());
        EXPECT_FALSE(second.holdsLock());

        struct stat st;
        ASSERT_EQ(::lstat(qPrintable(lockPath), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        const QStringList aside = QDir(runtime.path())
                                      .entryList({"org.orvella.Orvella.lock.bad-*"},
                                                 QDir::AllEntries | QDir::System | QDir::Hidden);
        EXPECT_EQ(aside.size(), c.setAside ? 1 : 0) << aside.join(", ").toStdString();
        if (!c.setAside) {
            QFile f(lockPath);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before) << "the lock file was changed";
        }
        QFile f(users);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "dear");
        EXPECT_FALSE(QFileInfo::exists(users + ".gone"));
    }
}

} // namespace
