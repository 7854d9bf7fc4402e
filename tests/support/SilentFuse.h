#pragma once
// A FUSE file system whose server never answers, as a desktop's hung FUSE daemon or a network
// file system whose server is gone: anything that looks into it waits in the kernel until the
// connection is cut. The test holds the server's end and never reads it. Mounted in the test
// program's own mount namespace (see TestMount). A watchdog cuts the connection once a generous
// time is up, so a test that waits on the mount fails (cutOff() tells) instead of hanging; the
// guard's end cuts it too and unmounts, so nothing stays stuck on it.
#include "ipodMountTable.h"
#include "support/TestMount.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/sysmacros.h>
#include <thread>

class SilentFuse {
public:
    // A FUSE file system of type ("fuse", "fuse.hung", "fuse.sshfs" ...) at the folder at, its
    // connection cut after watchdog at the latest; null when it could not be mounted.
    static std::unique_ptr<SilentFuse> mount(const QString& at, const QByteArray& type,
                                             std::chrono::seconds watchdog) {
        if (!TestMount::available())
            return nullptr;
        std::unique_ptr<SilentFuse> fuse(new SilentFuse(at));
        fuse->m_server = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse->m_server < 0)
            return nullptr;
        const QByteArray options =
            "fd=" + QByteArray::number(fuse->m_server) + ",rootmode=40000,user_id=0,group_id=0";
        if (::mount("silent", fuse->m_at.constData(), type.constData(), MS_NOSUID | MS_NODEV,
                    options.constData()) != 0)
            return nullptr;
        fuse->m_mounted = true;
        // The connection's controls, numbered by the mount's device minor number.
        const QByteArray number = fuse->deviceMinor();
        if (number.isEmpty() || !fuse->m_controls.isValid() ||
            ::mount("fusectl", QFile::encodeName(fuse->m_controls.path()).constData(), "fusectl", 0,
                    nullptr) != 0)
            return nullptr;
        fuse->m_controlsMounted = true;
        fuse->m_connection = QFile::encodeName(fuse->m_controls.path()) + '/' + number;
        fuse->m_watchdog = std::thread([f = fuse.get(), watchdog] {
            std::unique_lock<std::mutex> held(f->m_lock);
            if (!f->m_ending.wait_for(held, watchdog, [f] { return f->m_end; })) {
                f->m_cutOff = true;
                f->abort();
            }
        });
        return fuse;
    }

    ~SilentFuse() {
        if (m_watchdog.joinable()) {
            {
                const std::lock_guard<std::mutex> held(m_lock);
                m_end = true;
            }
            m_ending.notify_all();
            m_watchdog.join();
        }
        abort();
        if (m_mounted)
            umount2(m_at.constData(), MNT_DETACH);
        if (m_server >= 0)
            ::close(m_server);
        if (m_controlsMounted)
            umount2(QFile::encodeName(m_controls.path()).constData(), MNT_DETACH);
    }
    SilentFuse(const SilentFuse&) = delete;
    SilentFuse& operator=(const SilentFuse&) = delete;

    // The requests queued or waiting for an answer; the server's first request (INIT) is one of
    // them from the mount on. -1 when the count cannot be read.
    int waiting() const {
        QFile f(QFile::decodeName(m_connection + "/waiting"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        bool ok = false;
        const int n = f.readAll().trimmed().toInt(&ok);
        return ok ? n : -1;
    }
    // Ends every wait on the file system: each gets an error at once, and so does every later
    // look.
    void abort() const {
        QFile f(QFile::decodeName(m_connection + "/abort"));
        if (!m_connection.isEmpty() && f.open(QIODevice::WriteOnly))
            f.write("1");
    }
    // Whether the watchdog had to cut the connection: something was still waiting on the mount.
    bool cutOff() const {
        const std::lock_guard<std::mutex> held(m_lock);
        return m_cutOff;
    }

private:
    explicit SilentFuse(const QString& at) : m_at(QFile::encodeName(QDir::cleanPath(at))) {}

    // The mount's device minor number, as the mount table gives it, for a look into the mount
    // would wait.
    QByteArray deviceMinor() const {
        QByteArray found;
        for (const ipodVolume& v : ipodMountTable().mountedVolumes())
            if (v.path == m_at)
                found = QByteArray::number(minor(v.mount.device));
        return found;
    }

    QByteArray m_at;
    int m_server = -1;
    bool m_mounted = false;
    QTemporaryDir m_controls;
    bool m_controlsMounted = false;
    QByteArray m_connection; // the connection's control folder
    mutable std::mutex m_lock;
    std::condition_variable m_ending;
    bool m_end = false;
    bool m_cutOff = false;
    std::thread m_watchdog;
};
