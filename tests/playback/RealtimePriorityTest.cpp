// Raising the render thread through the real-time service, against a stand-in for the service
// on a private bus: the order of the calls, what it grants, and the fallbacks.
#include "RealtimePriority.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Answers as the service does, and remembers what it was asked.
class FakeRealtimeKit : public QDBusVirtualObject {
public:
    qint32 maxPriority = 20;
    qint64 maxTimeUs = 200000;
    qint32 minNice = -15;
    // A refusal only replaces the reply with an AccessDenied error: what was asked is recorded
    // first, so a refused request still shows in the fields below.
    bool refuseRealtime = false;
    bool refuseNice = false;

    // Written by both the real-time and the nice request, so it holds the thread of whichever came
    // last.
    quint64 askedTid = 0;
    quint32 askedPriority = 0;
    qint32 askedNice = 0;
    // RLIMIT_RTTIME as it stood when real-time was asked for.
    rlim_t limitWhenAsked = RLIM_INFINITY;

    QString introspect(const QString&) const override { return {}; }

    // Sends its own reply and returns true for the three calls it knows; false leaves the answer
    // to Qt, which sends the caller an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QVariantList args = message.arguments();
        const QString member = message.member();
        QDBusMessage reply = message.createReply();
        // The arguments are an interface and a property name; only the name is looked at.
        if (member == QLatin1String("Get") && args.size() == 2) {
            const QString name = args[1].toString();
            QVariant value;
            if (name == QLatin1String("MaxRealtimePriority"))
                value = maxPriority;
            else if (name == QLatin1String("RTTimeUSecMax"))
                value = QVariant::fromValue(maxTimeUs);
            else if (name == QLatin1String("MinNiceLevel"))
                value = minNice;
            // A property read answers with a D-Bus variant, so the number is wrapped; sent bare,
            // the reply would have an integer's signature instead.
            reply << QVariant::fromValue(QDBusVariant(value));
        } else if (member == QLatin1String("MakeThreadRealtime") && args.size() == 2) {
            askedTid = args[0].toULongLong();
            askedPriority = args[1].toUInt();
            rlimit limit{};
            getrlimit(RLIMIT_RTTIME, &limit);
            limitWhenAsked = limit.rlim_max;
            if (refuseRealtime)
                reply = message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                    QStringLiteral("not allowed"));
        } else if (member == QLatin1String("MakeThreadHighPriority") && args.size() == 2) {
            askedTid = args[0].toULongLong();
            askedNice = args[1].toInt();
            if (refuseNice)
                reply = message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                    QStringLiteral("not allowed either"));
        } else {
            // A known method with the wrong number of arguments ends here too.
            return false;
        }
        connection.send(reply);
        return true;
    }
};

// A bus of the test's own, with or without the stand-in on it.
class RealtimePriorityTest : public ::testing::Test {
protected:
    void SetUp() override {
        getrlimit(RLIMIT_RTTIME, &mySavedLimit);
        myDaemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        // The printed address is also the sign that the bus is up, so its arrival is waited for
        // before the line is read. Without a daemon the tests are skipped, not failed.
        if (!myDaemon.waitForStarted(5000) || !myDaemon.waitForReadyRead(5000))
            GTEST_SKIP() << "dbus-daemon did not start";
        myAddress = QString::fromUtf8(myDaemon.readLine().trimmed());
    }
    void TearDown() override {
        // Qt keeps connections by name, and connecting again under a name in use returns the old
        // one; dropping it here lets the next test reach its own new bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-rtkit"));
        myDaemon.kill();
        myDaemon.waitForFinished(5000);
        setrlimit(RLIMIT_RTTIME, &mySavedLimit);
    }

