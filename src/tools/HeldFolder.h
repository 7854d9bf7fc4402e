#pragma once
// A folder held open by its descriptor, and everything done inside it done relative to that
// descriptor: a child is looked up once, a symbolic link is never followed, and an entry swapped
// for a link between two steps leads nowhere. A folder opened from another one keeps to the file
// system of the first folder opened: another file system mounted below it (a mount point) is
// never entered, written into or emptied. Walking from a volume's top folder down with these
// keeps every file created, written or deleted on that volume.
#include "FileOutcome.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <sys/types.h>

class HeldFolder {
public:
    // What a child entry is, without following a link.
    enum class Kind { Missing, Folder, Link, Other };

    // Which mounted file system a folder is on: its device, and the mount's own number where
    // the system tells it (two mounts of one device, a folder mounted elsewhere, differ in it).
    struct Mount {
        dev_t device = 0;
        std::uint64_t id = 0;
        bool hasId = false;
        bool operator==(const Mount& other) const;
    };

    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Opens the folder at path, kept as the bytes the system names it by; a link there, or
    // anything but a folder, is a failure. Its file system is the one every folder opened from
    // it must be on.
    static HeldFolder open(const QByteArray& path, FileOutcome& outcome);
    static HeldFolder open(const QString& path, FileOutcome& outcome);

    bool isOpen() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    // The mounted file system the folder is on (of the first folder opened, for one opened
    // from it).
    const Mount& mount() const { return m_mount; }
    QString childPath(const QString& name) const;

    Kind kind(const QString& name) const;
    // Opens the child folder; a link, a mount point or anything else in its place is a failure.
    HeldFolder openFolder(const QString& name, FileOutcome& outcome) const;
    // Opens the child folder, creating it first when nothing of that name is there.
    HeldFolder openOrMakeFolder(const QString& name, FileOutcome& outcome) const;
    // Creates the child folder and opens it; an entry already of that name is a failure.
    HeldFolder makeFolder(const QString& name, FileOutcome& outcome) const;
    // Writes bytes into a new child file and waits until they are on the device; an existing
    // entry of that name is a failure, never overwritten.
    FileOutcome writeFile(const QString& name, const QByteArray& bytes) const;
    // Gives the child from the name to; an entry already named to is a failure, never replaced.
    FileOutcome rename(const QString& from, const QString& to) const;
    // Whether the child name is folder itself (not a link to it, not another folder).
    bool holds(const QString& name, const HeldFolder& folder) const;
    // Deletes the child: a folder with everything in it, a file, or a link (never its target).
    // A child that is not there is a success.
    FileOutcome remove(const QString& name) const;
    // Deletes the child folder when it is empty; a folder with entries, a missing child and
    // anything else stay as they are.
    void removeIfEmpty(const QString& name) const;
    // Deletes everything inside, depth first; the folder itself stays. An entry that cannot be
    // deleted stays and the walk goes on; the outcome names the first failure, a folder that
    // could not be read to its end among them. However deep the tree, the walk holds only a few
    // descriptors at a time.
    FileOutcome empty() const;

    // The longest file name the folder's file system takes, in bytes (at most 255).
    int nameLimit() const;

    // Why a folder on another file system than the first folder opened is refused.
    static inline const QString mountRefused =
        QStringLiteral("it is on another file system (a mount point), which is never entered");

private:
    HeldFolder(int fd, QString path, Mount mount)
        : m_fd(fd), m_path(std::move(path)), m_mount(mount) {}
    HeldFolder openChild(const QString& name, const QString& action, FileOutcome& outcome) const;
    void removeNative(const QByteArray& name, FileOutcome& outcome) const;
    void emptyInto(FileOutcome& outcome) const;

    int m_fd = -1;
    QString m_path;
    Mount m_mount;
};
