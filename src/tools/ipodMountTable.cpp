#include "ipodMountTable.h"
#include <QFile>
#include <QSet>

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

QList<ipodVolume> ipodMountTable::parse(const QByteArray& table) {
    QList<ipodVolume> volumes;
    QSet<QByteArray> seen;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        ipodVolume v;
        v.device = QFile::decodeName(unescaped(fields[0]));
        v.path = unescaped(fields[1]);
        v.fileSystem = QString::fromLatin1(fields[2]);
        if (!v.path.startsWith('/') || seen.contains(v.path))
            continue;
        seen.insert(v.path);
        QByteArray clean = v.path;
        while (clean.size() > 1 && clean.endsWith('/'))
            clean.chop(1);
        const QByteArray last = clean.mid(clean.lastIndexOf('/') + 1);
        // Only shown: a byte that is not UTF-8 shows as a replacement character.
        v.name = QFile::decodeName(last.isEmpty() ? clean : last);
        volumes << v;
    }
    return volumes;
}

QList<ipodVolume> ipodMountTable::mountedVolumes() const {
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return parse(table.readAll());
}
