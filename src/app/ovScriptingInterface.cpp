#include "ovScriptingInterface.h"
#include "App.h"
#include "platform/Log.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QFileInfo>
#include <dbus/dbus.h>
#include <limits>

namespace {

// libdbus stops reading a connection while more than 63 MiB of received messages are alive,
// and resumes from whichever thread frees them. Qt frees them on the main thread, where it
// cannot re-enable its socket notifier: the bus side would stay deaf for the rest of the run
// after one large call. The bus already bounds what it queues for us, so the pause is never
// needed.
void neverPauseReading(const QDBusConnection& bus) {
    if (auto* connection = static_cast<DBusConnection*>(bus.internalPointer()))
        dbus_connection_set_max_received_size(connection, std::numeric_limits<long>::max());
}

} // namespace

QString ovScripting::checkDocumentList(const QStringList& paths) {
    if (paths.size() > maxDocuments)
        return QStringLiteral("%1 documents at once; at most %2 are taken")
            .arg(paths.size())
            .arg(maxDocuments);
    for (const QString& p : paths)
        if (p.size() > maxPathBytes || p.toUtf8().size() > maxPathBytes)
            return QStringLiteral("a path longer than %1 bytes").arg(maxPathBytes);
    return QString();
}

ovScriptingInterface::ovScriptingInterface(QObject* parent) : QObject(parent) {}

bool ovScriptingInterface::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        platform::debugLog(QStringLiteral("no session bus: scripting is off"));
        return false;
    }
    neverPauseReading(bus);
    if (!bus.registerObject(ovScripting::objectPath, this, QDBusConnection::ExportAllSlots))
        return false;
    const auto reply = bus.interface()->registerService(
        ovScripting::serviceName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        platform::warningLog(QStringLiteral("The name %1 is taken on the session bus; scripting "
                                            "is off.")
                                 .arg(ovScripting::serviceName));
        bus.unregisterObject(ovScripting::objectPath);
        return false;
    }
    return true;
}

bool ovScriptingInterface::ShowChord(const QString& root, const QString& type) {
    if (root.size() > ovScripting::maxNameChars || type.size() > ovScripting::maxNameChars) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("a root or type name longer than %1 characters")
                               .arg(ovScripting::maxNameChars));
        return false;
    }
    return App::instance()->Event_HandleAppleEvent(
        QStringLiteral("shcd"), {{QStringLiteral("rtnt"), root}, {QStringLiteral("typp"), type}});
}

bool ovScriptingInterface::PlayChord() {
    return App::instance()->Event_HandleAppleEvent(QStringLiteral("plcd"), {});
}

void ovScriptingInterface::OpenDocuments(const QStringList& paths) {
    const QString refused = ovScripting::checkDocumentList(paths);
    if (!refused.isEmpty()) {
        platform::warningLog(QStringLiteral("Documents handed over were refused: ") + refused);
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, refused);
        return;
    }
    QStringList absolute;
    for (const QString& p : paths)
        if (QFileInfo(p).isAbsolute())
            absolute << p;
    QMetaObject::invokeMethod(
        App::instance(), [absolute] { App::instance()->openDocuments(absolute); },
        Qt::QueuedConnection);
}
