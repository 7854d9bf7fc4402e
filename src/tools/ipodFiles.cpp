#include "ipodFiles.h"

namespace ipodFiles {

HeldFolder notesFolder(const QString& volume, bool create, FileOutcome& outcome) {
    const HeldFolder top = HeldFolder::open(volume, outcome);
    if (!top.isOpen())
        return {};
    if (create)
        return top.openOrMakeFolder(notesName, outcome);
    const HeldFolder::Kind kind = top.kind(notesName);
    if (kind == HeldFolder::Kind::Missing || kind == HeldFolder::Kind::Other)
        return {};
    return top.openFolder(notesName, outcome);
}

HeldFolder::Kind exportPresence(const QString& volume) {
    FileOutcome ignored;
    const HeldFolder notes = notesFolder(volume, false, ignored);
    return notes.isOpen() ? notes.kind(exportName) : HeldFolder::Kind::Missing;
}

} // namespace ipodFiles
