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
#include "prupdate.h"
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

QByteArray version(const QByteArray& v) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>productVersion</key><string>" +
           v + "</string>\n<key>productReleaseNotes</key><string>Notes of " + v +
           "</string>\n</dict></plist>\n";
}

class PrefsShellTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        PrefsLink::install();
        PrefsHooks::Registry& h = PrefsHooks::registry();
        h.beep = [this] { ++beeps; };
        h.showMessage = [this](const PrefsHooks::Message& m) {
            answers << m.message + (m.sheetOf ? QStringLiteral(" (sheet)") : QString());
        };
        h.showUpdateWindow = [this](const QString& v, const QString& notes) {
            answers << QStringLiteral("reminder ") + v + QStringLiteral(": ") + notes;
        };
    }
    void TearDown() override {
        if (newPrefs* w = newPrefs::existing())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ovGlobalToolbox::setUpdateAddress(QString());
        PrefsHooks::registry() = PrefsHooks::Registry{};
        ShellFixture::TearDown();
    }
    static QLabel* label() {
        return newPrefs::instance()->findChild<QLabel*>(QStringLiteral("lastUpdateDisplay"));
    }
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
    EXPECT_NE(dynamic_cast<prupdate*>(w->prupdate()), nullptr);
    App::instance()->prefer_Action();
    EXPECT_EQ(newPrefs::existing(), w);
}

TEST_F(PrefsShellTest, CheckNowAnswersFromTheServer) {
    const QString current = ovGlobalToolbox::currentVersionText();
    struct Case {
        const char* what;
        QByteArray response;
        QString answer;
        int beeps;
    };
    const Case cases[] = {
        {"newer", LoopbackHttpServer::http(200, version("99.0")),
         QStringLiteral("reminder 99.0: Notes of 99.0"), 0},
        {"same", LoopbackHttpServer::http(200, version(current.toUtf8())),
         QStringLiteral("You're up-to-date! (sheet)"), 1},
        {"not found", LoopbackHttpServer::http(404, "gone"), QStringLiteral("Update Error"), 1},
        {"no version", LoopbackHttpServer::http(200, "<?xml version=\"1.0\"?><plist/>"),
         QStringLiteral("Update Error"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.response = c.response;
        ovGlobalToolbox::setUpdateAddress(server.url());
        ovPrefsLayer::preferences()->Remove(QStringLiteral("lastUpdateCheck"));
        answers.clear();
        beeps = 0;
        newPrefs::instance();
        EXPECT_EQ(label()->text(), QString());
        checkNow();
        // Today's date at once, before the answer.
        EXPECT_EQ(label()->text(),
                  QStringLiteral("last checked ") +
                      QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        EXPECT_TRUE(answers.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
        EXPECT_EQ(answers, QStringList{c.answer});
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_TRUE(server.request.startsWith("GET /update/orvella.plist"));
        newPrefs::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrefsShellTest, ACheckStillUnderWayWhenTheWindowClosesNeverAnswers) {
    LoopbackHttpServer silent;
    silent.mode = LoopbackHttpServer::Hang;
    ovGlobalToolbox::setUpdateAddress(silent.url());
    newPrefs* w = newPrefs::instance();
    const QPointer<prupdate> socket = dynamic_cast<prupdate*>(w->prupdate());
    checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.request.contains("\r\n\r\n"); }, 10000));
    w->close();
    // Gone with the close, though the window itself is destroyed only later.
    EXPECT_TRUE(socket.isNull());
    // The server now drops the connection: a check still listening would report an error.
    for (QTcpSocket* s : silent.server.findChildren<QTcpSocket*>())
        s->abort();
    QTest::qWait(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(PrefsShellTest, AFailedTlsHandshakeIsAnUpdateErrorLikeAnyOtherFailure) {
    LoopbackHttpServer plain;
    plain.mode = LoopbackHttpServer::AnswerAnything;
    plain.response = LoopbackHttpServer::http(200, version("99.0"));
    ovGlobalToolbox::setUpdateAddress(
        plain.url().replace(QStringLiteral("http:"), QStringLiteral("https:")));
    newPrefs::instance();
    checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }, 10000));
    EXPECT_EQ(answers, QStringList{QStringLiteral("Update Error")});
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(plain.request.isEmpty());
}

TEST(UpdateAddress, IsHttpsUnlessTheEnvironmentOrATestNamesAnother) {
    qunsetenv("ORVELLA_UPDATE_URL");
    EXPECT_EQ(QUrl(ovGlobalToolbox::updateAddress()).scheme(), QStringLiteral("https"));
    qputenv("ORVELLA_UPDATE_URL", "http://127.0.0.1:9/from-environment");
    EXPECT_EQ(ovGlobalToolbox::updateAddress(),
              QStringLiteral("http://127.0.0.1:9/from-environment"));
    ovGlobalToolbox::setUpdateAddress(QStringLiteral("http://127.0.0.1:9/from-test"));
    EXPECT_EQ(ovGlobalToolbox::updateAddress(), QStringLiteral("http://127.0.0.1:9/from-test"));
    ovGlobalToolbox::setUpdateAddress(QString());
    qunsetenv("ORVELLA_UPDATE_URL");
}

} // namespace
