/*
 * Turns a page layout into one line of key=value fields and rebuilds a layout from such a line.
 * Both directions work in points, and the numbers go through the platform's number-text helpers.
 * Reading first collects the fields in a hash, so their order does not matter, then settles the
 * paper, the orientation and finally the margins.
 */
#include "ovPageSetup.h"
#include "platform/NumberText.h"
#include <QHash>
#include <QSizeF>
#include <QStringList>

namespace ovPageSetup {

QString toSetupString(const QPageLayout& layout) {
    const QPageSize size = layout.pageSize();
    const QSizeF points = size.size(QPageSize::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    QStringList margins;
    for (double v : {m.left(), m.top(), m.right(), m.bottom()})
        margins << platform::numberText(v);
    return QStringLiteral("page=%1;w=%2;h=%3;orientation=%4;margins=%5")
        .arg(int(size.id()))
        .arg(platform::numberText(points.width()), platform::numberText(points.height()))
        .arg(layout.orientation() == QPageLayout::Landscape ? 1 : 0)
        .arg(margins.join(QLatin1Char(',')));
}

std::optional<QPageLayout> fromSetupString(const QString& text) {
    QHash<QString, QString> fields;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // A part without a key before its equals sign is skipped; when a key occurs twice, the
        // later value wins.
        if (eq > 0)
            fields.insert(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
    }
    // A missing margins field splits into one empty string, so the count check below also catches
    // its absence.
    const QStringList margins = fields.value(QStringLiteral("margins")).split(QLatin1Char(','));
    if (!fields.contains(QStringLiteral("page")) || margins.size() != 4)
        return std::nullopt;
    bool ok = false;
    const int id = fields.value(QStringLiteral("page")).toInt(&ok);
    if (!ok || id < 0 || id > int(QPageSize::LastPageSize))
        return std::nullopt;
    QPageSize size{QPageSize::PageSizeId(id)};
    // A standard paper is taken from its id alone; the stored width and height matter only for a
    // custom or invalid size.
    if (size.id() == QPageSize::Custom || !size.isValid()) {
        const double w = platform::Val(fields.value(QStringLiteral("w")));
        const double h = platform::Val(fields.value(QStringLiteral("h")));
        // Phrased as a negated conjunction so that a NaN, which fails every comparison, is refused
        // too.
        if (!(w > 0 && h > 0 && w < 100000 && h < 100000))
            return std::nullopt;
        size = QPageSize(QSizeF(w, h), QPageSize::Point);
    }
    QMarginsF m(platform::Val(margins[0]), platform::Val(margins[1]), platform::Val(margins[2]),
                platform::Val(margins[3]));
    const auto orientation = fields.value(QStringLiteral("orientation")) == QLatin1String("1")
                                 ? QPageLayout::Landscape
                                 : QPageLayout::Portrait;
    // Starts with zero margins because setMargins reports whether the paper can hold the stored
    // ones.
    QPageLayout layout(size, orientation, QMarginsF(), QPageLayout::Point);
    // Margins the paper cannot hold are dropped rather than failing the whole setup.
    if (!layout.setMargins(m))
        layout.setMargins(QMarginsF());
    return layout;
}

} // namespace ovPageSetup
