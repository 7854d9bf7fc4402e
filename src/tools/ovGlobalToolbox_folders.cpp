#include "ovGlobalToolbox_folders.h"
#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString deleteAction = QStringLiteral("delete");

QString childPath(const QString& folder, const QByteArray& name) {
    return folder + QLatin1Char('/') + QFile::decodeName(name);
}

// Works through descriptors relative to the folder being emptied, so that nothing swapped for
// a link between looking and deleting can lead the walk out of the tree.
void emptyOpenFolder(int fd, const QString& path, FileOutcome& outcome) {
    const int listing = dup(fd);
    DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
    if (!dir) {
        outcome.fail(QStringLiteral("read the folder"), path, errno);
        if (listing >= 0)
            close(listing);
        return;
    }
    QByteArrayList names;
    while (const dirent* entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    closedir(dir);

    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QByteArray& name = names[i];
        struct stat st {};
        if (fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                outcome.fail(deleteAction, childPath(path, name), errno);
            continue;
        }
        int flags = 0;
        if (S_ISDIR(st.st_mode)) {
            const int sub =
                openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                outcome.fail(QStringLiteral("open the folder"), childPath(path, name), errno);
                continue;
            }
            emptyOpenFolder(sub, childPath(path, name), outcome);
            close(sub);
            flags = AT_REMOVEDIR;
        }
        if (unlinkat(fd, name.constData(), flags) != 0)
            outcome.fail(deleteAction, childPath(path, name), errno);
    }
}

} // namespace

namespace ovGlobalToolbox {

FileOutcome deleteFilesFromFolder(const QString& folder) {
    FileOutcome outcome;
    const int fd = open(QFile::encodeName(folder).constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        outcome.fail(QStringLiteral("open the folder"), folder, errno);
        return outcome;
    }
    emptyOpenFolder(fd, folder, outcome);
    close(fd);
    return outcome;
}

} // namespace ovGlobalToolbox
