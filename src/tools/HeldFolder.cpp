/*
 * Opens, creates, writes, renames and deletes entries through system calls that take an open
 * descriptor and a single name. A folder opened by path records its mount, and that record is
 * handed down to the folders opened from it, so a deep child is still measured against the first
 * folder. remove and empty both come down to emptyInto, a loop over a stack of levels rather than
 * a recursion. Failures go into a FileOutcome; where a folder is returned, a failed open also
 * gives one whose descriptor is -1, so a caller can test either before going on.
 */
#include "HeldFolder.h"
#include <QByteArrayList>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// O_NOFOLLOW covers only the last component of a path, which is one reason children are opened by
// a single name from a held descriptor. O_DIRECTORY makes the open itself fail on a file, so no
// separate look at the type is needed first.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

const QString openAction = QStringLiteral("open the folder");
const QString createAction = QStringLiteral("create the folder");
const QString deleteAction = QStringLiteral("delete");
const QString writeAction = QStringLiteral("write");
const QString readAction = QStringLiteral("read the folder");
const QString renameAction = QStringLiteral("rename");
const QString returnAction = QStringLiteral("return to the folder");
const QString linkRefused = QStringLiteral("it is a symbolic link, which is never followed");
const QString movedAway = QStringLiteral("it was moved while its contents were deleted");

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
    // With O_DIRECTORY and O_NOFOLLOW together a link may be answered with ENOTDIR instead of
    // ELOOP, so the error number alone does not tell a link from a file.
    if (error == ELOOP || isLink)
        outcome.fail(action, path, linkRefused);
    else
        outcome.fail(action, path, error);
}

HeldFolder::Mount mountOf(int fd) {
    HeldFolder::Mount m;
    struct statx sx {};
    // The empty path with AT_EMPTY_PATH asks about the descriptor itself, so no name is looked up
    // again. Where the call fails, fstat below still gives the device and hasId stays false.
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_MNT_ID, &sx) == 0) {
        m.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        // The kernel reports in stx_mask which fields it filled in; without this bit the id means
        // nothing and must not be compared.
        m.hasId = (sx.stx_mask & STATX_MNT_ID) != 0;
        m.id = sx.stx_mnt_id;
        return m;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0)
        m.device = st.st_dev;
    return m;
}

// An inode number is unique only within its device, so both are needed to say that two descriptors
// show the same folder.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

// The folder's entries but "." and "..", from its start; a failure to read it to its end is
// kept in error.
QByteArrayList listing(int fd, int& error) {
    error = 0;
    QByteArrayList names;
    // closedir closes the descriptor it was given, so the walk works on a copy and the caller's fd
    // stays open.
    const int copy = dup(fd);
    DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
    if (!dir) {
        // Kept before the close below, which may overwrite errno.
        error = errno;
        if (copy >= 0)
            ::close(copy);
        return names;
    }
    // The copy shares its reading position with the original descriptor, which an earlier walk
    // may have left at the end.
    rewinddir(dir);
    for (;;) {
        // readdir answers null both at the end and on an error, and leaves errno alone at the end.
        // Clearing it before each call is what tells the two apart.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    closedir(dir);
    return names;
}

} // namespace

bool HeldFolder::Mount::operator==(const Mount& other) const {
    // The ids count only when both sides have one; otherwise the device decides. Device 5 with id
    // 31 differs from device 5 with id 40, yet each equals device 5 without an id, so equality
    // here cannot be chained from one mount to the next.
    return device == other.device && (!hasId || !other.hasId || id == other.id);
}

HeldFolder::~HeldFolder() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor closes nothing and the descriptor has one owner.
HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_mount(other.m_mount) {
}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    // Without this test a move onto itself would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_mount = other.m_mount;
    }
    return *this;
}

HeldFolder HeldFolder::open(const QByteArray& path, FileOutcome& outcome) {
    const QString shown = QFile::decodeName(path);
    const int fd = ::open(path.constData(), folderFlags);
    if (fd < 0) {
        // Saved first, because the lstat below sets errno for itself.
        const int error = errno;
        struct stat st {};
        const bool link = lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
        failOpen(openAction, shown, error, link, outcome);
        return {};
    }
    return {fd, shown, mountOf(fd)};
}

