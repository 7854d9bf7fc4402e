#pragma once
// The built program as a screen reader reaches it: the program on a virtual display, its
// platform's accessibility bridge on an accessibility bus of the test's own, and the test as the
// reader, asking over that bus what readers ask.
#include "ProgramRun.h"
#include "VirtualDisplay.h"
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

// A desktop session's buses, of the test's own: a session bus, and on it the service that starts
// the accessibility bus, where the registry of accessible applications starts when first asked
// for. The reader says it is there, as a screen reader does when it starts.
class AccessibilityBus {
public:
    static QString launcherPath() { return QStringLiteral("/usr/libexec/at-spi-bus-launcher"); }

    AccessibilityBus() {
        session.start(QStringLiteral("dbus-daemon"),
                      {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!session.waitForStarted(10000))
            return;
        sessionAddress = QString::fromUtf8(announcedLine(session));
        if (sessionAddress.isEmpty())
            return;
        // The launcher names its bus's socket after the runtime folder: one of its own keeps it
        // apart from every other test's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        launcher.setProcessEnvironment(env);
        launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        launcher.start(launcherPath(), {"--launch-immediately"});
        if (!launcher.waitForStarted(10000))
            return;
        QDBusConnection bus =
            QDBusConnection::connectToBus(sessionAddress, QStringLiteral("reader-session"));
        // Asked before the launcher has taken its name, the bus would start another launcher
        // of its own accord, one that shares the machine's runtime folder with other tests.
        waitFor(
            [&] {
                return bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")) ||
                       launcher.state() == QProcess::NotRunning;
            },
            20000);
        waitFor(
            [&] {
                const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
                    QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
                address = reply.arguments().value(0).toString();
                return !address.isEmpty() || launcher.state() == QProcess::NotRunning;
            },
            20000);
        QDBusMessage enable = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        enable.setArguments({QStringLiteral("org.a11y.Status"),
                             QStringLiteral("ScreenReaderEnabled"),
                             QVariant::fromValue(QDBusVariant(true))});
        if (bus.call(enable).type() == QDBusMessage::ErrorMessage)
            address.clear();
    }
    ~AccessibilityBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
        QDBusConnection::disconnectFromBus(QStringLiteral("reader-session"));
        for (QProcess* p : {&launcher, &session}) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // The reader's connection to the accessibility bus.
    QDBusConnection reader() const {
        return QDBusConnection::connectToBus(address, QStringLiteral("reader"));
    }

    QString sessionAddress; // the session bus, for the program
    QString address;        // the accessibility bus

private:
    QTemporaryDir runtime;
    QProcess session, launcher;
};

namespace reader {
inline const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
inline const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
inline const QString kText = QStringLiteral("org.a11y.atspi.Text");
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The roles a reader is told, by their numbers on the bus.
enum Role : uint {
    Alert = 2,
    Filler = 20,
    Label = 29,
    Panel = 39,
    PushButton = 43,
    RadioButton = 44
};
} // namespace reader

class ScreenReaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(programPath()))
            GTEST_SKIP() << "the program is not built at " << programPath().toStdString();
        for (const char* tool : {"Xvfb", "xdotool", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        if (!QFileInfo::exists(AccessibilityBus::launcherPath()))
            GTEST_SKIP() << "at-spi2-core is not installed";
        ASSERT_TRUE(display.isValid()) << "Xvfb did not start";
        ASSERT_FALSE(bus.address.isEmpty()) << "the accessibility bus did not start";
        reader = bus.reader();
        ASSERT_TRUE(reader.isConnected());
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // The preferences of a user who has answered the first-run questions.
    void writeSettledPrefs() {
        folders.writePrefs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                           "<dict><key>firstRun</key><false/><key>autoupdate</key><false/>"
                           "</dict></plist>\n");
    }

    // Writes a song sheet of the test's own; its path.
    QString writeSheet(const QByteArray& sheet) {
        const QString song = folders.filePath(QStringLiteral("song.chopro"));
        QFile f(song);
        if (f.open(QIODevice::WriteOnly))
            f.write(sheet);
        return song;
    }

    // Starts the program with the arguments and finds it on the bus.
    void launch(const QStringList& arguments) {
        QProcessEnvironment env = display.environment(folders);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.sessionAddress);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(programPath(), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return findApp(); }, 90000)) << "the program is not on the bus";
    }

    // A call as a reader makes it; the reply, which is an error where the program answered with
    // one. A program that ended meanwhile, or hangs, fails the test.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(app, path, interface, method);
        m.setArguments(args);
        const QDBusMessage reply = reader.call(m, QDBus::Block, 10000);
        // A program that ended (or hangs) leaves the call without a reply.
        static const QStringList noAnswer = {
            QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
            QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
            QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
            QStringLiteral("org.freedesktop.DBus.Error.Disconnected")};
        if (!lost && reply.type() == QDBusMessage::ErrorMessage &&
            noAnswer.contains(reply.errorName())) {
            lost = true;
            ADD_FAILURE() << interface.toStdString() << "." << method.toStdString() << " on "
                          << path.toStdString()
                          << " got no answer: " << reply.errorMessage().toStdString();
        }
        return reply;
    }
    // A call whose answer may take as long as a dialog it opens stays open: sent, not waited for.
    void callLater(const QString& path, const QString& interface, const QString& method,
                   const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(app, path, interface, method);
        m.setArguments(args);
        reader.asyncCall(m, 120000);
    }
    QVariant property(const QString& path, const QString& interface, const QString& name) {
        const QDBusMessage reply =
            call(path, reader::kProperties, QStringLiteral("Get"), {interface, name});
        return reply.type() == QDBusMessage::ReplyMessage
                   ? qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant()
                   : QVariant();
    }
    QString name(const QString& path) {
        return property(path, reader::kAccessible, QStringLiteral("Name")).toString();
    }
    QString description(const QString& path) {
        return property(path, reader::kAccessible, QStringLiteral("Description")).toString();
    }
    uint role(const QString& path) {
        return call(path, reader::kAccessible, QStringLiteral("GetRole"))
            .arguments()
            .value(0)
            .toUInt();
    }
    // An object's whole text, as its Text interface gives it.
    QString text(const QString& path) {
        return call(path, reader::kText, QStringLiteral("GetText"), {0, -1})
            .arguments()
            .value(0)
            .toString();
    }
    static int intOf(const QDBusMessage& reply, int at = 0) {
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(at).toInt()
                                                          : INT_MIN;
    }
    // The path of an object reference (so) that a reply holds, or a property's value.
    static QString pathOf(const QVariant& v) {
        QVariant value = v;
        if (value.canConvert<QDBusVariant>())
            value = qvariant_cast<QDBusVariant>(value).variant();
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(value);
        QString name;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> name >> path;
        arg.endStructure();
        return path.path();
    }
    // The object references, (bus name, path), of a reply's list of them.
    static QList<std::pair<QString, QString>> references(const QDBusMessage& reply) {
        QList<std::pair<QString, QString>> found;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return found;
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(reply.arguments().value(0));
        arg.beginArray();
        while (!arg.atEnd()) {
            QString name;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> name >> path;
            arg.endStructure();
            found.append({name, path.path()});
        }
        arg.endArray();
        return found;
    }
    QStringList children(const QString& path) {
        QStringList paths;
        for (const auto& [name, child] :
             references(call(path, reader::kAccessible, QStringLiteral("GetChildren"))))
            paths << child;
        return paths;
    }
    QStringList interfaces(const QString& path) {
        return call(path, reader::kAccessible, QStringLiteral("GetInterfaces"))
            .arguments()
            .value(0)
            .toStringList();
    }

    // The program's name on the bus.
    bool findApp() {
        if (!app.isEmpty())
            return true;
        // The registry lists the applications that have come. Where it has not listed the
        // program yet, the program is the other name on the bus whose application answers
        // for itself.
        const QDBusMessage listed = reader.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), root,
                                           reader::kAccessible, QStringLiteral("GetChildren")));
        for (const auto& [name, path] : references(listed))
            app = name;
        const QDBusMessage names = reader.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
        for (const QString& name : names.arguments().value(0).toStringList()) {
            if (!app.isEmpty())
                break;
            if (!name.startsWith(':') || name == reader.baseService())
                continue;
            QDBusMessage m = QDBusMessage::createMethodCall(name, root, reader::kAccessible,
                                                            QStringLiteral("GetChildren"));
            for (const auto& [owner, path] : references(reader.call(m, QDBus::Block, 5000)))
                if (owner == name)
                    app = name;
        }
        return !app.isEmpty();
    }

    // The first object, in the order a reader walks them, that the test picks.
    QString find(const std::function<bool(const QString&)>& picks, const QString& from = {}) {
        QStringList queue{from.isEmpty() ? root : from};
        for (int seen = 0; !queue.isEmpty() && seen < 5000; ++seen) {
            const QString path = queue.takeFirst();
            if (picks(path))
                return path;
            queue << children(path);
        }
        return QString();
    }
    // The object with that role and name, waited for as a window that is coming.
    QString waitForObject(uint wantedRole, const QString& wantedName, const QString& from = {}) {
        QString found;
        waitFor(
            [&] {
                found = find(
                    [&](const QString& path) {
                        return role(path) == wantedRole && name(path) == wantedName;
                    },
                    from);
                return !found.isEmpty() || lost;
            },
            30000);
        return found;
    }

    // Clicks the middle of an object on the screen, where the reader says it is.
    void click(const QString& path) {
        const QDBusMessage reply =
            call(path, reader::kComponent, QStringLiteral("GetExtents"), {0u});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << path.toStdString();
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(reply.arguments().value(0));
        int x = 0, y = 0, width = 0, height = 0;
        arg.beginStructure();
        arg >> x >> y >> width >> height;
        arg.endStructure();
        display.xdotool({"mousemove", QString::number(x + width / 2),
                         QString::number(y + height / 2), "click", "1"});
    }

    // Whether the program answers a request of its own on the session bus, which its main
    // thread answers: a program frozen by a question never does.
    bool answersItsOwnBus() {
        QDBusConnection session =
            QDBusConnection::connectToBus(bus.sessionAddress, QStringLiteral("reader-own"));
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.orvella.Orvella"), QStringLiteral("/org/orvella/Orvella"),
            QStringLiteral("org.orvella.Orvella"), QStringLiteral("ShowChord"));
        m.setArguments({QStringLiteral("no root"), QStringLiteral("no type")});
        const QDBusMessage reply = session.call(m, QDBus::Block, 10000);
        QDBusConnection::disconnectFromBus(QStringLiteral("reader-own"));
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    ProgramFolders folders;
    VirtualDisplay display;
    AccessibilityBus bus;
    QDBusConnection reader{QString()};
    QProcess program;
    QString app;
    bool lost = false; // a call went unanswered
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
};