    // False when the name cannot be claimed or the object cannot be registered; the object is
    // tried only once the name is held.
    bool publish() {
        QDBusConnection bus =
            QDBusConnection::connectToBus(myAddress, QStringLiteral("fake-rtkit"));
        return bus.registerService(QStringLiteral("org.freedesktop.RealtimeKit1")) &&
               bus.registerVirtualObject(QStringLiteral("/org/freedesktop/RealtimeKit1"), &myKit);
    }

    // Raises on another thread while this one answers as the service.
    QString raise(pid_t tid) {
        RealtimePriority::Options options;
        options.direct = false;
        options.busAddress = myAddress;
        // The lambda borrows the thread id and the options from this frame, which is sound because
        // the result is collected before returning.
        std::future<QString> result =
            std::async(std::launch::async, [&] { return RealtimePriority::raise(tid, options); });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (result.wait_for(5ms) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents();
        return result.get();
    }

    QProcess myDaemon;
    QString myAddress;
    FakeRealtimeKit myKit;
    rlimit mySavedLimit{};
};

// Priority 5 is wanted but capped by the service: with a maximum of 3 it becomes 3, and with 0 the
// nice level is tried at once. Nice -11 is wanted but raised to the service's minimum, so -5 gives
// -5. When both are refused, both error texts appear in the result, real-time first.
TEST_F(RealtimePriorityTest, AsksTheServiceForRealtimeThenForANiceLevel) {
    struct Case {
        qint32 maxPriority;
        qint32 minNice;
        bool refuseRealtime, refuseNice;
        const char* expected;
    } cases[] = {
        {20, -15, false, false, "real-time 5 through RealtimeKit"},
        {3, -15, false, false, "real-time 3 through RealtimeKit"}, // no more than it allows
        {20, -15, true, false, "nice -11 through RealtimeKit"},
        {20, -5, true, false, "nice -5 through RealtimeKit"},   // no nicer than it allows
        {0, -15, false, false, "nice -11 through RealtimeKit"}, // it grants no real-time
        {20, -15, true, true, "normal: RealtimeKit: not allowed; RealtimeKit: not allowed either"},
    };
    ASSERT_TRUE(publish());
    const pid_t tid = gettid();
    for (const Case& c : cases) {
        myKit.maxPriority = c.maxPriority;
        myKit.minNice = c.minNice;
        myKit.refuseRealtime = c.refuseRealtime;
        myKit.refuseNice = c.refuseNice;
        // Cleared so that a thread id left from the previous case cannot satisfy the check below.
        myKit.askedTid = 0;
        EXPECT_EQ(raise(tid), QString::fromLatin1(c.expected)) << c.expected;
        EXPECT_EQ(myKit.askedTid, quint64(tid)) << c.expected;
    }
}

TEST_F(RealtimePriorityTest, LimitsRealtimeTimeBeforeAsking) {
    ASSERT_TRUE(publish());
    // Below the default of 200000, so the check on the limit shows that the service's own answer
    // was followed.
    myKit.maxTimeUs = 50000;
    EXPECT_EQ(raise(gettid()), QStringLiteral("real-time 5 through RealtimeKit"));
    EXPECT_EQ(myKit.askedPriority, 5u);
    // The service refuses a process that could hog the processor for longer than it allows.
    EXPECT_LE(myKit.limitWhenAsked, rlim_t(50000));
}

TEST_F(RealtimePriorityTest, WithoutTheServiceStaysNormal) {
    const QString granted = raise(gettid()); // a bus, but nothing answers as the service
    EXPECT_TRUE(granted.startsWith(QStringLiteral("normal: RealtimeKit: ")))
        << granted.toStdString();
}

TEST(RealtimePriority, WithoutABusStaysNormal) {
    RealtimePriority::Options options;
    options.direct = false;
    options.busAddress = QStringLiteral("unix:path=/nonexistent/orvella-test-bus");
    const QString granted = RealtimePriority::raise(gettid(), options);
    EXPECT_TRUE(granted.startsWith(QStringLiteral("normal: no system bus")))
        << granted.toStdString();
}

} // namespace
