#include "ipodVolumes.h"
#include <QDir>
#include <QFileInfo>
#include <QSet>

ipodVolumeSource::~ipodVolumeSource() = default;

namespace ipodVolumes {

bool isNetworkMount(const ipodVolume& v) {
    static const QSet<QString> networkTypes = {
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),
        QStringLiteral("cifs"),        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),       QStringLiteral("ncpfs"),
        QStringLiteral("afs"),         QStringLiteral("coda"),
        QStringLiteral("9p"),          QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),   QStringLiteral("lustre"),
        QStringLiteral("davfs"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.s3fs"),   QStringLiteral("fuse.glusterfs"),
        QStringLiteral("autofs"),
    };
    if (networkTypes.contains(v.fileSystem.toLower()))
        return true;
    // "//server/share" and "server:/export", whatever the file system calls itself.
    const QString& d = v.device;
    return d.startsWith(QLatin1String("//")) ||
           (!d.startsWith(QLatin1Char('/')) && d.contains(QLatin1String(":/")));
}

QList<ipodVolume> players(const ipodVolumeSource& source) {
    QList<ipodVolume> found;
    for (const ipodVolume& v : source.mountedVolumes()) {
        if (v.path.isEmpty() || !QFileInfo(v.path).isDir())
            continue;
        if (v.name.compare(QLatin1String("Network"), Qt::CaseInsensitive) == 0 || isNetworkMount(v))
            continue;
        const QDir top(v.path);
        const QStringList entries =
            top.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // One row per volume, even where a case-sensitive file system holds two spellings.
        for (const QString& entry : entries) {
            if (entry.compare(QLatin1String("iPod_Control"), Qt::CaseInsensitive) == 0 &&
                QFileInfo(top.filePath(entry)).exists()) {
                found << v;
                break;
            }
        }
    }
    return found;
}

} // namespace ipodVolumes
