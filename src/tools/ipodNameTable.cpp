/*
 * Turns titles into file names that are unique within one table. claim cleans the stem, cuts it to
 * fit with its suffix, then numbers it until its case-folded form is new, and records that form,
 * so one table has to serve a whole folder.
 */
#include "ipodNameTable.h"

namespace {

// FAT limits long names to 255 UTF-16 units as well.
constexpr int unitLimit = 255;

bool unsafe(QChar c) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control ||
           refused.contains(c);
}

} // namespace

ipodNameTable::ipodNameTable(int limitBytes) : m_limit(limitBytes) {}

QString ipodNameTable::cleanStem(const QString& stem) {
    QString out = stem;
    for (QChar& c : out)
        if (unsafe(c))
            c = QLatin1Char('-');
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out.fill(QLatin1Char('-'));
    return out;
}

QString ipodNameTable::fitted(const QString& stem, const QString& tail) const {
    QString cut = stem;
    // Drops whole characters from the end, never half of a surrogate pair.
    while (!cut.isEmpty() &&
           ((cut + tail).toUtf8().size() > m_limit || (cut + tail).size() > unitLimit)) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    // Only the stem gives way. The tail is kept whole, so it has to fit the limit by itself.
    return cut + tail;
}

QString ipodNameTable::claim(const QString& stem, const QString& suffix) {
    const QString clean = cleanStem(stem);
    QString name = fitted(clean, suffix);
    // Each try cuts the clean stem afresh to make room for the number: at 255 bytes, 250 letters
    // fit before ".html" but 248 before " 2.html".
    for (int n = 2; m_taken.contains(name.toCaseFolded()); ++n)
        name = fitted(clean, QStringLiteral(" %1").arg(n) + suffix);
    m_taken.insert(name.toCaseFolded());
    return name;
}
