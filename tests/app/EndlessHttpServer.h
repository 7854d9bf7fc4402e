#pragma once
// An HTTP server on the loopback address that answers one request with an answer that never
// ends (a chunked body, or header lines that never reach the blank line), from a thread of its
// own, so that it sends as fast as the client takes the bytes whatever the client's own thread is
// doing. Over https it presents the test certificate. It stops when the client goes away, after a
// bound on what it sends, or when it is destroyed. Held, it waits after the request until
// release().
#include "TestCertificate.h"
#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QString>
#include <memory>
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
    // The address sanitizer holds freed blocks back for a while (a few MiB in these tests, see
    // the test program's sanitizer options) and pads every block, so the bytes passed through
    // count again in the peak; an unbounded read-ahead still grows far past.
    static constexpr qint64 kAllocatorSlack = qint64(8) << 20;
#else
    static constexpr qint64 kAllocatorSlack = 0;
#endif

    enum class Endless { Body, Headers };
    enum class Scheme { Http, Https };

    explicit EndlessHttpServer(bool held = false, Endless what = Endless::Body,
                               Scheme scheme = Scheme::Http)
        : held(held), what(what), scheme(scheme) {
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
        return QStringLiteral("%1://127.0.0.1:%2/update/orvella.plist")
            .arg(scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(port);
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

    // One connection's bytes both ways, in the clear or through TLS.
    struct Channel {
        int fd = -1;
        std::unique_ptr<QSslSocket> tls;
    };

    void serve(int fd) {
        Channel channel{fd, nullptr};
        if (scheme == Scheme::Https) {
            // Qt's blocking calls work on this thread without an event loop of its own.
            channel.tls = std::make_unique<QSslSocket>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(testSslCertificate());
            config.setPrivateKey(testSslKey());
            channel.tls->setSslConfiguration(config);
            if (!channel.tls->setSocketDescriptor(fd))
                return;
            channel.tls->startServerEncryption();
            if (!channel.tls->waitForEncrypted(10000))
                return;
        }
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            const std::string bytes = receive(channel);
            if (bytes.empty())
                return;
            request += bytes;
        }
        gotRequest = true;
        for (int i = 0; held && !released && i < 600 && !stopping; ++i)
            ::usleep(100 * 1000);
        std::string start, piece;
        if (what == Endless::Body) {
            start = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
            piece = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        } else {
            start = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
            for (int i = 0; i < 64; ++i)
                piece += "X-Filler: " + std::string(1012, 'x') + "\r\n";
        }
        if (!send(channel, start))
            return;
        while (sent < kMaxSendBytes && !stopping && send(channel, piece))
            ;
        if (channel.tls)
            channel.tls->abort();
    }

    // What arrives next; empty when the client went away, when stopping or after a minute.
    std::string receive(Channel& c) {
        char buffer[4096];
        for (int i = 0; i < 600 && !stopping; ++i) {
            qint64 n = 0;
            if (c.tls) {
                if (c.tls->bytesAvailable() == 0 && !c.tls->waitForReadyRead(100)) {
                    if (c.tls->state() != QAbstractSocket::ConnectedState)
                        return {};
                    continue;
                }
                n = c.tls->read(buffer, sizeof buffer);
            } else {
                if (!wait(c.fd, POLLIN))
                    return {};
                n = ::recv(c.fd, buffer, sizeof buffer, 0);
            }
            if (n <= 0)
                return {};
            return std::string(buffer, size_t(n));
        }
        return {};
    }

    bool send(Channel& c, const std::string& bytes) {
        if (c.tls)
            return sendTls(*c.tls, bytes);
        size_t done = 0;
        while (done < bytes.size()) {
            if (!wait(c.fd, POLLOUT))
                return false;
            const ssize_t n = ::send(c.fd, bytes.data() + done, bytes.size() - done,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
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

    // Queues the bytes once the socket's own queue is short, so that the server holds little
    // and sends only as fast as the client reads.
    bool sendTls(QSslSocket& tls, const std::string& bytes) {
        constexpr qint64 kQueued = 256 * 1024;
        for (int i = 0; i < 600 && !stopping; ++i) {
            if (tls.state() != QAbstractSocket::ConnectedState) {
                left = true;
                return false;
            }
            if (tls.bytesToWrite() + tls.encryptedBytesToWrite() < kQueued) {
                tls.write(bytes.data(), qint64(bytes.size()));
                tls.flush();
                sent += qint64(bytes.size());
                return true;
            }
            tls.waitForBytesWritten(100);
        }
        return false;
    }

    const bool held;
    const Endless what;
    const Scheme scheme;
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
