#include "ovSingleInstance.h"
#include "ovScriptingInterface.h"
#include "platform/Log.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {
// A document list is a handful of paths; anything longer is not from our program.
constexpr qint64 maxMessageBytes = 1 << 20;

QString runtimeFolderOr(const QString& folder) {
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                            : folder;
}
} // namespace

ovSingleInstance::LockAhead::LockAhead(const QString& runtimeFolder)
    : folder(runtimeFolderOr(runtimeFolder)),
      attempt(std::async(std::launch::async, &ovSingleInstance::takeLock, folder)) {}

ovSingleInstance::ovSingleInstance(const QString& runtimeFolder, QObject* parent)
    : QObject(parent), folder(runtimeFolderOr(runtimeFolder)) {}

ovSingleInstance::ovSingleInstance(LockAhead lockAhead, QObject* parent)
    : QObject(parent), folder(std::move(lockAhead.folder)), ahead(std::move(lockAhead.attempt)) {}

ovSingleInstance::~ovSingleInstance() {
    if (server)
        server->close();
}

QString ovSingleInstance::lockPathIn(const QString& folder) {
    return QDir(folder).filePath(ovScripting::serviceName + QStringLiteral(".lock"));
}

QString ovSingleInstance::lockPath() const {
    return lockPathIn(folder);
}

QString ovSingleInstance::socketPath() const {
    return QDir(folder).filePath(ovScripting::serviceName + QStringLiteral(".socket"));
}

ovSingleInstance::Attempt ovSingleInstance::takeLock(const QString& folder) {
    QDir().mkpath(folder);
    Attempt attempt;
    attempt.lock = std::make_unique<QLockFile>(lockPathIn(folder));
    // Only a lock whose process is gone counts as stale, however old it is.
    attempt.lock->setStaleLockTime(0);
    if (!attempt.lock->tryLock(0)) {
        attempt.heldByAnother = attempt.lock->error() == QLockFile::LockFailedError;
        attempt.lock.reset();
    }
    return attempt;
}

bool ovSingleInstance::claim() {
    Attempt attempt = ahead.valid() ? ahead.get() : takeLock(folder);
    lock = std::move(attempt.lock);
    if (lock)
        return true;
    if (attempt.heldByAnother)
        return false;
    // A runtime folder we cannot write must not keep the program from starting.
    platform::warningLog(QStringLiteral("Cannot tell whether Orvella runs already: no lock "
                                        "file in ") +
                         folder);
    return true;
}

void ovSingleInstance::listen() {
    if (!lock || server)
        return;
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath()))
        platform::warningLog(QStringLiteral("No document hand-over socket: ") +
                             server->errorString());
    connect(server, &QLocalServer::newConnection, this, &ovSingleInstance::acceptConnection);
}

void ovSingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A caller that says nothing is not kept waiting forever.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->bytesAvailable() > maxMessageBytes) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QStringList paths = decode(socket->readLine(maxMessageBytes));
            const QString refused = ovScripting::checkDocumentList(paths);
            if (!refused.isEmpty()) {
                platform::warningLog(QStringLiteral("Documents handed over were refused: ") +
                                     refused);
                socket->write("refused\n");
                socket->disconnectFromServer();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            // Answered first: whatever opening raises cannot make the sender try again.
            if (!paths.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, paths] { Q_EMIT documentsReceived(paths); }, Qt::QueuedConnection);
        });
    }
}

bool ovSingleInstance::forward(const QStringList& paths, int timeoutMs) {
    switch (forwardOverDBus(paths, timeoutMs)) {
    case Delivery::Delivered:
        return true;
    case Delivery::Failed:
        return false;
    case Delivery::NotReached:
        break;
    }
    return forwardOverSocket(paths, timeoutMs);
}

ovSingleInstance::Delivery ovSingleInstance::forwardOverDBus(const QStringList& paths,
                                                             int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(ovScripting::serviceName).value())
        return Delivery::NotReached;
    QDBusMessage call =
        QDBusMessage::createMethodCall(ovScripting::serviceName, ovScripting::objectPath,
                                       ovScripting::interfaceName, QStringLiteral("OpenDocuments"));
    call << paths;
    const QDBusMessage answer = bus.call(call, QDBus::Block, timeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Delivery::Delivered;
    const QDBusError error(answer);
    platform::warningLog(QStringLiteral("Handing the documents over the session bus failed: ") +
                         error.message());
    // Only a name that vanished in between means the call never reached a running copy.
    return error.type() == QDBusError::ServiceUnknown ? Delivery::NotReached : Delivery::Failed;
}

bool ovSingleInstance::forwardOverSocket(const QStringList& paths, int timeoutMs) {
    // The running copy may still be starting: keep trying until the deadline.
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(encode(paths));
            if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return false;
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
                   socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                ;
            return socket.readLine(16).startsWith("ok");
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

QByteArray ovSingleInstance::encode(const QStringList& paths) {
    return QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact) + '\n';
}

QStringList ovSingleInstance::decode(const QByteArray& line) {
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed());
    QStringList paths;
    if (!doc.isArray())
        return paths;
    for (const QJsonValue& v : doc.array())
        if (v.isString())
            paths << v.toString();
    return paths;
}

QStringList documentArguments(const QStringList& arguments) {
    QStringList paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')))
            continue;
        const QString local =
            arg.startsWith(QLatin1String("file:")) ? QUrl(arg).toLocalFile() : arg;
        if (!local.isEmpty())
            paths << QFileInfo(local).absoluteFilePath();
    }
    return paths;
}
