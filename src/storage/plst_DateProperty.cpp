/*
 * Turns date text into a held date and back. Text ending in Z is parsed into a temporary UTC date
 * and converted before being held, while other text is parsed straight into the held date. Writing
 * goes the opposite way, from the held date to UTC.
 */
#include "plst_DateProperty.h"
#include "plst_XmlText.h"

namespace {
// Fills with leading zeros: 5 at width 2 gives 05.
QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
} // namespace

QString plst_DateProperty::GetValueAsString() const {
    return myDate ? myDate->sqlText() : QString();
}

bool plst_DateProperty::SetValue(const QString& text) {
    // The property-list form ends in Z, the mark of UTC; the SQL form is local time.
    const bool universal = text.endsWith(QLatin1Char('Z'));
    QString sql = text;
    sql.replace(QLatin1Char('T'), QLatin1Char(' '));
    sql.remove(QLatin1Char('Z'));
    // Assigned before parsing, so the old date is gone even if the text fails, and a caller
    // sharing that object does not see it change.
    myDate = platform::Date::now();
    if (!universal)
        return myDate->setSqlText(sql);
    platform::Date utc;
    if (!utc.setSqlText(sql))
        return false;
    myDate = platform::Date::fromUtc(utc);
    return true;
}

QString plst_DateProperty::xmlText() const {
    if (!myDate)
        return QString();
    const platform::Date d = myDate->inUtc();
    return padded(d.year, 4) + QLatin1Char('-') + padded(d.month, 2) + QLatin1Char('-') +
           padded(d.day, 2) + QLatin1Char('T') + padded(d.hour, 2) + QLatin1Char(':') +
           padded(d.minute, 2) + QLatin1Char(':') + padded(d.second, 2) + QLatin1Char('Z');
}

void plst_DateProperty::GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                                             int) const {
    out.raw("<date>");
    out.ascii(xmlText());
    out.raw("</date>");
    recordWritten(visited);
}
