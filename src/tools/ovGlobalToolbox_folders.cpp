/*
 * Empties a folder through a HeldFolder; when the folder cannot be opened, the outcome handed to
 * open is returned.
 */
#include "ovGlobalToolbox_folders.h"
#include "HeldFolder.h"

namespace ovGlobalToolbox {

FileOutcome deleteFilesFromFolder(const QString& folder) {
    FileOutcome outcome;
    const HeldFolder held = HeldFolder::open(folder, outcome);
    if (held.isOpen())
        outcome = held.empty();
    return outcome;
}

} // namespace ovGlobalToolbox
