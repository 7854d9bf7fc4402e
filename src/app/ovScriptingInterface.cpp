#include "ovScriptingInterface.h"
#include "App.h"
#include "platform/Log.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>

ovScriptingInterface::ovScriptingInterface(QObject* parent) : QObject(parent) {}

bool ovScriptingInterface::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        platform::debugLog(QStringLiteral("no session bus: scripting is off"));
        return false;
    }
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
    return App::instance()->Event_HandleAppleEvent(
        QStringLiteral("shcd"), {{QStringLiteral("rtnt"), root}, {QStringLiteral("typp"), type}});
}

bool ovScriptingInterface::PlayChord() {
    return App::instance()->Event_HandleAppleEvent(QStringLiteral("plcd"), {});
}

void ovScriptingInterface::OpenDocuments(const QStringList& paths) {
    QStringList absolute;
    for (const QString& p : paths)
        if (QFileInfo(p).isAbsolute())
            absolute << p;
    App::instance()->openDocuments(absolute);
}
