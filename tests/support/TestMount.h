#pragma once
// A mount for one test: a folder shown at a second place, or a small memory file system. The
// mounts are made in a mount namespace of the test program's own, entered on first use by the
// thread the tests run on (and inherited by the programs it starts), so the machine's other
// processes never see them. Each goes when its guard goes out of scope, from wherever it is by
// then (a folder renamed above a mount takes the mount along).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>

class TestMount {
public:
    // Whether this program may mount: root, and a mount namespace could be made.
    static bool available() {
        static const bool own = unshare(CLONE_NEWNS) == 0 &&
                                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return own;
    }

    // The folder source, seen at the folder at as well.
    static TestMount bind(const QString& source, const QString& at) {
        return TestMount(at, available() && mount(QFile::encodeName(source).constData(),
                                                  QFile::encodeName(at).constData(), nullptr,
                                                  MS_BIND, nullptr) == 0);
    }
    // An empty memory file system of bytes at the folder at.
    static TestMount memory(const QString& at, qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        return TestMount(at, available() && mount("tmpfs", QFile::encodeName(at).constData(),
                                                  "tmpfs", 0, options.constData()) == 0);
    }

    TestMount(TestMount&& other) noexcept : m_root(std::exchange(other.m_root, -1)) {}
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    ~TestMount() {
        if (m_root < 0)
            return;
        // The mount's own top folder, reached through the descriptor held on it.
        umount2(("/proc/self/fd/" + QByteArray::number(m_root)).constData(), MNT_DETACH);
        ::close(m_root);
    }

    bool mounted() const { return m_root >= 0; }

private:
    TestMount(const QString& at, bool mounted)
        : m_root(mounted
                     ? ::open(QFile::encodeName(at).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                     : -1) {}
    int m_root; // the mounted file system's top folder, held; -1 when nothing was mounted
};
