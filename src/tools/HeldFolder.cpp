#include "HeldFolder.h"
#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

const QString openAction = QStringLiteral("open the folder");
const QString createAction = QStringLiteral("create the folder");
const QString deleteAction = QStringLiteral("delete");
const QString writeAction = QStringLiteral("write");
const QString linkRefused = QStringLiteral("it is a symbolic link, which is never followed");

QByteArray native(const QString& name) {
    return QFile::encodeName(name);
}

HeldFolder::Kind kindOf(const struct stat& st) {
    if (S_ISLNK(st.st_mode))
        return HeldFolder::Kind::Link;
    return S_ISDIR(st.st_mode) ? HeldFolder::Kind::Folder : HeldFolder::Kind::Other;
}

// Why opening as a folder failed: a link is named as one, whatever the system answered.
void failOpen(const QString& action, const QString& path, int error, bool isLink,
              FileOutcome& outcome) {
    if (error == ELOOP || isLink)
        outcome.fail(action, path, linkRefused);
    else
        outcome.fail(action, path, error);
}

} // namespace

HeldFolder::~HeldFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

HeldFolder HeldFolder::open(const QString& path, FileOutcome& outcome) {
    const int fd = ::open(native(path).constData(), folderFlags);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        const bool link = lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
        failOpen(openAction, path, error, link, outcome);
        return {};
    }
    return {fd, path};
}

QString HeldFolder::childPath(const QString& name) const {
    return m_path + QLatin1Char('/') + name;
}

HeldFolder::Kind HeldFolder::kind(const QString& name) const {
    struct stat st {};
    if (m_fd < 0 || fstatat(m_fd, native(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::Missing;
    return kindOf(st);
}

HeldFolder HeldFolder::openChild(const QString& name, const QString& action,
                                 FileOutcome& outcome) const {
    const int fd = openat(m_fd, native(name).constData(), folderFlags);
    if (fd < 0) {
        const int error = errno;
        failOpen(action, childPath(name), error, kind(name) == Kind::Link, outcome);
        return {};
    }
    return {fd, childPath(name)};
}

HeldFolder HeldFolder::openFolder(const QString& name, FileOutcome& outcome) const {
    return openChild(name, openAction, outcome);
}

HeldFolder HeldFolder::openOrMakeFolder(const QString& name, FileOutcome& outcome) const {
    switch (kind(name)) {
    case Kind::Missing:
        return makeFolder(name, outcome);
    case Kind::Other:
        outcome.fail(createAction, childPath(name), EEXIST);
        return {};
    case Kind::Folder:
    case Kind::Link:
        break;
    }
    return openChild(name, openAction, outcome);
}

HeldFolder HeldFolder::makeFolder(const QString& name, FileOutcome& outcome) const {
    if (mkdirat(m_fd, native(name).constData(), 0755) != 0) {
        outcome.fail(createAction, childPath(name), errno);
        return {};
    }
    // Whatever has taken the new folder's place by now is refused as it stands.
    return openChild(name, createAction, outcome);
}

FileOutcome HeldFolder::writeFile(const QString& name, const QByteArray& bytes) const {
    FileOutcome outcome;
    const QString path = childPath(name);
    const int fd = openat(m_fd, native(name).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome.fail(writeAction, path, errno);
        return outcome;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            outcome.fail(writeAction, path, n < 0 ? errno : EIO);
            break;
        }
        done += n;
    }
    // A full or vanished volume may only say so once the data goes out to it.
    if (outcome.ok && fsync(fd) != 0)
        outcome.fail(writeAction, path, errno);
    if (::close(fd) != 0)
        outcome.fail(writeAction, path, errno);
    return outcome;
}

FileOutcome HeldFolder::remove(const QString& name) const {
    FileOutcome outcome;
    removeNative(native(name), outcome);
    return outcome;
}

void HeldFolder::removeNative(const QByteArray& name, FileOutcome& outcome) const {
    const QString path = childPath(QFile::decodeName(name));
    struct stat st {};
    if (fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            outcome.fail(deleteAction, path, errno);
        return;
    }
    int flags = 0;
    if (S_ISDIR(st.st_mode)) {
        const int fd = openat(m_fd, name.constData(), folderFlags);
        if (fd < 0) {
            failOpen(openAction, path, errno, false, outcome);
            return;
        }
        HeldFolder(fd, path).emptyInto(outcome);
        flags = AT_REMOVEDIR;
    }
    if (unlinkat(m_fd, name.constData(), flags) != 0)
        outcome.fail(deleteAction, path, errno);
}

FileOutcome HeldFolder::empty() const {
    FileOutcome outcome;
    emptyInto(outcome);
    return outcome;
}

void HeldFolder::emptyInto(FileOutcome& outcome) const {
    const int listing = dup(m_fd);
    DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
    if (!dir) {
        outcome.fail(QStringLiteral("read the folder"), m_path, errno);
        if (listing >= 0)
            ::close(listing);
        return;
    }
    // The copy shares its reading position with the held descriptor, which an earlier walk
    // may have left at the end.
    rewinddir(dir);
    QByteArrayList names;
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    closedir(dir);

    // Last entry first, as the listing came.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        removeNative(names[i], outcome);
}

int HeldFolder::nameLimit() const {
    struct statvfs fs {};
    if (m_fd >= 0 && fstatvfs(m_fd, &fs) == 0 && fs.f_namemax > 0 && fs.f_namemax < 255)
        return int(fs.f_namemax);
    return 255;
}
