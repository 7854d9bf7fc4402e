// The chord table as a screen reader reaches it: the built program on a virtual display, its
// platform's accessibility bridge on an accessibility bus of the test's own, and the test as the
// reader, asking over that bus what readers ask, also of rows and columns the table lacks.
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
#include <optional>
#include <vector>

namespace {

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
        QByteArray out;
        waitFor([&] {
            out += session.readAllStandardOutput();
            return out.contains('\n') || session.state() == QProcess::NotRunning;
        });
        sessionAddress = QString::fromUtf8(out.trimmed());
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

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kTable = QStringLiteral("org.a11y.atspi.Table");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");

// The table questions, by what they are asked of.
const std::vector<const char*> kByPlace = {"GetAccessibleAt", "GetIndexAt", "GetRowExtentAt",
                                           "GetColumnExtentAt", "IsSelected"};
const std::vector<const char*> kByRow = {"GetRowDescription", "GetRowHeader", "IsRowSelected",
                                         "AddRowSelection", "RemoveRowSelection"};
const std::vector<const char*> kByColumn = {"GetColumnDescription", "GetColumnHeader",
                                            "IsColumnSelected", "AddColumnSelection",
                                            "RemoveColumnSelection"};
const std::vector<const char*> kByIndex = {"GetRowAtIndex", "GetColumnAtIndex",
                                           "GetRowColumnExtentsAtIndex"};
const std::vector<const char*> kPlain = {"GetSelectedRows", "GetSelectedColumns"};
const std::vector<const char*> kProperties = {"NRows",   "NColumns", "NSelectedRows",
                                              "Caption", "Summary",  "NSelectedColumns"};

class ScreenReader : public ::testing::Test {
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
        folders.writePrefs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                           "<dict><key>firstRun</key><false/><key>autoupdate</key><false/>"
                           "</dict></plist>\n");
        reader = bus.reader();
        ASSERT_TRUE(reader.isConnected());
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Starts the program on a song sheet, which opens the progression editor with the sheet's
    // progression listed, and finds the program and its chord table on the bus.
    void start(const QByteArray& sheet) {
        const QString song = folders.filePath(QStringLiteral("song.chopro"));
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sheet);
        f.close();
        QProcessEnvironment env = display.environment(folders);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.sessionAddress);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(programPath(), {song});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return findTable(); }, 90000))
            << "no chord table on the bus (the program is "
            << (app.isEmpty() ? std::string("not on it") : app.toStdString()) << ")";
    }

    // A call as a reader makes it; the reply, which is an error where the program answered with
    // one. A program that ended meanwhile fails the test.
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
    QVariant property(const QString& path, const QString& interface, const QString& name) {
        const QDBusMessage reply = call(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
        return reply.type() == QDBusMessage::ReplyMessage
                   ? qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant()
                   : QVariant();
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
             references(call(path, kAccessible, QStringLiteral("GetChildren"))))
            paths << child;
        return paths;
    }
    QStringList interfaces(const QString& path) {
        return call(path, kAccessible, QStringLiteral("GetInterfaces"))
            .arguments()
            .value(0)
            .toStringList();
    }

    // The program's name on the bus, and its chord table: the table whose first column is
    // "Root".
    bool findTable() {
        if (app.isEmpty()) {
            // The registry lists the applications that have come. Where it has not listed the
            // program yet, the program is the other name on the bus whose application answers
            // for itself.
            const QDBusMessage listed = reader.call(
                QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"), root,
                                               kAccessible, QStringLiteral("GetChildren")));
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
                QDBusMessage m = QDBusMessage::createMethodCall(name, root, kAccessible,
                                                                QStringLiteral("GetChildren"));
                for (const auto& [owner, path] : references(reader.call(m, QDBus::Block, 5000)))
                    if (owner == name)
                        app = name;
            }
            if (app.isEmpty())
                return false;
        }
        table = find([&](const QString& path) {
            return interfaces(path).contains(kTable) &&
                   call(path, kTable, QStringLiteral("GetColumnDescription"), {0})
                           .arguments()
                           .value(0)
                           .toString() == QLatin1String("Root");
        });
        return !table.isEmpty();
    }

    // The first object, in the order a reader walks them, that the test picks.
    QString find(const std::function<bool(const QString&)>& picks) {
        QStringList queue{root};
        for (int seen = 0; !queue.isEmpty() && seen < 5000; ++seen) {
            const QString path = queue.takeFirst();
            if (picks(path))
                return path;
            queue << children(path);
        }
        return QString();
    }

    int rows(const QString& of) { return property(of, kTable, QStringLiteral("NRows")).toInt(); }
    int rows() { return rows(table); }
    int columns(const QString& of) {
        return property(of, kTable, QStringLiteral("NColumns")).toInt();
    }
    int columns() { return columns(table); }
    QString cellAt(int row, int column) {
        const QDBusMessage reply =
            call(table, kTable, QStringLiteral("GetAccessibleAt"), {row, column});
        return reply.type() == QDBusMessage::ReplyMessage ? pathOf(reply.arguments().value(0))
                                                          : QString();
    }

    // Clicks the middle of an object on the screen, where the reader says it is.
    void click(const QString& path) {
        const QDBusMessage reply = call(path, kComponent, QStringLiteral("GetExtents"), {0u});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << path.toStdString();
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(reply.arguments().value(0));
        int x = 0, y = 0, width = 0, height = 0;
        arg.beginStructure();
        arg >> x >> y >> width >> height;
        arg.endStructure();
        display.xdotool({"mousemove", QString::number(x + width / 2),
                         QString::number(y + height / 2), "click", "1"});
    }

    // Every question of a table's with arguments around and beyond its rows, its columns and
    // its children: each gets an answer, and the program goes on.
    void askEverything(const QString& of) {
        const int r = rows(of), c = columns(of), childCount = (r + 1) * c;
        const QList<int> rowArgs{INT_MIN, -1, 0, r - 1, r, r + 1, INT_MAX};
        const QList<int> columnArgs{INT_MIN, -1, 0, c - 1, c, c + 1, INT_MAX};
        QList<int> indexArgs{INT_MIN, -1, childCount, childCount + 1, INT_MAX};
        for (int i = 0; i < childCount; ++i)
            indexArgs << i;
        for (const char* method : kByPlace)
            for (int row : rowArgs)
                for (int column : columnArgs) {
                    call(of, kTable, QLatin1String(method), {row, column});
                    if (lost)
                        FAIL() << method << "(" << row << ", " << column << ")";
                }
        for (const char* method : kByRow)
            for (int row : rowArgs) {
                call(of, kTable, QLatin1String(method), {row});
                if (lost)
                    FAIL() << method << "(" << row << ")";
            }
        for (const char* method : kByColumn)
            for (int column : columnArgs) {
                call(of, kTable, QLatin1String(method), {column});
                if (lost)
                    FAIL() << method << "(" << column << ")";
            }
        for (const char* method : kByIndex)
            for (int index : indexArgs) {
                call(of, kTable, QLatin1String(method), {index});
                if (lost)
                    FAIL() << method << "(" << index << ")";
            }
        for (const char* method : kPlain)
            call(of, kTable, QLatin1String(method));
        for (const char* name : kProperties)
            property(of, kTable, QLatin1String(name));
        ASSERT_FALSE(lost);
    }

    // Questions put wrongly, as a reader with a fault or a hostile client puts them: every table
    // question without its arguments, to an object that is no table too, and the property
    // questions cut short.
    void askWrongly(const QString& of) {
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        for (const auto* methods : {&kByPlace, &kByRow, &kByColumn, &kByIndex})
            for (const char* method : *methods) {
                call(of, kTable, QLatin1String(method));
                if (lost)
                    FAIL() << method << "() on " << of.toStdString();
            }
        for (const char* name : kProperties) {
            property(of, kTable, QLatin1String(name));
            if (lost)
                FAIL() << name << " of " << of.toStdString();
        }
        for (const QVariantList& args : {QVariantList{}, QVariantList{kTable}})
            for (const char* method : {"Get", "GetAll", "Set"}) {
                call(of, properties, QLatin1String(method), args);
                if (lost)
                    FAIL() << method << " with " << args.size() << " arguments on "
                           << of.toStdString();
            }
        ASSERT_FALSE(lost);
    }

    // Each cell, got by its row and column, is known by its number to be at that row and column.
    void expectCellsKnowTheirPlace() {
        const int r = rows(), c = columns();
        for (int row = 0; row < r; ++row)
            for (int column = 0; column < c; ++column) {
                SCOPED_TRACE(testing::Message() << "cell " << row << " " << column);
                const QString cell = cellAt(row, column);
                ASSERT_FALSE(cell.isEmpty());
                const int index =
                    intOf(call(cell, kAccessible, QStringLiteral("GetIndexInParent")));
                EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetIndexAt"), {row, column})),
                          index);
                EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetRowAtIndex"), {index})),
                          row);
                EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetColumnAtIndex"), {index})),
                          column);
                const QDBusMessage extents =
                    call(table, kTable, QStringLiteral("GetRowColumnExtentsAtIndex"), {index});
                ASSERT_EQ(extents.type(), QDBusMessage::ReplyMessage);
                const QVariantList got = extents.arguments();
                ASSERT_EQ(got.size(), 6);
                EXPECT_TRUE(got[0].toBool());
                EXPECT_EQ(got[1].toInt(), row);
                EXPECT_EQ(got[2].toInt(), column);
                EXPECT_EQ(got[3].toInt(), 1);
                EXPECT_EQ(got[4].toInt(), 1);
            }
        // The column headers, found from the cells, know their columns too.
        const QStringList names = {"Root", "Interval", "Beats", "Lyrics/Notes"};
        for (int column = 0; column < c; ++column) {
            SCOPED_TRACE(testing::Message() << "header " << column);
            const QString header =
                pathOf(call(table, kTable, QStringLiteral("GetColumnHeader"), {column})
                           .arguments()
                           .value(0));
            ASSERT_FALSE(header.isEmpty());
            EXPECT_EQ(property(header, kAccessible, QStringLiteral("Name")).toString(),
                      names.value(column));
            const int index = intOf(call(header, kAccessible, QStringLiteral("GetIndexInParent")));
            EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetColumnAtIndex"), {index})),
                      column);
            EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetRowAtIndex"), {index})), -1);
        }
    }

    ProgramFolders folders;
    VirtualDisplay display;
    AccessibilityBus bus;
    QDBusConnection reader{QString()};
    QProcess program;
    QString app, table;
    bool lost = false; // a call went unanswered
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
};

