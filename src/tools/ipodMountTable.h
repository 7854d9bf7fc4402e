#pragma once
// The system's mounted volumes, read from /proc/self/mountinfo. Reading the table touches no
// volume, so a mount whose server is gone cannot hang it.
#include "ipodVolumes.h"
#include <QByteArray>

class ipodMountTable : public ipodVolumeSource {
public:
    QList<ipodVolume> mountedVolumes() const override;

    // The volumes of a mountinfo table's text, in its order, each with its device, file system
    // and mount (the mount id and device number the table gives). A mount point listed again
    // (mounted over) keeps its first place and takes the later mount, the one its path reaches.
    // A volume's name is the last part of its mount point ("/media/anna/ANNA'S POD" gives
    // "ANNA'S POD"), the mount point itself for "/". Paths are kept as the table's bytes, whether
    // or not they are UTF-8.
    static QList<ipodVolume> parse(const QByteArray& table);
};
