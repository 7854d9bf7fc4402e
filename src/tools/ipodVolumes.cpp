#include "ipodVolumes.h"
#include <QSet>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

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

namespace {

// Whether the folder at path has a top-level entry "iPod_Control" (in any letter case) that is
// there once a link is followed.
bool holdsControlFolder(const QByteArray& path) {
    DIR* dir = opendir(path.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        struct stat st {};
        if (qstricmp(entry->d_name, "iPod_Control") == 0 &&
            fstatat(dirfd(dir), entry->d_name, &st, 0) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

QList<ipodVolume> players(const ipodVolumeSource& source) {
    QList<ipodVolume> found;
    for (const ipodVolume& v : source.mountedVolumes()) {
        struct stat st {};
        if (v.path.isEmpty() || stat(v.path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (v.name.compare(QLatin1String("Network"), Qt::CaseInsensitive) == 0 || isNetworkMount(v))
            continue;
        // One row per volume, even where a case-sensitive file system holds two spellings.
        if (holdsControlFolder(v.path))
            found << v;
    }
    return found;
}

const ipodVolume* stillMounted(const ipodVolume& listed, const QList<ipodVolume>& now) {
    for (auto it = now.crbegin(); it != now.crend(); ++it)
        if (it->path == listed.path)
            return it->device == listed.device && it->mount.device == listed.mount.device ? &*it
                                                                                          : nullptr;
    return nullptr;
}

bool isOnVolume(const HeldFolder::Mount& folder, const ipodVolume& v) {
    // The table's device number of a mount need not be what a folder on it reports (a btrfs
    // subvolume has a number of its own), while mount ids always agree.
    if (folder.hasId && v.mount.hasId)
        return folder.id == v.mount.id;
    return folder.device == v.mount.device;
}

QString pathText(const QByteArray& path) {
    QString out;
    out.reserve(path.size());
    const auto* b = reinterpret_cast<const unsigned char*>(path.constData());
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            out += QChar(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0; // below it the sequence is an overlong one
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out += QChar(char16_t(0xDC00 + lead));
            ++i;
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        i += length;
    }
    return out;
}

QByteArray pathBytes(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += QStringView(text).mid(i, 2).toUtf8();
            i += 2;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out += char(unit - 0xDC00);
            ++i;
        } else {
            out += QStringView(text).mid(i, 1).toUtf8();
            ++i;
        }
    }
    return out;
}

} // namespace ipodVolumes