HeldFolder HeldFolder::open(const QString& path, FileOutcome& outcome) {
    return open(native(path), outcome);
}

QString HeldFolder::childPath(const QString& name) const {
    return m_path + QLatin1Char('/') + name;
}

HeldFolder::Kind HeldFolder::kind(const QString& name) const {
    struct stat st {};
    // Any failure to look at the name answers Missing, not only an absent entry, and so does a
    // folder that is not open. Callers may therefore ask a HeldFolder whose open failed.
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
    // The mount is read from the opened descriptor rather than from the name, so the folder that
    // is checked is the one that is handed out.
    if (!(mountOf(fd) == m_mount)) {
        ::close(fd);
        outcome.fail(action, childPath(name), mountRefused);
        return {};
    }
    // The child takes this folder's mount record instead of its own, which keeps the first
    // folder's record in force at every depth.
    return {fd, childPath(name), m_mount};
}

HeldFolder HeldFolder::openFolder(const QString& name, FileOutcome& outcome) const {
    return openChild(name, openAction, outcome);
}

HeldFolder HeldFolder::openOrMakeFolder(const QString& name, FileOutcome& outcome) const {
    // A link goes on to openChild, which refuses it with the reason for links. For a missing name
    // makeFolder fails if an entry turns up in the meantime.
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
    // O_EXCL with O_CREAT fails on any existing entry, a dangling link included, so the descriptor
    // belongs to a file made by this call.
    const int fd = openat(m_fd, native(name).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome.fail(writeAction, path, errno);
        return outcome;
    }
    qsizetype done = 0;
    // A write may take fewer bytes than offered: of 10000 bytes the first call may take 4096, and
    // the next starts at offset 4096 with 5904 left. Empty bytes skip the loop and leave an empty
    // file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so EIO stands in for it; going on could loop forever.
        // A file cut short here is left in place for the caller to remove.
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

FileOutcome HeldFolder::rename(const QString& from, const QString& to) const {
    FileOutcome outcome;
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    // The kernel checks the target and renames in one step. EINVAL is its answer when the file
    // system does not know the flag.
    int done = renameat2(m_fd, source.constData(), m_fd, target.constData(), RENAME_NOREPLACE);
    if (done != 0 && errno == EINVAL) {
        // A file system that cannot promise not to replace: the target is looked at first.
        struct stat st {};
        // The look succeeded, so errno is set by hand: done is still non-zero and the report below
        // reads its reason from errno.
        if (fstatat(m_fd, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            errno = EEXIST;
        else
            done = renameat(m_fd, source.constData(), m_fd, target.constData());
    }
    if (done != 0)
        outcome.fail(renameAction, childPath(from), errno);
    return outcome;
}

bool HeldFolder::holds(const QString& name, const HeldFolder& folder) const {
    struct stat st {};
    if (m_fd < 0 || !folder.isOpen() ||
        fstatat(m_fd, native(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode))
        return false;
    // A rename changes neither device nor inode, so a folder opened under one name is still
    // recognised under its new one.
    return Identity{st.st_dev, st.st_ino} == identityOf(folder.m_fd);
}

FileOutcome HeldFolder::remove(const QString& name) const {
    FileOutcome outcome;
    removeNative(native(name), outcome);
    return outcome;
}

void HeldFolder::removeIfEmpty(const QString& name) const {
    // AT_REMOVEDIR refuses a folder with entries, so the system itself does the test for
    // emptiness. The result is dropped: a folder that stays is no failure here.
    if (kind(name) == Kind::Folder)
        unlinkat(m_fd, native(name).constData(), AT_REMOVEDIR);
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
        // The HeldFolder owns fd from here, so the early return below closes it as well.
        const HeldFolder child(fd, path, mountOf(fd));
        if (!(child.m_mount == m_mount)) {
            outcome.fail(openAction, path, mountRefused);
            return;
        }
        // The folder's own deletion is tried even if something inside had to stay; the system then
        // refuses it as not empty.
        child.emptyInto(outcome);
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

// Depth first, without a descriptor per level: going down, the parent's descriptor is given
// up; coming back, the parent is opened again through ".." and must be the very folder that
// was left, or the walk stops there. Each level keeps its listing, so no entry is read twice.
void HeldFolder::emptyInto(FileOutcome& outcome) const {
    // levels[0] is the folder being emptied, with an empty name, and the last level is the folder
    // that current stands for. Descending and returning must change both together.
    struct Level {
        QByteArray name; // in the level above
        Identity identity;
        QByteArrayList names; // still to visit, the last one first
    };
    std::vector<Level> levels;
    // Builds the path from the levels as they are at the call. With m_path "/m/top", levels "",
    // "a", "b" and last "c" it gives "/m/top/a/b/c"; an empty last gives the deepest level itself.
    const auto pathOf = [&](const QByteArray& last) {
        QString path = m_path;
        for (size_t i = 1; i < levels.size(); ++i)
            path += QLatin1Char('/') + QFile::decodeName(levels[i].name);
        return last.isEmpty() ? path : path + QLatin1Char('/') + QFile::decodeName(last);
    };

    int error = 0;
    levels.push_back({{}, identityOf(m_fd), listing(m_fd, error)});
    if (error != 0)
        outcome.fail(readAction, m_path, error);
    int current = m_fd; // owned whenever it is not m_fd
    const auto leave = [&] {
        if (current != m_fd)
            ::close(current);
    };

    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.names.isEmpty()) {
            // The folder itself has nothing left to visit; it is not deleted.
            if (levels.size() == 1)
                break;
            // Copied because pop_back below destroys the level that holds it.
            const QByteArray name = level.name;
            int parent = m_fd;
            // With two levels the parent is m_fd, which was held all along. Only from three levels
            // on must the parent be opened through "..".
            if (levels.size() > 2) {
                parent = openat(current, "..", folderFlags);
                if (parent >= 0 && !(identityOf(parent) == levels[levels.size() - 2].identity)) {
                    ::close(parent);
                    parent = -1;
                    // Zero marks a parent that opened but is another folder, so that movedAway is
                    // reported below; it is set after the close, which may change errno.
                    errno = 0;
                }
                if (parent < 0) {
                    const int why = errno;
                    // Popped first so that pathOf names the folder that could not be returned to,
                    // not the one being left.
                    levels.pop_back();
                    if (why != 0)
                        outcome.fail(returnAction, pathOf({}), why);
                    else
                        outcome.fail(returnAction, pathOf({}), movedAway);
                    leave();
                    return;
                }
            }
            leave();
            current = parent;
            levels.pop_back();
            // current is the parent by now and the level is gone, so both the call and pathOf see
            // name as an entry of the parent.
            if (unlinkat(current, name.constData(), AT_REMOVEDIR) != 0)
                outcome.fail(deleteAction, pathOf(name), errno);
            continue;
        }

        // Taken off the list before it is tried, so an entry that cannot be deleted is passed over
        // once and the loop still ends.
        const QByteArray name = level.names.takeLast();
        struct stat st {};
        // The listing may be old by now: an entry that has gone since counts as deleted.
        if (fstatat(current, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                outcome.fail(deleteAction, pathOf(name), errno);
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (unlinkat(current, name.constData(), 0) != 0)
                outcome.fail(deleteAction, pathOf(name), errno);
            continue;
        }
        const int child = openat(current, name.constData(), folderFlags);
        if (child < 0) {
            failOpen(openAction, pathOf(name), errno, false, outcome);
            continue;
        }
        if (!(mountOf(child) == m_mount)) {
            ::close(child);
            outcome.fail(openAction, pathOf(name), mountRefused);
            continue;
        }
        QByteArrayList names = listing(child, error);
        // Names read before the failure are still visited; only the unread rest stays behind.
        if (error != 0)
            outcome.fail(readAction, pathOf(name), error);
        leave();
        current = child;
        // May move the levels in memory, so the reference level must not be used after this line.
        levels.push_back({name, identityOf(child), std::move(names)});
    }
    leave();
}

int HeldFolder::nameLimit() const {
    // A larger limit or a failed query gives 255: 143 stays 143, while 1530 becomes 255.
    struct statvfs fs {};
    if (m_fd >= 0 && fstatvfs(m_fd, &fs) == 0 && fs.f_namemax > 0 && fs.f_namemax < 255)
        return int(fs.f_namemax);
    return 255;
}
