#pragma once
// Where the iPod export stands on a volume, reached from the volume's top folder one folder at a
// time: a symbolic link or a mount point anywhere on the way is refused, so that nothing the
// export creates, writes or deletes lies off the chosen volume.
#include "FileOutcome.h"
#include "HeldFolder.h"
#include "ipodVolumes.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ipodFiles {

inline const QString notesName = QStringLiteral("Notes");
inline const QString exportName = QStringLiteral("Orvella for iPod");
// An installation writes the new export under this name beside the previous one, and puts it in
// place only once it is whole.
inline const QString newExportName = QStringLiteral(".Orvella for iPod.new");
// The previous export, from the moment the new one takes its name until it is deleted.
inline const QString oldExportName = QStringLiteral(".Orvella for iPod.old");

// The listed player's top folder, held, when the system still has that player mounted where the
// window listed it, and the folder opened is on it (ipodVolumes::stillMounted and isOnVolume, as
// the mounted volumes now are). Once the player has gone (unmounted, with the folder it was
// mounted at left bare on the disk beneath or removed, or another volume mounted in its place)
// no folder is opened and gone is set: nothing may be written to or removed from what is there.
// A folder that cannot be opened is a failure.
HeldFolder playerFolder(const ipodVolume& listed, const QList<ipodVolume>& mountedNow, bool& gone,
                        FileOutcome& outcome);

// The listed player's "Notes" folder as it stands: a player that has gone or was removed, a
// missing "Notes" or a file in its place give no folder and no failure. A link or a mount point
// in its place is a failure.
HeldFolder notesFolder(const ipodVolume& listed, const QList<ipodVolume>& mountedNow,
                       FileOutcome& outcome);

// What of the program's own stands in notes, for Uninstall to remove: the export folder when it
// is a real folder (a file or a link of that name is the user's), and whatever stands under the
// working names, which only an installation cut off before its end leaves. None when notes is
// not open.
QStringList installedNames(const HeldFolder& notes);
// Removes what installedNames finds in notes, each as HeldFolder::remove does (a link itself, never
// its target; nothing below a mount point), and names it in found. A success only when none of
// it is left.
FileOutcome removeInstalled(const HeldFolder& notes, QStringList& found);

// The first mount point strictly inside the folder at path, as the system's mount table names it;
// empty when there is none. Renaming the folder would take such a mount along.
QByteArray mountInside(const QByteArray& path);

} // namespace ipodFiles
