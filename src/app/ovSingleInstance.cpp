/*
 * Keeps one copy of the program running per folder and hands a later launch's documents to it. A
 * file lock decides who is first: claim takes it, and its holder then calls listen to accept
 * document lists on a local socket. A launch that finds the lock held calls forward, which tries
 * the session bus, then the socket, then the lock itself in case the other copy has ended. The
 * lock lasts as long as its descriptor stays open, so whoever owns the LockFile owns the claim.
 */
#include "ovSingleInstance.h"
#include "ovScriptingInterface.h"
#include "platform/LocalFile.h"
#include "platform/Log.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A document list is a handful of paths; anything longer is not from our program.
constexpr qint64 maxMessageBytes = 1 << 20;

// Between two tries to reach a running copy that is still starting.
constexpr int retryPauseMs = 100;
// A lock file swapped or set aside between our open and our lock is opened again, a few times.
constexpr int lockRounds = 4;

QString runtimeFolderOr(const QString& folder) {
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                            : folder;
}

// Renames what stands at the lock's place (never following it) to a name of its own beside it;
// false when it stays where it is.
bool setAside(const QByteArray& path, mode_t mode) {
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1();
    QByteArray aside = path + ".bad-" + stamp;
    struct stat st;
    // A rename would replace an existing file, so a free name is sought first: the plain stamp,
    // then the stamp with -2, -3 and so on. lstat also counts a dangling link as taken.
    for (int n = 2; ::lstat(aside.constData(), &st) == 0; ++n)
        aside = path + ".bad-" + stamp + '-' + QByteArray::number(n);
    const bool moved = ::rename(path.constData(), aside.constData()) == 0;
    // Kept at once, because building the log text may change errno.
    const int error = errno;
    platform::debugLog(
        moved ? QStringLiteral("the single-instance lock %1 was set aside as %2: %3")
                    .arg(QFile::decodeName(path), QFile::decodeName(aside),
                         platform::whyNotAFile(mode))
              : QStringLiteral("the single-instance lock %1 could not be set aside (%2): %3")
                    .arg(QFile::decodeName(path), qt_error_string(error),
                         platform::whyNotAFile(mode)));
    return moved;
}

// Inode numbers repeat across file systems, so the device has to match as well.
bool sameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

ovSingleInstance::LockFile::~LockFile() {
    if (fd >= 0)
        ::close(fd);
}

ovSingleInstance::LockFile& ovSingleInstance::LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        // The source is left at -1; otherwise its destructor would close the descriptor and drop
        // the lock just moved here.
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

// Starts takeLock on another thread, so the caller can go on with other start-up work; claim later
// collects the result and waits if it is not ready. takeLock works from the folder alone and
// touches no object.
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

