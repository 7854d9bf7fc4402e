#pragma once
// A mount for one test: a folder shown at a second place, or a small memory file system. The
// mounts are made in a mount namespace of the test program's own (entered on first use), so the
// machine's other processes never see them; each goes when its guard goes out of scope.
#include <QFile>
#include <QString>
#include <sched.h>
#include <sys/mount.h>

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

    TestMount(TestMount&& other) noexcept : m_at(other.m_at), m_mounted(other.m_mounted) {
        other.m_mounted = false;
    }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    ~TestMount() {
        if (m_mounted)
            umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }

    bool mounted() const { return m_mounted; }

private:
    TestMount(const QString& at, bool mounted) : m_at(at), m_mounted(mounted) {}
    QString m_at;
    bool m_mounted;
};
