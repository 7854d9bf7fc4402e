#include "ipodFiles.h"
#include "ovGlobalToolbox_folders.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ipodFiles {

namespace {
QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}
} // namespace

Presence presence(const QString& path) {
    struct stat st {};
    if (lstat(native(path).constData(), &st) != 0)
        return Presence::Missing;
    if (S_ISLNK(st.st_mode))
        return Presence::Link;
    return S_ISDIR(st.st_mode) ? Presence::Folder : Presence::Other;
}

FileOutcome makeFolder(const QString& path) {
    FileOutcome outcome;
    struct stat st {};
    if (stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return outcome;
    if (mkdir(native(path).constData(), 0755) != 0)
        outcome.fail(QStringLiteral("create the folder"), path, errno);
    return outcome;
}

FileOutcome removeEntry(const QString& path) {
    FileOutcome outcome;
    switch (presence(path)) {
    case Presence::Missing:
        return outcome;
    case Presence::Folder:
        outcome = ovGlobalToolbox::deleteFilesFromFolder(path);
        if (rmdir(native(path).constData()) != 0)
            outcome.fail(QStringLiteral("delete"), path, errno);
        return outcome;
    case Presence::Link:
    case Presence::Other:
        if (unlink(native(path).constData()) != 0)
            outcome.fail(QStringLiteral("delete"), path, errno);
        return outcome;
    }
    return outcome;
}

FileOutcome writePage(const QString& path, const QString& text) {
    FileOutcome outcome;
    const QString action = QStringLiteral("write");
    const int fd =
        open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome.fail(action, path, errno);
        return outcome;
    }
    const QByteArray bytes = text.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            outcome.fail(action, path, n < 0 ? errno : EIO);
            break;
        }
        done += n;
    }
    // A full or vanished volume may only say so once the data goes out to it.
    if (outcome.ok && fsync(fd) != 0)
        outcome.fail(action, path, errno);
    if (close(fd) != 0)
        outcome.fail(action, path, errno);
    return outcome;
}

int nameLimit(const QString& folder) {
    struct statvfs fs {};
    if (statvfs(native(folder).constData(), &fs) == 0 && fs.f_namemax > 0 && fs.f_namemax < 255)
        return int(fs.f_namemax);
    return 255;
}

} // namespace ipodFiles
