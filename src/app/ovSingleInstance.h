#pragma once
// One program per user, so that two copies never overwrite each other's preference file. The
// first copy holds a lock on a file in the user's runtime folder for its whole life and listens
// on a local socket beside it; a later launch finds the lock taken, hands its documents to the
// running copy (over D-Bus when the session bus has the program's name, else over the socket)
// and exits.
//
// Who runs is decided by the lock alone, never by what the file holds: the kernel drops a lock
// when its process ends, however it ends, so nothing a crash or a user leaves at that place can
// keep the program from starting. The file is opened without following a link and without
// waiting, and is never written; a folder, a link, a pipe or anything else but a regular file
// at its place is renamed aside and the lock made anew.
#include <QObject>
#include <QStringList>
#include <functional>
#include <future>
#include <utility>

class QLocalServer;

class ovSingleInstance : public QObject {
    Q_OBJECT
    // The lock file held open; a lock taken on it goes with the descriptor.
    class LockFile {
    public:
        LockFile() = default;
        explicit LockFile(int fd) : fd(fd) {}
        ~LockFile();
        LockFile(LockFile&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
        LockFile& operator=(LockFile&& other) noexcept;
        LockFile(const LockFile&) = delete;
        LockFile& operator=(const LockFile&) = delete;
        bool isOpen() const { return fd >= 0; }
        int descriptor() const { return fd; }

    private:
        int fd = -1;
    };
    struct Attempt {
        LockFile lock;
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
    // then a later launch keeps waiting for it, for as long as this copy holds the lock.
    void listen();
    // True after a claim (or a hand-over) that took the lock: no other copy of the program
    // runs now.
    bool holdsLock() const { return lock.isOpen(); }

    enum class HandOver {
        // The running copy took the documents.
        Delivered,
        // It refused them or did not answer in time, or the wait was given up.
        NotTaken,
        // The copy that held the lock ended before it could be reached: this one holds the lock
        // now and is to run in its place, documents and all.
        TookOver,
    };
    // Hands the documents to the running copy. However slow its start, this waits for it to
    // listen for as long as it holds the lock, or until giveUp says so (asked between tries);
    // timeoutMs bounds each exchange once it is reached. The documents go over exactly one way:
    // the socket is tried only when the bus does not reach the running copy at all, never after
    // a bus call that may have arrived.
    HandOver forward(const QStringList& paths, int timeoutMs = 5000,
                     const std::function<bool()>& giveUp = {});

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
    Delivery forwardOverSocket(const QStringList& paths, int timeoutMs);
    void acceptConnection();
    static QString lockPathIn(const QString& folder);
    static Attempt takeLock(const QString& folder);

    QString folder;
    std::future<Attempt> ahead;
    LockFile lock;
    QLocalServer* server = nullptr;
};

// The program's arguments that name documents (Qt's own options are gone already), made
// absolute against the launching folder; "file:" URLs become local paths.
QStringList documentArguments(const QStringList& arguments);
