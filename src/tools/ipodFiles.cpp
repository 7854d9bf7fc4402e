/*
 * Reaches the export's place on a player and finds, removes or checks what stands there.
 * notesFolder goes through playerFolder, and the held folder it returns is what installedNames and
 * removeInstalled work on. Those first two judge the player by a mount list their caller passes
 * in, while mountInside reads the system's table itself.
 */
#include "ipodFiles.h"
#include "ipodMountTable.h"
#include <cerrno>

namespace ipodFiles {

HeldFolder playerFolder(const ipodVolume& listed, const QList<ipodVolume>& mountedNow, bool& gone,
                        FileOutcome& outcome) {
    gone = false;
    const ipodVolume* mounted = ipodVolumes::stillMounted(listed, mountedNow);
    if (!mounted) {
        gone = true;
        return {};
    }
    HeldFolder top = HeldFolder::open(listed.path, outcome);
    // The list may have been read before the player was unmounted, so the folder actually opened
    // is checked as well.
    if (top.isOpen() && !ipodVolumes::isOnVolume(top.mount(), *mounted)) {
        gone = true;
        return {};
    }
    return top;
}

HeldFolder notesFolder(const ipodVolume& listed, const QList<ipodVolume>& mountedNow,
                       FileOutcome& outcome) {
    bool gone = false;
    // Kept apart from outcome so that a missing folder can be dropped before it counts as a
    // failure.
    FileOutcome opened;
    const HeldFolder top = playerFolder(listed, mountedNow, gone, opened);
    if (!top.isOpen()) {
        // A volume whose folder is gone holds no export, as one without "Notes" does.
        if (opened.error != ENOENT)
            outcome.add(opened);
        return {};
    }
    const HeldFolder::Kind kind = top.kind(notesName);
    if (kind == HeldFolder::Kind::Missing || kind == HeldFolder::Kind::Other)
        return {};
    return top.openFolder(notesName, outcome);
}

QStringList installedNames(const HeldFolder& notes) {
    QStringList found;
    if (notes.kind(exportName) == HeldFolder::Kind::Folder)
        found << exportName;
    for (const QString& working : {newExportName, oldExportName})
        if (notes.kind(working) != HeldFolder::Kind::Missing)
            found << working;
    return found;
}

FileOutcome removeInstalled(const HeldFolder& notes, QStringList& found) {
    FileOutcome outcome;
    found = installedNames(notes);
    for (const QString& name : found)
        outcome.add(notes.remove(name));
    // Looks again instead of relying on what remove reported: a name still standing makes the
    // outcome a failure.
    for (const QString& name : installedNames(notes))
        outcome.fail(QStringLiteral("delete"), notes.childPath(name),
                     QStringLiteral("it is still there"));
    return outcome;
}

QByteArray mountInside(const QByteArray& path) {
    // The closing slash keeps siblings out: "/media/pod/" does not match a mount at "/media/pod2".
    // Doubled slashes are collapsed because paths are compared byte by byte.
    QByteArray folder = path + '/';
    while (folder.contains("//"))
        folder.replace("//", "/");
    for (const ipodVolume& mount : ipodMountTable().mountedVolumes())
        if (mount.path.size() > folder.size() && mount.path.startsWith(folder))
            return mount.path;
    return {};
}

} // namespace ipodFiles
