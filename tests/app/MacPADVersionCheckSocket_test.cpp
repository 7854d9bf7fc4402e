/*
 * Runs MacPADVersionCheckSocket through its text helpers, then through whole checks against test
 * servers. A check gives a server its response, attaches a spy to Finished, calls CheckVersion and
 * runs the event loop until the signal brings a code as its first argument. Code 0 stands for the
 * same version, 5 for a newer one, 1 for a refused argument, 2 for a failed or capped exchange, 3
 * and 4 for an unusable page. The default TLS configuration is shared by the whole process, so the
 * tests that change it put it back.
 */
#include "EndlessHttpServer.h"
#include "LoopbackHttpServer.h"
#include "MacPADVersionCheckSocket.h"
#include "TestCertificate.h"
#include "platform/Log.h"
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The comparison is strict, so equal versions give false in both directions, as "1.0" and "1.00"
// do. Digit runs compare as numbers: 1.10 beats 1.9 because 10 > 9, though "10" sorts before "9"
// as text. A letter run after the number ranks below the bare number, so 1.0b2 is older than 1.0,
// while 1.0.1 is newer than both. The fourteen-digit row does not fit in 32 bits and must still
// beat 2.
TEST(VersionCompare, FollowsTheNumberLetterAndPeriodRules) {
    struct Case {
        const char* newVersion;
        const char* current;
        bool newer;
    } cases[] = {
        {"1.2.0", "1.2.0", false}, {"1.0.1", "1.0", true},    {"1.0.0", "1.0", true},
        {"1.0b2", "1.0", false},   {"1.0-rc1", "1.0", false}, {"1.0", "1.0b2", true},
        {"1.0.1", "1.0b2", true},  {"1.0b3", "1.0b2", true},  {"1.0b5", "1.0.1", false},
        {"10", "2", true},         {"1.10", "1.9", true},     {"1.9", "1.10", false},
        {"1.0", "1.00", false},    {"1.00", "1.0", false},    {" 1.0", "1.0", false},
        {"1.0b1", "1.0a1", true},  {"", "1.0", false},        {"99999999999999", "2", true},
        {"1..0", "1.0", false},
    };
    for (const auto& c : cases) {
        const QString n = QString::fromLatin1(c.newVersion).toLower();
        const QString cur = QString::fromLatin1(c.current).toLower();
        EXPECT_EQ(MacPADVersionCheckSocket::compareVersion(n, cur), c.newer)
            << c.newVersion << " against " << c.current;
    }
}

// A period is never merged with its neighbour, so "1..2" keeps two of them. An empty version gives
// a list with one empty string, not an empty list. Entities are decoded once: "&amp;lt;" becomes
// "&lt;" and must not go on to become "<".
TEST(VersionCompare, SplitsIntoDigitRunsLetterRunsAndSinglePeriods) {
    EXPECT_EQ(MacPADVersionCheckSocket::splitVersion("1.10b2"),
              (QStringList{"1", ".", "10", "b", "2"}));
    EXPECT_EQ(MacPADVersionCheckSocket::splitVersion("1..2"), (QStringList{"1", ".", ".", "2"}));
    EXPECT_EQ(MacPADVersionCheckSocket::splitVersion(""), (QStringList{""}));
    EXPECT_EQ(MacPADVersionCheckSocket::translateEntities("a &amp;lt; b &lt;&gt;&quot;"),
              "a &lt; b <>\"");
}

// One server behaviour and the code it must lead to. Status and body go into the prepared
// response, which the Hang and CloseAtOnce modes never send, so those rows leave them at 0 and
// empty.
struct Exchange {
    const char* name;
    LoopbackHttpServer::Mode mode;
    int status;
    QByteArray body;
    int expectedCode;
};

