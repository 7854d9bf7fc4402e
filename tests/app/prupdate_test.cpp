// The preferences window as the shell installs it: the Preferences command opens it, and its
// Updates pane asks a small HTTP server on the loopback address through the real update check.
#include "App.h"
#include "AppServices.h"
#include "LoopbackHttpServer.h"
#include "PrefsHooks.h"
#include "PrefsLink.h"
#include "ShellFixture.h"
#include "newPrefs.h"
#include "ovGlobalToolbox_update.h"
#include "ovPrefsLayer.h"
#include "platform/Date.h"
#include "plst_PropertyList.h"
#include "prupdate.h"
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// Wraps a version number in the property list that the update check reads. The text goes in
// unescaped, so it must not contain XML markup. The notes are derived from the version: "99.0"
// brings "Notes of 99.0", which is the text the reminder case expects back.
QByteArray version(const QByteArray& v) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>productVersion</key><string>" +
           v + "</string>\n<key>productReleaseNotes</key><string>Notes of " + v +
           "</string>\n</dict></plist>\n";
}

// Runs the shell with the beep, the message sheet and the reminder window replaced by recorders,
// so a test reads what the user would have been told from answers and beeps. The hooks and the
// update address are shared by the whole process and have to be put back after each test.
class PrefsShellTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The recorders are assigned after the install, so they replace anything it put into these
        // three hooks.
        PrefsLink::install();
        PrefsHooks::Registry& h = PrefsHooks::registry();
        h.beep = [this] { ++beeps; };
        // The suffix tells a message attached to a window from a free-standing one; the expected
        // answers below all want the sheet.
        h.showMessage = [this](const PrefsHooks::Message& m) {
            answers << m.message + (m.sheetOf ? QStringLiteral(" (sheet)") : QString());
        };
        h.showUpdateWindow = [this](const QString& v, const QString& notes) {
            answers << QStringLiteral("reminder ") + v + QStringLiteral(": ") + notes;
        };
    }
    void TearDown() override {
        // existing() is asked rather than instance(), which would create a window merely to close
        // it.
        if (newPrefs* w = newPrefs::existing())
            w->close();
        // Closing leaves the destruction to a deferred delete event, which is delivered here by
        // hand. The window is thus gone before the hooks it may call are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ovGlobalToolbox::setUpdateAddress(QString());
        // The recorders hold a pointer to this fixture and would dangle in the next test if they
        // stayed in the registry.
        PrefsHooks::registry() = PrefsHooks::Registry{};
        ShellFixture::TearDown();
    }
    // Looks the label up by object name on every call, because the tests close and rebuild the
    // window and a kept pointer would go stale. instance() opens the window if there is none.
    static QLabel* label() {
        return newPrefs::instance()->findChild<QLabel*>(QStringLiteral("lastUpdateDisplay"));
    }
    // Clicks the real button, so the check runs through the pane's own wiring. The answer comes
    // later, from the event loop.
    static void checkNow() {
        newPrefs::instance()->findChild<QPushButton*>(QStringLiteral("PushButton1"))->click();
    }

    int beeps = 0;
    QStringList answers;
};

TEST_F(PrefsShellTest, ThePreferencesCommandOpensTheOneWindow) {
    EXPECT_EQ(newPrefs::existing(), nullptr);
    EXPECT_TRUE(App::instance()->prefer_Action());
    newPrefs* w = newPrefs::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The accessor's result is cast to check that the window holds the real update check and not
    // some other kind of socket.
    EXPECT_NE(dynamic_cast<prupdate*>(w->prupdate()), nullptr);
    App::instance()->prefer_Action();
    EXPECT_EQ(newPrefs::existing(), w);
}

