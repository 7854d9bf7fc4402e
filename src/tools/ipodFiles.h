#pragma once
// Where the iPod export stands on a volume, reached from the volume's top folder one folder at a
// time: a symbolic link or a mount point anywhere on the way is refused, so that nothing the
// export creates, writes or deletes lies off the chosen volume.
#include "FileOutcome.h"
#include "HeldFolder.h"
#include <QByteArray>
#include <QString>

namespace ipodFiles {

inline const QString notesName = QStringLiteral("Notes");
inline const QString exportName = QStringLiteral("Orvella for iPod");
// An installation writes the new export under this name beside the previous one, and puts it in
// place only once it is whole.
inline const QString newExportName = QStringLiteral(".Orvella for iPod.new");
// The previous export, from the moment the new one takes its name until it is deleted.
inline const QString oldExportName = QStringLiteral(".Orvella for iPod.old");

// The volume's "Notes" folder as it stands: a volume that is gone, a missing "Notes" or a file in
// its place give no folder and no failure. A link or a mount point in its place is a failure.
HeldFolder notesFolder(const QByteArray& volume, FileOutcome& outcome);

// What stands in place of the export folder. Missing when "Notes" is not a folder of the
// volume itself (a link there leads elsewhere, and nothing there is the export's).
HeldFolder::Kind exportPresence(const QByteArray& volume);

// The first mount point strictly inside the folder at path, as the system's mount table names it;
// empty when there is none. Renaming the folder would take such a mount along.
QByteArray mountInside(const QByteArray& path);

} // namespace ipodFiles