TEST_F(ScreenReader, EveryQuestionOfTheChordTableIsAnsweredAndEachCellKnowsItsPlace) {
    ASSERT_NO_FATAL_FAILURE(start("{title: Song}\n[C]one [Am]two [F]three [G7]four\n"));
    // The sheet's progression is listed but not chosen yet: the table is empty.
    ASSERT_EQ(rows(), 0);
    ASSERT_EQ(columns(), 4);
    ASSERT_NO_FATAL_FAILURE(askEverything(table));

    // The user chooses the progression in the list.
    const QString listed = find([&](const QString& path) {
        return path != table &&
               property(path, kAccessible, QStringLiteral("Name")).toString() == "Song";
    });
    ASSERT_FALSE(listed.isEmpty()) << "the progression is not listed";
    ASSERT_TRUE(display.answerTheSoundMessage()) << "no message that there is no sound";
    for (int attempt = 0; attempt < 5 && rows() != 4; ++attempt) {
        click(listed);
        waitFor([&] { return rows() == 4; }, 3000);
    }
    ASSERT_EQ(rows(), 4) << "the progression's chords are not shown";
    ASSERT_NO_FATAL_FAILURE(expectCellsKnowTheirPlace());
    ASSERT_NO_FATAL_FAILURE(askEverything(table));

    // The reader is on the last row when the user deletes its chord: it asks of the row that
    // went, and of the cell it still holds.
    const QString held = cellAt(3, 0);
    const int heldIndex = intOf(call(held, kAccessible, QStringLiteral("GetIndexInParent")));
    click(cellAt(3, 1));
    display.xdotool({"key", "Delete"});
    ASSERT_TRUE(waitFor([&] { return rows() == 3; })) << "the chord was not deleted";
    const QDBusMessage selected = call(table, kTable, QStringLiteral("IsSelected"), {3, 0});
    EXPECT_TRUE(selected.type() == QDBusMessage::ErrorMessage ||
                !selected.arguments().value(0).toBool());
    call(table, kTable, QStringLiteral("GetRowExtentAt"), {3, 1});
    call(table, kTable, QStringLiteral("GetColumnExtentAt"), {3, 1});
    call(table, kTable, QStringLiteral("GetRowColumnExtentsAtIndex"), {heldIndex});
    call(held, kAccessible, QStringLiteral("GetIndexInParent"));
    call(held, kAccessible, QStringLiteral("GetState"));
    ASSERT_FALSE(lost);
    ASSERT_NO_FATAL_FAILURE(expectCellsKnowTheirPlace());
    ASSERT_NO_FATAL_FAILURE(askEverything(table));
    EXPECT_TRUE(quitsOnSigterm(program));
}

// The other tables a reader finds beside the chord table, the lists, and the objects that are
// no table at all, asked the same, and asked wrongly.
TEST_F(ScreenReader, QuestionsPutWronglyOrToAnyTableAreAnsweredAndTheProgramGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start("{title: Song}\n[C]one [Am]two\n"));
    const QString list = find([&](const QString& path) {
        return path != table && interfaces(path).contains(kTable) &&
               property(path, kAccessible, QStringLiteral("Name")).toString() == "Progressions";
    });
    ASSERT_FALSE(list.isEmpty()) << "no list of progressions";
    ASSERT_NO_FATAL_FAILURE(askEverything(list));
    const QString header = pathOf(
        call(table, kAccessible, QStringLiteral("GetChildAtIndex"), {0}).arguments().value(0));
    const QString item = pathOf(
        call(list, kAccessible, QStringLiteral("GetChildAtIndex"), {0}).arguments().value(0));
    for (const QString& of : {table, list, header, item, root}) {
        SCOPED_TRACE(of.toStdString());
        ASSERT_NO_FATAL_FAILURE(askWrongly(of));
    }
    EXPECT_TRUE(quitsOnSigterm(program));
}

} // namespace