// What Check now shows for each answer: the message, and in the pane the date of the check when
// the server answered with a version, or that the check failed (which no earlier date hides).
TEST_F(PrefsShellTest, CheckNowAnswersFromTheServerAndAFailureSaysSo) {
    // Read from the program, so the "same" case still holds when the version number is raised.
    const QString current = ovGlobalToolbox::currentVersionText();
    const QString today = QStringLiteral("last checked ") +
                          QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QString failed = QStringLiteral("the last check failed");
    // Must be the same day as the date stored at the start of each case, 3 February 2001.
    const QString earlier = QStringLiteral("last checked ") +
                            QLocale().toString(QDate(2001, 2, 3), QLocale::ShortFormat);
    quint16 nobody;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of the
        // block, so a connection to that number is then refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        nobody = probe.serverPort();
    }
    struct Case {
        const char* what;
        QByteArray response;
        QString url; // empty: the server's
        QString answer;
        int beeps;
        QString label;
    };
    // Only the first two cases get a version, and only they may end with today's date. A newer
    // version opens the reminder without a beep; the others beep once and show a sheet.
    const Case cases[] = {
        {"newer", LoopbackHttpServer::http(200, version("99.0")), {},
         QStringLiteral("reminder 99.0: Notes of 99.0"), 0, today},
        {"same", LoopbackHttpServer::http(200, version(current.toUtf8())), {},
         QStringLiteral("You're up-to-date! (sheet)"), 1, today},
        {"not found", LoopbackHttpServer::http(404, "gone"), {},
         QStringLiteral("Update Error (sheet)"), 1, failed},
        {"no version", LoopbackHttpServer::http(200, "<?xml version=\"1.0\"?><plist/>"), {},
         QStringLiteral("Update Error (sheet)"), 1, failed},
        {"no server to reach", {}, QStringLiteral("http://127.0.0.1:%1/x").arg(nobody),
         QStringLiteral("Update Error (sheet)"), 1, failed},
        {"refused address", {}, QStringLiteral("file:///etc/hostname"),
         QStringLiteral("Update Error (sheet)"), 1, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.response = c.response;
        ovGlobalToolbox::setUpdateAddress(c.url.isEmpty() ? server.url() : c.url);
        // Put back for every case, since a check that got a version replaces it with today's date.
        ovPrefsLayer::preferences()->Add(QStringLiteral("lastUpdateCheck"),
                                         std::make_shared<platform::Date>(
                                             platform::Date{2001, 2, 3, 4, 5, 6}));
        answers.clear();
        beeps = 0;
        newPrefs::instance();
        EXPECT_EQ(label()->text(), earlier);
        checkNow();
        // The wait runs the event loop, which both the check and the loopback server need to make
        // progress.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
        EXPECT_EQ(answers, QStringList{c.answer});
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(label()->text(), c.label);
        // The last two cases go to another address, so the server here has no request to look at.
        if (c.url.isEmpty()) {
            EXPECT_TRUE(server.request.startsWith("GET /update/orvella.plist"));
        }
        // The window is really destroyed before the next instance(), so the new pane has to build
        // its label from the stored preference and not from what the old one displayed.
        newPrefs::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The stored date is that of the last check that got a version.
        newPrefs::instance();
        // After "not found", for example, the open pane said the check failed, yet the reopened
        // one shows 3 February 2001 again: a failure is displayed but not stored.
        EXPECT_EQ(label()->text(), c.label == failed ? earlier : today);
        newPrefs::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrefsShellTest, CheckNowSaysTheCheckIsUnderWayUntilItEnds) {
    LoopbackHttpServer silent;
    silent.mode = LoopbackHttpServer::Hang;
    ovGlobalToolbox::setUpdateAddress(silent.url());
    ovPrefsLayer::preferences()->Remove(QStringLiteral("lastUpdateCheck"));
    newPrefs::instance();
    checkNow();
    // Read straight after the click, before the event loop runs, so the click itself has to change
    // the label.
    EXPECT_EQ(label()->text(), QStringLiteral("checking…"));
    // The blank line ends the request's headers. Once it has arrived, the check is waiting for an
    // answer, and dropping the connection interrupts it at that point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.request.contains("\r\n\r\n"); }, 10000));
    // QTcpServer is the parent of the sockets it accepts, so they are found as its children.
    for (QTcpSocket* s : silent.server.findChildren<QTcpSocket*>())
        s->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
    EXPECT_EQ(answers, QStringList{QStringLiteral("Update Error (sheet)")});
    EXPECT_EQ(label()->text(), QStringLiteral("the last check failed"));
}

TEST_F(PrefsShellTest, ACheckStillUnderWayWhenTheWindowClosesNeverAnswers) {
    LoopbackHttpServer silent;
    silent.mode = LoopbackHttpServer::Hang;
    ovGlobalToolbox::setUpdateAddress(silent.url());
    newPrefs* w = newPrefs::instance();
    // The guarded pointer turns null when the object is destroyed, which lets the test see the end
    // of the check without touching freed memory.
    const QPointer<prupdate> socket = dynamic_cast<prupdate*>(w->prupdate());
    checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.request.contains("\r\n\r\n"); }, 10000));
    w->close();
    // Gone with the close, though the window itself is destroyed only later.
    EXPECT_TRUE(socket.isNull());
    // The server now drops the connection: a check still listening would report an error.
    for (QTcpSocket* s : silent.server.findChildren<QTcpSocket*>())
        s->abort();
    // Gives the dropped connection time to reach any listener left over before the test concludes
    // that nobody answered.
    QTest::qWait(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(PrefsShellTest, AFailedTlsHandshakeIsAnUpdateErrorLikeAnyOtherFailure) {
    LoopbackHttpServer plain;
    plain.mode = LoopbackHttpServer::AnswerAnything;
    // The reply offers a newer version, so a client that accepted plain text on an https address
    // would show the reminder instead of the error.
    plain.response = LoopbackHttpServer::http(200, version("99.0"));
    ovGlobalToolbox::setUpdateAddress(
        plain.url().replace(QStringLiteral("http:"), QStringLiteral("https:")));
    newPrefs::instance();
    checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
    EXPECT_EQ(answers, QStringList{QStringLiteral("Update Error (sheet)")});
    EXPECT_EQ(beeps, 1);
    // Bytes did arrive, so the failure came from the handshake and not from a connection that was
    // never made.
    EXPECT_FALSE(plain.request.isEmpty());
}

TEST(UpdateAddress, IsHttpsUnlessTheEnvironmentOrATestNamesAnother) {
    // Clears a value inherited from the developer's shell, which would hide the built-in address.
    qunsetenv("ORVELLA_UPDATE_URL");
    EXPECT_EQ(QUrl(ovGlobalToolbox::updateAddress()).scheme(), QStringLiteral("https"));
    qputenv("ORVELLA_UPDATE_URL", "http://127.0.0.1:9/from-environment");
    EXPECT_EQ(ovGlobalToolbox::updateAddress(),
              QStringLiteral("http://127.0.0.1:9/from-environment"));
    // The variable is still set here, so this shows that an address set in code wins over the
    // environment.
    ovGlobalToolbox::setUpdateAddress(QStringLiteral("http://127.0.0.1:9/from-test"));
    EXPECT_EQ(ovGlobalToolbox::updateAddress(), QStringLiteral("http://127.0.0.1:9/from-test"));
    ovGlobalToolbox::setUpdateAddress(QString());
    qunsetenv("ORVELLA_UPDATE_URL");
}

} // namespace