// Ends in one of three ways: an open lock, heldByAnother set, or neither when the state cannot be
// determined. claim and forward treat these three differently, so an error must not be reported as
// a held lock.
ovSingleInstance::Attempt ovSingleInstance::takeLock(const QString& folder) {
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(lockPathIn(folder));
    Attempt attempt;
    for (int round = 0; round < lockRounds; ++round) {
        struct stat there;
        if (::lstat(path.constData(), &there) == 0 && !S_ISREG(there.st_mode)) {
            if (!setAside(path, there.st_mode))
                return attempt;
            // The place is free now; the next round creates a fresh file there.
            continue;
        }
        // Read only: the lock needs no more, and a file that is not ours is never changed.
        LockFile file(::open(path.constData(),
                             O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        struct stat opened;
        if (!file.isOpen()) {
            // Swapped for something else since the look above: look again.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                continue;
            return attempt;
        }
        if (::fstat(file.descriptor(), &opened) != 0)
            return attempt;
        // A named pipe opens without error or waiting because of O_NONBLOCK, so the type is tested
        // again on the descriptor. The next round's lstat then finds the pipe and sets it aside.
        if (!S_ISREG(opened.st_mode))
            continue;
        if (::flock(file.descriptor(), LOCK_EX | LOCK_NB) != 0) {
            // Only EWOULDBLOCK proves that somebody holds the lock; other errors, such as a file
            // system without locking, leave this false.
            attempt.heldByAnother = errno == EWOULDBLOCK;
            return attempt;
        }
        // Still the file at the lock's place, so that a later launch meets this very lock.
        if (::lstat(path.constData(), &there) == 0 && sameEntry(there, opened)) {
            // Had the file been replaced after the open, a later launch would lock the new one and
            // both copies would believe they were first. In that case this file is closed at the
            // end of the round and the search starts again.
            attempt.lock = std::move(file);
            return attempt;
        }
    }
    return attempt;
}

bool ovSingleInstance::claim() {
    // A future gives its result once and is invalid afterwards, so a repeated claim takes the
    // direct path through takeLock.
    Attempt attempt = ahead.valid() ? ahead.get() : takeLock(folder);
    lock = std::move(attempt.lock);
    if (lock.isOpen())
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
    // claim can also return true without a lock; such a copy does not listen, because it cannot
    // know whether the socket belongs to another one.
    if (!lock.isOpen() || server)
        return;
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed copy would make listen fail. Holding the lock is what
    // permits the removal: without it, a running copy could lose its socket.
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
            // Checked before looking for a line end, so a sender that never ends its line is cut
            // off once more than 1,048,576 bytes are waiting.
            if (socket->bytesAvailable() > maxMessageBytes) {
                socket->abort();
                return;
            }
            // Part of a line stays in the buffer, and the next readyRead looks again.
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

// Repeats until the documents are delivered, the lock is won or there is no reason to wait. The
// socket is tried only when the bus reached nobody. A Failed delivery is not repeated, since the
// other copy may have received the list already and would open the documents twice.
ovSingleInstance::HandOver ovSingleInstance::forward(const QStringList& paths, int timeoutMs,
                                                     const std::function<bool()>& giveUp) {
    while (true) {
        Delivery delivery = forwardOverDBus(paths, timeoutMs);
        if (delivery == Delivery::NotReached)
            delivery = forwardOverSocket(paths, timeoutMs);
        if (delivery == Delivery::Delivered)
            return HandOver::Delivered;
        if (delivery == Delivery::Failed)
            return HandOver::NotTaken;
        // Not listening yet: a copy that is still starting holds the lock all the while.
        Attempt attempt = takeLock(folder);
        if (attempt.lock.isOpen()) {
            // The other copy is gone. Keeping the lock makes this object the first copy, just as
            // after a successful claim, so listen works from here on.
            lock = std::move(attempt.lock);
            return HandOver::TookOver;
        }
        // With no lock and no holder there is nobody to wait for. giveUp is asked only after a
        // full round, so its answer can be delayed by the timeouts of both deliveries.
        if (!attempt.heldByAnother || (giveUp && giveUp()))
            return HandOver::NotTaken;
        QThread::msleep(retryPauseMs);
    }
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
    // A reply means the list was accepted, not that the documents are open: OpenDocuments only
    // queues the opening.
    if (answer.type() == QDBusMessage::ReplyMessage)
        return Delivery::Delivered;
    const QDBusError error(answer);
    platform::warningLog(QStringLiteral("Handing the documents over the session bus failed: ") +
                         error.message());
    // Only a name that vanished in between means the call never reached a running copy.
    return error.type() == QDBusError::ServiceUnknown ? Delivery::NotReached : Delivery::Failed;
}

ovSingleInstance::Delivery ovSingleInstance::forwardOverSocket(const QStringList& paths,
                                                               int timeoutMs) {
    // One deadline covers all three waits: with 1000 ms, a connection that takes 300 leaves 700
    // for writing and reading. The floor of 1 keeps the value positive, because Qt's wait
    // functions take -1 as no time limit.
    const QDeadlineTimer deadline(timeoutMs);
    const auto left = [&deadline] { return int(std::max<qint64>(deadline.remainingTime(), 1)); };
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    // Nothing has been sent yet, so forward may try again; from the write onwards a problem counts
    // as Failed.
    if (!socket.waitForConnected(left()))
        return Delivery::NotReached;
    socket.write(encode(paths));
    if (!socket.waitForBytesWritten(left()))
        return Delivery::Failed;
    // The answer may arrive in pieces. The loop ends with a whole line, a closed connection or the
    // deadline, and the last two normally leave no "ok" to read.
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
           socket.waitForReadyRead(left()))
        ;
    return socket.readLine(16).startsWith("ok") ? Delivery::Delivered : Delivery::Failed;
}

// The line end marks the end of the message. JSON escapes a line break inside a path, so two paths
// travel as ["/a","/b"] on a single line.
QByteArray ovSingleInstance::encode(const QStringList& paths) {
    return QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact) + '\n';
}

QStringList ovSingleInstance::decode(const QByteArray& line) {
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed());
    QStringList paths;
    // Text that does not parse gives a null document, which is no array, and so an empty list.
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