TEST(VersionCheck, EveryResultCodeComesFromARealExchangeExactlyOnce) {
    // The 4000 characters of notes take this document past the 2000-byte cap set below. Its
    // version 9.9 would otherwise give 5, so a result of 2 shows that the cap decided.
    const QByteArray big = versionDocument("9.9", QByteArray(4000, 'x'));
    const Exchange cases[] = {
        {"same version", LoopbackHttpServer::Answer, 200, versionDocument("1.0.0", "notes"), 0},
        {"newer version", LoopbackHttpServer::Answer, 200,
         versionDocument("2.0B1", "Fixes &amp; more &lt;3"), 5},
        {"not found", LoopbackHttpServer::Answer, 404, versionDocument("2.0"), 3},
        {"server error without xml", LoopbackHttpServer::Answer, 500, "<html>oops</html>", 3},
        {"no xml declaration", LoopbackHttpServer::Answer, 200, "<plist><key>productVersion</key>",
         3},
        {"no version key", LoopbackHttpServer::Answer, 200, "<?xml version=\"1.0\"?><plist/>", 4},
        {"version not closed", LoopbackHttpServer::Answer, 200,
         "<?xml?><key>productVersion</key><string>2.0", 4},
        {"oversized body", LoopbackHttpServer::Answer, 200, big, 2},
        {"hanging server", LoopbackHttpServer::Hang, 0, {}, 2},
        {"closed before any page", LoopbackHttpServer::CloseAtOnce, 0, {}, 2},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server;
        server.mode = c.mode;
        server.response = LoopbackHttpServer::http(c.status, c.body);
        MacPADVersionCheckSocket socket;
        // Ends the hanging row after 400 ms, well inside the 3000 ms that the spy waits.
        socket.setTimeoutMs(400);
        socket.setMaxBodyBytes(2000);
        // The spy has to exist before CheckVersion runs, and wait() sees just the signals that
        // arrive while it is waiting. An answer sent from inside CheckVersion would therefore fail
        // this test by letting the wait run out.
        QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
        socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
        ASSERT_TRUE(finished.wait(3000)) << c.name;
        QTest::qWait(150); // any late second answer would show up here
        ASSERT_EQ(finished.size(), 1) << c.name;
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.expectedCode) << c.name;
    }
}

// The version is stored in lower case, 2.0B1 as 2.0b1. The notes lose one level of escaping, so
// "&amp;lt;3" reads "&lt;3".
TEST(VersionCheck, ReadsLowerCaseVersionAndDecodedNotes) {
    LoopbackHttpServer server;
    server.response =
        LoopbackHttpServer::http(200, versionDocument("2.0B1", "Fixes &amp; more &amp;lt;3"));
    MacPADVersionCheckSocket socket;
    QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
    socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 5);
    EXPECT_EQ(socket.NewVersion(), "2.0b1");
    EXPECT_EQ(socket.ReleaseNotes(), "Fixes & more &lt;3");
    EXPECT_TRUE(server.request.startsWith("GET /update/orvella.plist HTTP/1.1"));
}

TEST(VersionCheck, MissingNotesAreEmptyAndEmptyArgumentsAnswerAtOnce) {
    LoopbackHttpServer server;
    // Without a second argument the notes are null, and the document leaves out the
    // productReleaseNotes key altogether.
    server.response = LoopbackHttpServer::http(200, versionDocument("1.5"));
    MacPADVersionCheckSocket socket;
    QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
    socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
    ASSERT_TRUE(finished.wait(3000));
    // A null and an empty QString compare equal, so this accepts either.
    EXPECT_EQ(socket.ReleaseNotes(), QString());

    // Drops the first answer, so that the sizes and indexes below count the two refused calls
    // alone.
    finished.clear();
    socket.CheckVersion(QString(), QStringLiteral("1.0.0"));
    // No event loop runs between the call and this line, so the signal must have been emitted
    // inside CheckVersion. Waiting for it here would miss it.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    socket.CheckVersion(server.url(), QString());
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished.at(1).at(0).toInt(), 1);
}

