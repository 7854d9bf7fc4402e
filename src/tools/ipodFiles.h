#pragma once
// Where the iPod export stands on a volume, reached from the volume's top folder one folder at a
// time: a symbolic link anywhere on the way is refused, so that nothing the export creates,
// writes or deletes lies off the chosen volume.
#include "FileOutcome.h"
#include "HeldFolder.h"
#include <QString>

namespace ipodFiles {

inline const QString notesName = QStringLiteral("Notes");
inline const QString exportName = QStringLiteral("Orvella for iPod");

// The volume's "Notes" folder. With create, made when nothing of that name is there; without,
// a missing "Notes" or a file in its place gives no folder and no failure. A link in its place
// is a failure either way.
HeldFolder notesFolder(const QString& volume, bool create, FileOutcome& outcome);

// What stands in place of the export folder. Missing when "Notes" is not a folder of the
// volume itself (a link there leads elsewhere, and nothing there is the export's).
HeldFolder::Kind exportPresence(const QString& volume);

} // namespace ipodFiles
