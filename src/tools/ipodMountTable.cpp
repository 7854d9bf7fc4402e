#include "ipodMountTable.h"
#include <QFile>
#include <QHash>
#include <sys/sysmacros.h>

namespace {

// The table writes blanks, tabs, line ends and backslashes in names as octal escapes ("\040").
QByteArray unescaped(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

} // namespace

// A line of the table: "36 35 98:0 /root /mnt/point rw,noatime shared:1 - vfat /dev/sdb1 rw",
// the mount id, its parent's, the device number, the mounted folder, the mount point and its
// options, optional fields, a lone "-", then the file system, the device and its options.
QList<ipodVolume> ipodMountTable::parse(const QByteArray& table) {
    constexpr qsizetype idField = 0, deviceNumberField = 2, mountPointField = 4;
    constexpr qsizetype firstOptionalField = 6;
    QList<ipodVolume> volumes;
    QHash<QByteArray, qsizetype> placeOf;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype separator = fields.indexOf("-", firstOptionalField);
        if (separator < 0 || separator + 2 >= fields.size())
            continue;
        const QList<QByteArray> numbers = fields[deviceNumberField].split(':');
        bool idOk = false, majorOk = false, minorOk = false;
        const quint64 id = fields[idField].toULongLong(&idOk);
        const unsigned major = numbers.value(0).toUInt(&majorOk);
        const unsigned minor = numbers.value(1).toUInt(&minorOk);
        if (!idOk || !majorOk || !minorOk || numbers.size() != 2)
            continue;
        ipodVolume v;
        v.mount = {makedev(major, minor), id, true};
        v.path = unescaped(fields[mountPointField]);
        v.fileSystem = QString::fromLatin1(fields[separator + 1]);
        v.device = QFile::decodeName(unescaped(fields[separator + 2]));
        if (!v.path.startsWith('/'))
            continue;
        QByteArray clean = v.path;
        while (clean.size() > 1 && clean.endsWith('/'))
            clean.chop(1);
        const QByteArray last = clean.mid(clean.lastIndexOf('/') + 1);
        // Only shown: a byte that is not UTF-8 shows as a replacement character.
        v.name = QFile::decodeName(last.isEmpty() ? clean : last);
        if (const auto at = placeOf.constFind(v.path); at != placeOf.cend()) {
            volumes[*at] = v;
        } else {
            placeOf.insert(v.path, volumes.size());
            volumes << v;
        }
    }
    return volumes;
}

QList<ipodVolume> ipodMountTable::mountedVolumes() const {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return parse(table.readAll());
}
