#pragma once
// Finding the mounted volumes that hold a player: those with a top-level "iPod_Control" entry.
// The mounted volumes come from a source, so tests can stand temporary folders in for mounts.
#include <QList>
#include <QString>
#include <memory>

struct ipodVolume {
    QString path;       // where it is mounted
    QString name;       // what the window lists
    QString fileSystem; // "vfat", "nfs4" ... (empty when unknown)
    QString device;     // "/dev/sdb1", "server:/export" ... (empty when unknown)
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
// systems do.
QList<ipodVolume> players(const ipodVolumeSource& source);

} // namespace ipodVolumes
