#pragma once
// The system's mounted volumes, read from /proc/self/mounts. Reading the table touches no
// volume, so a mount whose server is gone cannot hang it.
#include "ipodVolumes.h"
#include <QByteArray>

class ipodMountTable : public ipodVolumeSource {
public:
    QList<ipodVolume> mountedVolumes() const override;

    // The volumes of a mount table's text, in its order; a mount point listed again (mounted
    // over) keeps its first place. A volume's name is the last part of its mount point
    // ("/media/anna/ANNA'S POD" gives "ANNA'S POD"), the mount point itself for "/". Paths are
    // kept as the table's bytes, whether or not they are UTF-8.
    static QList<ipodVolume> parse(const QByteArray& table);
};