// A redirect's own body is judged like a normal page: 301 with the same version gives 0 and 302
// with 3.0 gives 5, whereas a 404 carrying a version gives 3 in the test above.
TEST(VersionCheck, RedirectsAreNotFollowedAndTheirBodyIsSearched) {
    struct Case {
        int status;
        QByteArray body;
        int expectedCode;
    } cases[] = {
        {301, versionDocument("1.0.0"), 0},
        {302, versionDocument("3.0"), 5},
        {307, "<html>moved</html>", 3},
        {308, "<?xml version=\"1.0\"?><plist/>", 4},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer elsewhere;
        // Following the 302 would also give 5, since 9.9 is newer too. The code alone cannot tell
        // the two apart, which is why the test also looks at what this server received.
        elsewhere.response = LoopbackHttpServer::http(200, versionDocument("9.9"));
        LoopbackHttpServer server;
        QByteArray response = LoopbackHttpServer::http(c.status, c.body);
        // Puts the Location header directly after the status line. In "HTTP/1.1 301 X" the line
        // break is at index 14, so the header goes in at 16. The body is untouched and
        // Content-Length stays right.
        response.insert(response.indexOf("\r\n") + 2,
                        "Location: " + elsewhere.url().toUtf8() + "\r\n");
        server.response = response;
        MacPADVersionCheckSocket socket;
        QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
        socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
        ASSERT_TRUE(finished.wait(3000)) << c.status;
        QTest::qWait(150); // a followed redirect would reach the other server by now
        ASSERT_EQ(finished.size(), 1) << c.status;
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.expectedCode) << c.status;
        EXPECT_TRUE(elsewhere.request.isEmpty()) << c.status;
    }
}

TEST(VersionCheck, RefusedConnectionGivesCodeTwo) {
    quint16 port;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of this block,
        // which leaves a port number that was valid a moment ago and now has no listener, so that
        // connecting is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    MacPADVersionCheckSocket socket;
    QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
    socket.CheckVersion(QStringLiteral("http://127.0.0.1:%1/x").arg(port), "1.0.0");
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
}

TEST(VersionCheck, HeaderLinesThatNeverEndMeetTheirOwnDeadline) {
    LoopbackHttpServer server;
    server.mode = LoopbackHttpServer::DripHeaders;
    MacPADVersionCheckSocket socket;
    // Ten minutes is far beyond the one-minute wait below, so the general timeout cannot be what
    // ends this check. The 300 ms header deadline must, after about fifteen lines at one per 20
    // ms.
    socket.setTimeoutMs(600000);
    socket.setHeaderTimeoutMs(300);
    QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
    socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
    // A few header lines a second stay far below the size cap: only the deadline ends this.
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
}

// Only https, or plain http to the loopback address, is asked; anything else is refused at once
// with a line in the debug log, and nothing at that address is opened.
TEST(VersionCheck, AnAddressThatIsNotHttpsIsRefusedWithoutBeingOpened) {
    QTemporaryDir dir;
    // A named pipe shows whether a file address was opened, because the open for reading can be
    // noticed from the other end without any data passing.
    const QString fifo = dir.filePath(QStringLiteral("answer"));
    ASSERT_EQ(::mkfifo(qPrintable(fifo), 0600), 0);
    LoopbackHttpServer server;
    server.response = LoopbackHttpServer::http(200, versionDocument("2.0"));
    const QString port = QString::number(server.server.serverPort());
    struct Case {
        QString url;
        int code; // -1: asked, and the server's answer (5) arrives later
    };
    // The host 127.0.0.1.example.org begins like the loopback address but is another name, so
    // matching by prefix would wrongly accept it. The ftp row uses the live server's port, so its
    // refusal rests on the scheme and not on a dead port.
    const Case cases[] = {
        {QUrl::fromLocalFile(fifo).toString(), 1},
        {QStringLiteral("file:///etc/hostname"), 1},
        {QStringLiteral("ftp://127.0.0.1:%1/update/orvella.plist").arg(port), 1},
        {QStringLiteral("http://updates.orvella.org/update/orvella.plist"), 1},
        {QStringLiteral("http://127.0.0.1.example.org:%1/x").arg(port), 1},
        {QStringLiteral("data:text/xml,<plist/>"), 1},
        {QStringLiteral("https:///no/host"), 1},
        {QStringLiteral("not an address at all"), 1},
        {QStringLiteral("http://127.0.0.1:%1/update/orvella.plist").arg(port), -1},
        {QStringLiteral("http://localhost:%1/update/orvella.plist").arg(port), -1},
    };
    // A reader's open of the pipe would let this open for writing succeed.
    std::atomic<bool> stop{false}, pipeOpened{false};
    std::thread writer([&] {
        while (!stop) {
            // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it open
            // for reading. Without the flag the call would block, and the thread could not notice
            // stop.
            const int fd = ::open(qPrintable(fifo), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                pipeOpened = true;
                ::close(fd);
                return;
            }
            ::usleep(10000);
        }
    });
    // The refusal line is looked for on stderr below, so the debug log must be on before the first
    // check.
    platform::setDebugLogEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        MacPADVersionCheckSocket socket;
        QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
        // Only one capture of stderr can be active at a time. It is ended directly after the call,
        // before the branch, so both kinds of row leave it closed for the next one.
        testing::internal::CaptureStderr();
        socket.CheckVersion(c.url, QStringLiteral("1.0.0"));
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.code == -1) {
            // An accepted address must not have answered yet; its code arrives through the event
            // loop in the wait that follows.
            EXPECT_TRUE(finished.isEmpty());
            ASSERT_TRUE(finished.wait(3000));
            EXPECT_EQ(finished.at(0).at(0).toInt(), 5);
            continue;
        }
        ASSERT_EQ(finished.size(), 1) << "the answer comes at once";
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.code);
        EXPECT_NE(log.find("is refused"), std::string::npos) << log;
    }
    platform::setDebugLogEnabled(false);
    // Leaves time for an open that comes late, about twenty more tries of the writer at one per 10
    // ms.
    QTest::qWait(200);
    // The writer's loop ends on this flag or on a successful open, so joining before setting it
    // could wait forever. Joining first also makes the result below final.
    stop = true;
    writer.join();
    EXPECT_FALSE(pipeOpened) << "something opened the pipe for reading";
}

