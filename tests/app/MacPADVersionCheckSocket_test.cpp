#include "LoopbackHttpServer.h"
#include "MacPADVersionCheckSocket.h"
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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

TEST(VersionCompare, SplitsIntoDigitRunsLetterRunsAndSinglePeriods) {
    EXPECT_EQ(MacPADVersionCheckSocket::splitVersion("1.10b2"),
              (QStringList{"1", ".", "10", "b", "2"}));
    EXPECT_EQ(MacPADVersionCheckSocket::splitVersion("1..2"), (QStringList{"1", ".", ".", "2"}));
    EXPECT_EQ(MacPADVersionCheckSocket::splitVersion(""), (QStringList{""}));
    EXPECT_EQ(MacPADVersionCheckSocket::translateEntities("a &amp;lt; b &lt;&gt;&quot;"),
              "a &lt; b <>\"");
}

QByteArray document(const QByteArray& version, const QByteArray& notes = QByteArray()) {
    QByteArray d =
        "\n<!-- leading text is dropped -->\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\"><dict>\n<key>productVersion</key>\n<string>" +
        version + "</string>\n";
    if (!notes.isNull())
        d += "<key>productReleaseNotes</key>\n<string>" + notes + "</string>\n";
    return d + "</dict></plist>\n";
}

struct Exchange {
    const char* name;
    LoopbackHttpServer::Mode mode;
    int status;
    QByteArray body;
    int expectedCode;
};

TEST(VersionCheck, EveryResultCodeComesFromARealExchangeExactlyOnce) {
    const QByteArray big = document("9.9", QByteArray(4000, 'x'));
    const Exchange cases[] = {
        {"same version", LoopbackHttpServer::Answer, 200, document("1.0.0", "notes"), 0},
        {"newer version", LoopbackHttpServer::Answer, 200,
         document("2.0B1", "Fixes &amp; more &lt;3"), 5},
        {"not found", LoopbackHttpServer::Answer, 404, document("2.0"), 3},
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
        socket.setTimeoutMs(400);
        socket.setMaxBodyBytes(2000);
        QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
        socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
        ASSERT_TRUE(finished.wait(3000)) << c.name;
        QTest::qWait(150); // any late second answer would show up here
        ASSERT_EQ(finished.size(), 1) << c.name;
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.expectedCode) << c.name;
    }
}

TEST(VersionCheck, ReadsLowerCaseVersionAndDecodedNotes) {
    LoopbackHttpServer server;
    server.response =
        LoopbackHttpServer::http(200, document("2.0B1", "Fixes &amp; more &amp;lt;3"));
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
    server.response = LoopbackHttpServer::http(200, document("1.5"));
    MacPADVersionCheckSocket socket;
    QSignalSpy finished(&socket, &MacPADVersionCheckSocket::Finished);
    socket.CheckVersion(server.url(), QStringLiteral("1.0.0"));
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(socket.ReleaseNotes(), QString());

    finished.clear();
    socket.CheckVersion(QString(), QStringLiteral("1.0.0"));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    socket.CheckVersion(server.url(), QString());
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished.at(1).at(0).toInt(), 1);
}

TEST(VersionCheck, RedirectsAreNotFollowedAndTheirBodyIsSearched) {
    struct Case {
        int status;
        QByteArray body;
        int expectedCode;
    } cases[] = {
        {301, document("1.0.0"), 0},
        {302, document("3.0"), 5},
        {307, "<html>moved</html>", 3},
        {308, "<?xml version=\"1.0\"?><plist/>", 4},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer elsewhere;
        elsewhere.response = LoopbackHttpServer::http(200, document("9.9"));
        LoopbackHttpServer server;
        QByteArray response = LoopbackHttpServer::http(c.status, c.body);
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

} // namespace
