// One real session bus: the outer test starts this test program again under dbus-run-session,
// where the inner tests talk to the running program over the bus.
#include "OwnSessionBus.h"
#include "ProgramRun.h"
#include "ovScriptingInterface.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Environment variable that tells the two runs apart: the inner tests skip themselves when it is
// empty.
constexpr char innerMarker[] = "ORVELLA_INSIDE_TEST_BUS";

TEST(DBusSession, RunsTheBusTestsUnderItsOwnSessionBus) {
    // The filter picks the inner tests only, so the second run does not start this test again and
    // nest without end.
    runInnerTestsUnderOwnSessionBus(innerMarker, "DBusInner.*", 90000);
}

class DBusInner : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(innerMarker))
            GTEST_SKIP() << "runs only under the session bus the outer test starts";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    // A running program past its first run, published on the bus.
    void startProgram() {
        // With firstRun false the program does not stop at its first-run window.
        folders.writePrefs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                           "<dict>\n\t<key>firstRun</key>\n\t<false/>\n</dict>\n</plist>\n");
        run = std::make_unique<ProgramRun>(folders, QStringList{}, true);
        ASSERT_TRUE(run->started());
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        // Ends as soon as the name is registered or the program has died, so a crash at start does
        // not use up the whole wait. The check after it tells the two cases apart.
        ASSERT_TRUE(waitFor([&] {
            return bus->isServiceRegistered(ovScripting::serviceName).value() || !run->running();
        }));
        ASSERT_TRUE(run->running());
    }
    // Does nothing when run is empty, which is so for a test that never called startProgram or has
    // already reset the pointer.
    void TearDown() override {
        // The next test's program must be able to take the name.
        if (run) {
            run->signal(SIGTERM);
            run->finishedWith(0);
        }
    }
    // Sends a bare message and returns the raw reply, so a test can look at the error name as well
    // as the value. It blocks for at most 20 seconds.
    static QDBusMessage call(const QString& method, const QVariantList& arguments) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            ovScripting::serviceName, ovScripting::objectPath, ovScripting::interfaceName, method);
        m.setArguments(arguments);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
    }
    // Declared before run, so it is destroyed after it: the program's handle goes first, then the
    // folders it was started with.
    ProgramFolders folders;
    std::unique_ptr<ProgramRun> run;
};

TEST_F(DBusInner, ScriptingAnswersAndDocumentsArriveOverTheBus) {
    folders.writePrefs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                       "<dict>\n\t<key>firstRun</key>\n\t<false/>\n</dict>\n</plist>\n");
    // This local hides the fixture's member of the same name, which stays empty, so TearDown has
    // nothing to stop and the test must end the program itself.
    ProgramRun run(folders, {}, true);
    ASSERT_TRUE(run.started());
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(waitFor([&] {
        return bus->isServiceRegistered(ovScripting::serviceName).value() || !run.running();
    }));
    ASSERT_TRUE(run.running());

    QDBusInterface orvella(ovScripting::serviceName, ovScripting::objectPath,
                           ovScripting::interfaceName);
    ASSERT_TRUE(orvella.isValid()) << orvella.lastError().message().toStdString();
    struct Case {
        const char* root;
        const char* type;
        bool answer;
    } cases[] = {{"F #", "Major", true}, {"H", "Major", false}, {"C", "Major7", false}};
    for (const Case& c : cases) {
        QDBusReply<bool> reply = orvella.call("ShowChord", QString(c.root), QString(c.type));
        // A refused chord is still a valid reply carrying false; an invalid reply means that the
        // call itself failed.
        ASSERT_TRUE(reply.isValid()) << reply.error().message().toStdString();
        EXPECT_EQ(reply.value(), c.answer) << c.root << " " << c.type;
    }
    QDBusReply<bool> played = orvella.call("PlayChord");
    ASSERT_TRUE(played.isValid());
    EXPECT_TRUE(played.value());

    // A second launch finds the name on the bus and hands its document over.
    QFile example(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Jazz ii-V-I in Bb.ovprog"));
    ASSERT_TRUE(example.copy(folders.filePath("jazz.ovprog")));
    ProgramRun second(folders, {folders.filePath("jazz.ovprog")}, true);
    EXPECT_TRUE(second.finishedWith(0));
    // The second launch may be gone before the first has saved the document, so the preference
    // file is polled.
    EXPECT_TRUE(waitFor([&] { return folders.prefsText().contains("Jazz ii-V-I in Bb"); }));

    run.signal(SIGTERM);
    ASSERT_TRUE(run.finishedWith(0));
    EXPECT_TRUE(folders.prefsText().contains("<key>midiInput</key>"));
}

TEST_F(DBusInner, OversizedArgumentsAreRefusedAndTheBusStaysAlive) {
    startProgram();
    // Just under the largest array the bus protocol carries.
    const QString huge = QStringLiteral("/") + QString((64 << 20) - 1024, QLatin1Char('a'));
    // The large path is sent twice to show that one refusal does not spoil the next. The document
    // list is exactly one over the limit.
    const struct {
        const char* what;
        const char* method;
        QVariantList arguments;
    } cases[] = {
        {"a 64 MiB path", "OpenDocuments", {QStringList{huge}}},
        {"a 64 MiB path again", "OpenDocuments", {QStringList{huge}}},
        {"too many documents",
         "OpenDocuments",
         {QStringList(ovScripting::maxDocuments + 1, QStringLiteral("/x.ovprog"))}},
        {"a long chord type", "ShowChord", {QStringLiteral("C"), QString(100000, 'M')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QDBusMessage refused = call(QString::fromLatin1(c.method), c.arguments);
        EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
        // A lost connection or a timeout would also come back as an error message, so the name is
        // what proves that the program itself refused the call.
        EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        // Still listening: an ordinary call is answered.
        const QDBusMessage answered = call(QStringLiteral("ShowChord"), {"C", "Major"});
        ASSERT_EQ(answered.type(), QDBusMessage::ReplyMessage)
            << answered.errorMessage().toStdString();
        EXPECT_EQ(answered.arguments().value(0).toBool(), true);
    }
}

TEST_F(DBusInner, AHandOverIsDeliveredOnceWhileTheMessageBoxItRaisesStaysOpen) {
    startProgram();
    QFile example(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Jazz ii-V-I in Bb.ovprog"));
    ASSERT_TRUE(example.copy(folders.filePath("jazz.ovprog")));
    QFile broken(folders.filePath("broken.ovprog"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a progression");
    broken.close();

    // The broken document's message box opens and nobody closes it.
    ProgramRun second(folders, {folders.filePath("jazz.ovprog"), folders.filePath("broken.ovprog")},
                      true);
    // The second launch must end although the box is still open, so its call may not wait for
    // somebody to close it.
    ASSERT_TRUE(second.finishedWith(0));
    ASSERT_TRUE(waitFor([&] { return folders.prefsText().contains("Jazz ii-V-I in Bb"); }));
    // Longer than the second launch would have waited before trying the socket as well.
    QTest::qWait(6000);
    // The program has to quit in good order with the message box still open.
    run->signal(SIGTERM);
    ASSERT_TRUE(run->finishedWith(0));
    // Emptied so that TearDown does not signal a program that has already ended.
    run.reset();
    // Each delivery would import the progression again under the same title, so a second hand-over
    // would make this count 2.
    EXPECT_EQ(folders.prefsText().count("<string>Jazz ii-V-I in Bb</string>"), 1);
}

} // namespace
