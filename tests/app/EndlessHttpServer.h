#pragma once
// An HTTP server on the loopback address that answers one request with a chunked body that never
// ends, from a thread of its own, so that it sends as fast as the client takes the bytes whatever
// the client's own thread is doing. It stops when the client goes away, after a bound on what it
// sends, or when it is destroyed. Held, it waits after the request until release().
#include <QFile>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class EndlessHttpServer {
public:
    // Far beyond any cap the update check has; past it the server gives up by itself.
    static constexpr qint64 kMaxSendBytes = qint64(4) << 30;
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer holds freed blocks back for a while and pads every block, so the
    // bytes passed through count again in the peak; an unbounded read-ahead still grows far past.
    static constexpr qint64 kAllocatorSlack = qint64(8) << 20;
#else
    static constexpr qint64 kAllocatorSlack = 0;
#endif

    explicit EndlessHttpServer(bool held = false) : held(held) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
        thread = std::thread([this] { run(); });
    }
    ~EndlessHttpServer() {
        stopping = true;
        if (thread.joinable())
            thread.join();
        ::close(listener);
    }

    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/update/orvella.plist").arg(port);
    }
    void release() { released = true; }
    // The request has arrived (and, held, the server waits for release()).
    bool requested() const { return gotRequest; }
    // The client closed or reset the connection while the body was still coming.
    bool clientLeft() const { return left; }
    bool done() const { return finished; }
    qint64 bytesSent() const { return sent; }

private:
    // Waits for the socket to be ready for the events; false when stopping or after a minute.
    bool wait(int fd, short events) {
        for (int i = 0; i < 600 && !stopping; ++i) {
            pollfd p{fd, events, 0};
            if (::poll(&p, 1, 100) > 0)
                return true;
        }
        return false;
    }

    void run() {
        if (wait(listener, POLLIN)) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                serve(fd);
                ::close(fd);
            }
        }
        finished = true;
    }

    void serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!wait(fd, POLLIN))
                return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, size_t(n));
        }
        gotRequest = true;
        for (int i = 0; held && !released && i < 600 && !stopping; ++i)
            ::usleep(100 * 1000);
        if (!send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n"))
            return;
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        while (sent < kMaxSendBytes && !stopping && send(fd, chunk))
            ;
    }

    bool send(int fd, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            if (!wait(fd, POLLOUT))
                return false;
            const ssize_t n =
                ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0) {
                left = true;
                return false;
            }
            done += size_t(n);
            sent += n;
        }
        return true;
    }

    const bool held;
    int listener = -1;
    quint16 port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> released{false};
    std::atomic<bool> gotRequest{false};
    std::atomic<bool> left{false};
    std::atomic<bool> finished{false};
    std::atomic<qint64> sent{0};
};

// The peak memory of a process (VmHWM) in bytes, 0 where it cannot be read.
inline qint64 peakMemoryBytes(qint64 pid = 0) {
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid)
                     : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Brings the peak memory of a process down to what it holds now; false where the system cannot.
inline bool resetPeakMemory(qint64 pid = 0) {
    QFile refs(pid ? QStringLiteral("/proc/%1/clear_refs").arg(pid)
                   : QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