// Trusts the test certificate for the life of the object, then the standard authorities again.
struct TrustTestCertificate {
    // Initialised before the constructor body runs, so it holds the configuration from before the
    // change.
    QSslConfiguration standard = QSslConfiguration::defaultConfiguration();
    TrustTestCertificate() {
        QSslConfiguration trust = standard;
        // Replaces the whole list of authorities instead of adding to it, so the test certificate
        // is the only one trusted meanwhile.
        trust.setCaCertificates({testSslCertificate()});
        QSslConfiguration::setDefaultConfiguration(trust);
    }
    ~TrustTestCertificate() { QSslConfiguration::setDefaultConfiguration(standard); }
};

// Each row streams without end, in the body or in the headers, and must finish with code 2, a
// bounded number of bytes sent and a bounded rise in memory.
TEST(VersionCheck, AnEndlessAnswerEndsAtACapWithinBoundedMemory) {
    using Endless = EndlessHttpServer::Endless;
    using Scheme = EndlessHttpServer::Scheme;
    const TrustTestCertificate trust;
    const struct Case {
        const char* what;
        Endless endless;
        Scheme scheme;
    } cases[] = {
        {"endless body over http", Endless::Body, Scheme::Http},
        {"endless body over https", Endless::Body, Scheme::Https},
        {"endless headers over http", Endless::Headers, Scheme::Http},
        {"endless headers over https", Endless::Headers, Scheme::Https},
    };
    const qint64 cap = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessHttpServer server(false, c.endless, c.scheme);
        MacPADVersionCheckSocket socket;
        socket.setMaxBodyBytes(cap);
        // Only a cap can end this check within the wait below.
        socket.setTimeoutMs(600000);
        QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
        // The peak is a high-water mark, so it is reset for each row. Otherwise an earlier, higher
        // peak would hide the growth of this one.
        ASSERT_TRUE(resetPeakMemory());
        const qint64 before = peakMemoryBytes();
        socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
        ASSERT_TRUE(finished.wait(60000));
        const qint64 growth = peakMemoryBytes() - before;
        // Gives the server up to 1200 × 50 ms, one minute, to notice that the client has gone.
        // qWait keeps the event loop running meanwhile.
        for (int i = 0; i < 1200 && !server.done(); ++i)
            QTest::qWait(50);
        EXPECT_TRUE(server.done());
        EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
        EXPECT_TRUE(server.clientLeft());
        // The body cap, the bounded read-ahead and the kernel's socket buffers, nothing more.
        EXPECT_LT(server.bytesSent(), 32 << 20);
        // With a cap of 1 MiB the limit is 5 MiB plus the allocator slack, far below what an
        // endless answer held in memory would reach.
        EXPECT_LT(growth, cap + (4 << 20) + EndlessHttpServer::kAllocatorSlack)
            << "peak memory grew by " << growth / 1024 << " KiB";
        QTest::qWait(100);
        EXPECT_EQ(finished.size(), 1);
        std::printf("[          ] %s: peak memory grew by %lld KiB; the server sent %lld KiB\n",
                    c.what, static_cast<long long>(growth / 1024),
                    static_cast<long long>(server.bytesSent() / 1024));
    }
}

