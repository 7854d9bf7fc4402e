#pragma once
// Finding the mounted volumes that hold a player: those with a top-level "iPod_Control" entry.
// The mounted volumes come from a source, so tests can stand temporary folders in for mounts.
#include "HeldFolder.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct ipodVolume {
    QByteArray path;         // where it is mounted, as the system names it (not always UTF-8)
    QString name;            // what the window lists
    QString fileSystem;      // "vfat", "nfs4" ... (empty when unknown)
    QString device;          // "/dev/sdb1", "server:/export" ... (empty when unknown)
    HeldFolder::Mount mount; // the mounted file system's device number and mount id
};

class ipodVolumeSource {
public:
    virtual ~ipodVolumeSource();
    // Every mounted volume, in the system's order.
    virtual QList<ipodVolume> mountedVolumes() const = 0;
};

namespace ipodVolumes {

// Whether the volume is reached over a network (or through an automounter that may reach
// one); such volumes are never looked into, as a dead server would hang the scan.
bool isNetworkMount(const ipodVolume& v);

// The volumes that hold a player, in the source's order: not missing, not a network mount,
// not named "Network", with a top-level entry "iPod_Control" that is there (a link to nothing
// does not count). Names are compared without regard to letter case, as the players' file
// systems do. Network mounts and those named "Network" are never touched; the others are looked
// into on threads of their own, and one that does not answer within a short time limit (or is
// still stuck from an earlier scan) is left out, so a dead mount never holds up the caller.
QList<ipodVolume> players(const ipodVolumeSource& source);

// The volume the system has mounted now where the listed one was mounted when the window listed
// it, when it is still of the listed device: the last mount at that path in now (the one the path
// reaches), its device named and numbered as the listed one's. Null when the listed volume has
// been unmounted, or another device is mounted in its place.
const ipodVolume* stillMounted(const ipodVolume& listed, const QList<ipodVolume>& now);

// Whether a folder whose file system is folder lies on the mounted volume v itself: by the mount
// id where both name one, by the device number where not. A mount point's folder left bare on
// the disk beneath, once its volume is unmounted, does not.
bool isOnVolume(const HeldFolder::Mount& folder, const ipodVolume& v);

// A mount path as text that gives back the very bytes: UTF-8 is read as such, and each byte
// that is not part of a valid UTF-8 sequence becomes the lone code unit U+DC00 + byte, which no
// valid UTF-8 text yields. For keeping a path where only text fits; never for showing it.
QString pathText(const QByteArray& path);
// The bytes of pathText's text (other text is encoded as UTF-8).
QByteArray pathBytes(const QString& text);

} // namespace ipodVolumes
