#include "ipodVolumes.h"
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>

ipodVolumeSource::~ipodVolumeSource() = default;

namespace ipodVolumes {

bool isNetworkMount(const ipodVolume& v) {
    static const QSet<QString> networkTypes = {
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),
        QStringLiteral("cifs"),        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),       QStringLiteral("ncpfs"),
        QStringLiteral("afs"),         QStringLiteral("coda"),
        QStringLiteral("9p"),          QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),   QStringLiteral("lustre"),
        QStringLiteral("davfs"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.s3fs"),   QStringLiteral("fuse.glusterfs"),
        QStringLiteral("autofs"),
    };
    if (networkTypes.contains(v.fileSystem.toLower()))
        return true;
    // "//server/share" and "server:/export", whatever the file system calls itself.
    const QString& d = v.device;
    return d.startsWith(QLatin1String("//")) ||
           (!d.startsWith(QLatin1Char('/')) && d.contains(QLatin1String(":/")));
}

namespace {

// How long a volume may take to show its top folder before the scan goes on without it. A
// mounted local volume answers from the system's caches in a few milliseconds; one whose server
// has stopped answering (a hung FUSE daemon, a lost network) never does, and the window opens
// only once the scan is over, so it should not wait much longer than a user notices.
constexpr std::chrono::milliseconds answerLimit{500};

// Whether the folder at path has a top-level entry "iPod_Control" (in any letter case) that is
// there once a link is followed.
bool holdsControlFolder(const QByteArray& path) {
    DIR* dir = opendir(path.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        if (qstricmp(entry->d_name, "iPod_Control") == 0 &&
            fstatat(dirfd(dir), entry->d_name, &st, 0) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool holdsPlayer(const QByteArray& path) {
    struct stat st {};
    return stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && holdsControlFolder(path);
}

// One look into a volume, made on a thread of its own. A thread stuck in the kernel on a volume
// that never answers can be neither stopped nor joined: it is detached and owns what it touches.
struct Probe {
    QByteArray path;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool holds = false;
};

// The paths of the volumes whose probe has not come back yet, from this scan or an earlier one:
// a volume still stuck is not asked again, which would only leave one more thread stuck on it.
struct RunningProbes {
    std::mutex lock;
    QSet<QByteArray> paths;
};

const std::shared_ptr<RunningProbes>& runningProbes() {
    static const auto running = std::make_shared<RunningProbes>();
    return running;
}

// Starts the look into the volume at path; null when a probe of it is still running or no
// thread could be started, a volume that does not answer either way.
std::shared_ptr<Probe> startProbe(const QByteArray& path) {
    std::shared_ptr<RunningProbes> running = runningProbes();
    {
        const std::lock_guard<std::mutex> held(running->lock);
        if (running->paths.contains(path))
            return nullptr;
        running->paths.insert(path);
    }
    auto probe = std::make_shared<Probe>();
    probe->path = path;
    // The thread takes no signals: one sent to the program (SIGTERM above all) that the system
    // hands to a thread stuck in the kernel waits there undelivered, and the program never quits.
    sigset_t all, kept;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &kept);
    const auto restoreSignals = qScopeGuard([&] { pthread_sigmask(SIG_SETMASK, &kept, nullptr); });
    try {
        std::thread([probe, running] {
            const bool holds = holdsPlayer(probe->path);
            // Off the list before the answer is told, so that a scan right after this one
            // looks into the volume again.
            {
                const std::lock_guard<std::mutex> held(running->lock);
                running->paths.remove(probe->path);
            }
            {
                const std::lock_guard<std::mutex> held(probe->lock);
                probe->holds = holds;
                probe->done = true;
            }
            probe->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        const std::lock_guard<std::mutex> held(running->lock);
        running->paths.remove(path);
        return nullptr;
    }
    return probe;
}

} // namespace

QList<ipodVolume> players(const ipodVolumeSource& source) {
    const QList<ipodVolume> volumes = source.mountedVolumes();
    // Every volume is looked into at once, so that however many do not answer the scan takes
    // the time limit once. Network volumes are never touched at all.
    const auto lookedInto = [](const ipodVolume& v) {
        return !v.path.isEmpty() &&
               v.name.compare(QLatin1String("Network"), Qt::CaseInsensitive) != 0 &&
               !isNetworkMount(v);
    };
    QHash<QByteArray, std::shared_ptr<Probe>> probes;
    for (const ipodVolume& v : volumes)
        if (lookedInto(v) && !probes.contains(v.path))
            probes.insert(v.path, startProbe(v.path));
    const auto deadline = std::chrono::steady_clock::now() + answerLimit;
    QList<ipodVolume> found;
    for (const ipodVolume& v : volumes) {
        const std::shared_ptr<Probe> probe = lookedInto(v) ? probes.value(v.path) : nullptr;
        if (!probe)
            continue;
        std::unique_lock<std::mutex> held(probe->lock);
        // One row per volume, even where a case-sensitive file system holds two spellings.
        if (probe->finished.wait_until(held, deadline, [&] { return probe->done; }) && probe->holds)
            found << v;
    }
    return found;
}

const ipodVolume* stillMounted(const ipodVolume& listed, const QList<ipodVolume>& now) {
    for (auto it = now.crbegin(); it != now.crend(); ++it)
        if (it->path == listed.path)
            return it->device == listed.device && it->mount.device == listed.mount.device ? &*it
                                                                                          : nullptr;
    return nullptr;
}

bool isOnVolume(const HeldFolder::Mount& folder, const ipodVolume& v) {
    // The table's device number of a mount need not be what a folder on it reports (a btrfs
    // subvolume has a number of its own), while mount ids always agree.
    if (folder.hasId && v.mount.hasId)
        return folder.id == v.mount.id;
    return folder.device == v.mount.device;
}

QString pathText(const QByteArray& path) {
    QString out;
    out.reserve(path.size());
    const auto* b = reinterpret_cast<const unsigned char*>(path.constData());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            out += QChar(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0; // below it the sequence is an overlong one
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out += QChar(char16_t(0xDC00 + lead));
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i += length;
    }
    return out;
}

QByteArray pathBytes(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += QStringView(text).mid(i, 2).toUtf8();
            i += 2;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out += char(unit - 0xDC00);
            ++i;
        } else {
            out += QStringView(text).mid(i, 1).toUtf8();
            ++i;
        }
    }
    return out;
}

} // namespace ipodVolumes