// An https server on the loopback address with the certificate above, answering each request
// with the response it is given.
class LoopbackHttpsServer : public QObject {
public:
    QByteArray response;
    // Holds decrypted bytes, so it stays empty when no handshake succeeds.
    QByteArray request;
    QSslServer server;

    LoopbackHttpsServer() {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(testSslCertificate());
        tls.setPrivateKey(testSslKey());
        // Certificate and key must be in place before listening starts, so that the first
        // connection already finds them.
        server.setSslConfiguration(tls);
        server.listen(QHostAddress::LocalHost, 0);
        // QSslServer queues a connection after its handshake has completed, and this signal
        // follows the queueing. newConnection, which the plain server uses, does not promise that
        // the socket can already be fetched.
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request += s->readAll();
                    if (request.contains("\r\n\r\n")) {
                        s->write(response);
                        // Closes after the pending bytes are written, so the response just queued
                        // is not cut off.
                        s->disconnectFromHost();
                    }
                });
        });
    }
    QString url() const {
        return QStringLiteral("https://127.0.0.1:%1/update/orvella.plist").arg(server.serverPort());
    }
};

TEST(VersionCheck, HttpsIsCheckedAndEveryFailedHandshakeIsANetworkFailure) {
    ASSERT_TRUE(QSslSocket::supportsSsl())
        << "no TLS back end: "
        << qPrintable(QSslSocket::availableBackends().join(QLatin1Char(' ')));
    // The trust store each case sets is the standard one again after the test, however it ends.
    const struct Restore {
        QSslConfiguration standard = QSslConfiguration::defaultConfiguration();
        ~Restore() { QSslConfiguration::setDefaultConfiguration(standard); }
    } restore;
    const QSslConfiguration& standard = restore.standard;
    struct Case {
        const char* name;
        bool trusted;
        bool tls;
        int expectedCode;
    } cases[] = {
        {"trusted certificate", true, true, 5},
        {"certificate no authority signed", false, true, 2},
        {"server that speaks no TLS", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSslConfiguration trust = standard;
        if (c.trusted)
            trust.setCaCertificates({testSslCertificate()});
        // New TLS connections take the default configuration, so it is set before the servers and
        // the socket are made. In the untrusted rows this also undoes the trust left by the row
        // before.
        QSslConfiguration::setDefaultConfiguration(trust);
        LoopbackHttpsServer tlsServer;
        LoopbackHttpServer plainServer;
        // The client opens with a TLS greeting, not with HTTP headers, so the Answer mode would
        // wait for a blank line. This mode replies to the first bytes in plain HTTP, which breaks
        // the handshake at once.
        plainServer.mode = LoopbackHttpServer::AnswerAnything;
        const QByteArray response = LoopbackHttpServer::http(200, versionDocument("2.0"));
        tlsServer.response = plainServer.response = response;
        QString url = tlsServer.url();
        // Keeps the plain server's port and changes the scheme, so that the client speaks TLS to a
        // server that does not.
        if (!c.tls)
            url = QString(plainServer.url()).replace("http:", "https:");
        MacPADVersionCheckSocket socket;
        QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
        socket.CheckVersion(url, QStringLiteral("1.0.0"));
        ASSERT_TRUE(finished.wait(10000));
        QTest::qWait(100);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.expectedCode);
        // Nothing of the request goes to a server whose certificate failed.
        EXPECT_EQ(tlsServer.request.isEmpty(), !c.trusted);
    }
}

} // namespace
