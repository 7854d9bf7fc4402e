#include "ControlFont.h"
#include <QFontDatabase>
#include <QFontInfo>

namespace ControlFont {

QFont make(const QString& family, int size, bool bold, bool italic, bool underline) {
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont f = desktop;
    const bool generic = family.isEmpty() || family.compare("System", Qt::CaseInsensitive) == 0;
    if (!generic && QFontDatabase::hasFamily(family))
        f.setFamily(family);
    if (size > 0)
        f.setPixelSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace ControlFont
