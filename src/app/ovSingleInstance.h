#pragma once
// One program per user, so that two copies never overwrite each other's preference file. The
// first copy holds a lock file in the user's runtime folder for its whole life and listens on a
// local socket beside it; a later launch finds the lock taken, hands its documents to the
// running copy (over D-Bus when the session bus has the program's name, else over the socket)
// and exits.
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <future>
#include <memory>

class QLocalServer;

class ovSingleInstance : public QObject {
    Q_OBJECT
    struct Attempt {
        std::unique_ptr<QLockFile> lock;
        bool heldByAnother = false;
    };

public:
    // The lock, begun on a thread before the application object is made and handed to the
    // claim: the lock file is written through to the disk, which may take longer than anything
    // else before the first window, and making the application object takes longer still.
    // Released when it goes unclaimed.
    class LockAhead {
    public:
        explicit LockAhead(const QString& runtimeFolder = QString());

    private:
        friend class ovSingleInstance;
        QString folder;
        std::future<Attempt> attempt;
    };

    // runtimeFolder: where the lock and the socket live; empty means the user's runtime folder.
    explicit ovSingleInstance(const QString& runtimeFolder = QString(), QObject* parent = nullptr);
    // The claim takes the lock begun ahead, in that one's folder.
    explicit ovSingleInstance(LockAhead ahead, QObject* parent = nullptr);
    ~ovSingleInstance() override;

    // True when this process may run: it is now the one program of the user, or the runtime
    // folder cannot hold a lock at all.
    bool claim();
    // After a claim that took the lock: listens for the documents of later launches. Until
    // then a later launch keeps trying to reach the socket, up to its deadline.
    void listen();
    // True after a claim that took the lock: no other copy of the program runs now.
    bool holdsLock() const { return lock != nullptr; }
    // Hands the documents to the running copy; true when it took them. They go over exactly one
    // way: the socket is tried only when the bus does not reach the running copy at all, never
    // after a bus call that may have arrived.
    bool forward(const QStringList& paths, int timeoutMs = 5000);

    QString lockPath() const;
    QString socketPath() const;

    // The wire form of a document list: a JSON array of paths and a line feed; and back
    // (anything else gives no paths).
    static QByteArray encode(const QStringList& paths);
    static QStringList decode(const QByteArray& line);

Q_SIGNALS:
    // Raised from the event loop after the sender has had its answer.
    void documentsReceived(const QStringList& paths);

private:
    enum class Delivery { Delivered, NotReached, Failed };
    Delivery forwardOverDBus(const QStringList& paths, int timeoutMs);
    bool forwardOverSocket(const QStringList& paths, int timeoutMs);
    void acceptConnection();
    static QString lockPathIn(const QString& folder);
    static Attempt takeLock(const QString& folder);

    QString folder;
    std::future<Attempt> ahead;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
};

// The program's arguments that name documents (Qt's own options are gone already), made
// absolute against the launching folder; "file:" URLs become local paths.
QStringList documentArguments(const QStringList& arguments);
