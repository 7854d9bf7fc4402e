#pragma once
// A folder held open by its descriptor, and everything done inside it done relative to that
// descriptor: a child is looked up once, a symbolic link is never followed, and an entry swapped
// for a link between two steps leads nowhere. Walking from a volume's top folder down with these
// keeps every file created, written or deleted on that volume.
#include "FileOutcome.h"
#include <QByteArray>
#include <QString>

class HeldFolder {
public:
    // What a child entry is, without following a link.
    enum class Kind { Missing, Folder, Link, Other };

    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Opens the folder at path; a link there, or anything but a folder, is a failure.
    static HeldFolder open(const QString& path, FileOutcome& outcome);

    bool isOpen() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }
    QString childPath(const QString& name) const;

    Kind kind(const QString& name) const;
    // Opens the child folder; a link or anything else in its place is a failure.
    HeldFolder openFolder(const QString& name, FileOutcome& outcome) const;
    // Opens the child folder, creating it first when nothing of that name is there.
    HeldFolder openOrMakeFolder(const QString& name, FileOutcome& outcome) const;
    // Creates the child folder and opens it; an entry already of that name is a failure.
    HeldFolder makeFolder(const QString& name, FileOutcome& outcome) const;
    // Writes bytes into a new child file and waits until they are on the device; an existing
    // entry of that name is a failure, never overwritten.
    FileOutcome writeFile(const QString& name, const QByteArray& bytes) const;
    // Deletes the child: a folder with everything in it, a file, or a link (never its target).
    // A child that is not there is a success.
    FileOutcome remove(const QString& name) const;
    // Deletes everything inside, depth first; the folder itself stays. An entry that cannot be
    // deleted stays and the walk goes on; the outcome names the first failure.
    FileOutcome empty() const;

    // The longest file name the folder's file system takes, in bytes (at most 255).
    int nameLimit() const;

private:
    HeldFolder(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    HeldFolder openChild(const QString& name, const QString& action, FileOutcome& outcome) const;
    void removeNative(const QByteArray& name, FileOutcome& outcome) const;
    void emptyInto(FileOutcome& outcome) const;

    int m_fd = -1;
    QString m_path;
};
