#include "ipodFiles.h"
#include "ipodMountTable.h"
#include <cerrno>

namespace ipodFiles {

HeldFolder notesFolder(const QByteArray& volume, FileOutcome& outcome) {
    FileOutcome opened;
    const HeldFolder top = HeldFolder::open(volume, opened);
    if (!top.isOpen()) {
        // An ejected volume holds no export, as one without "Notes" does.
        if (opened.error != ENOENT)
            outcome.add(opened);
        return {};
    }
    const HeldFolder::Kind kind = top.kind(notesName);
    if (kind == HeldFolder::Kind::Missing || kind == HeldFolder::Kind::Other)
        return {};
    return top.openFolder(notesName, outcome);
}

HeldFolder::Kind exportPresence(const QByteArray& volume) {
    FileOutcome ignored;
    const HeldFolder notes = notesFolder(volume, ignored);
    return notes.isOpen() ? notes.kind(exportName) : HeldFolder::Kind::Missing;
}

QByteArray mountInside(const QByteArray& path) {
    QByteArray folder = path + '/';
    while (folder.contains("//"))
        folder.replace("//", "/");
    for (const ipodVolume& mount : ipodMountTable().mountedVolumes())
        if (mount.path.size() > folder.size() && mount.path.startsWith(folder))
            return mount.path;
    return {};
}

} // namespace ipodFiles
