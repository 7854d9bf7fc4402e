/*
 * Converts between local calendar fields, QDateTime instants and SQL text. Instants enter through
 * fromQDateTime, which now and fromUtc share and which records the UTC offset next to the fields.
 * toQDateTime uses that offset to find the same instant again, and inUtc builds on it. Text
 * carries no offset, so setSqlText clears it and the local zone's rules decide.
 */
#include "Date.h"
#include <QDate>
#include <QTimeZone>

namespace platform {

std::shared_ptr<Date> Date::now() {
    return fromQDateTime(QDateTime::currentDateTime());
}

std::shared_ptr<Date> Date::fromQDateTime(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    auto d = std::make_shared<Date>();
    const QDate date = local.date();
    const QTime time = local.time();
    d->year = date.year();
    d->month = date.month();
    d->day = date.day();
    d->hour = time.hour();
    d->minute = time.minute();
    d->second = time.second();
    d->utcOffset = local.offsetFromUtc();
    return d;
}

std::shared_ptr<Date> Date::fromUtc(const Date& utc) {
    // Only the six fields are read; an offset stored in utc is ignored.
    return fromQDateTime(QDateTime(QDate(utc.year, utc.month, utc.day),
                                   QTime(utc.hour, utc.minute, utc.second), QTimeZone::utc()));
}

QDateTime Date::toQDateTime() const {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // When clocks go back, 02:30 with offset 7200 and 02:30 with 3600 are an hour apart; the
    // offset tells them apart.
    if (utcOffset)
        return QDateTime(date, time, QTimeZone(*utcOffset)).toLocalTime();
    return QDateTime(date, time);
}

Date Date::inUtc() const {
    const QDateTime utc = toQDateTime().toUTC();
    if (!utc.isValid())
        return *this;
    const QDate date = utc.date();
    const QTime time = utc.time();
    // The offset 0 makes toQDateTime read these fields as UTC rather than local time.
    return Date{date.year(),   date.month(),  date.day(), time.hour(),
                time.minute(), time.second(), 0};
}

namespace {
QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Reads exactly `count` digits at `pos`; -1 when they are not all digits.
int digitsAt(const QString& text, qsizetype pos, int count) {
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(pos + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}
} // namespace

QString Date::sqlText() const {
    // The sign is added outside the padding, so that -44 gives "-0044" with four full digits.
    QString year4 = year < 0 ? QLatin1Char('-') + padded(-year, 4) : padded(year, 4);
    return year4 + QLatin1Char('-') + padded(month, 2) + QLatin1Char('-') + padded(day, 2) +
           QLatin1Char(' ') + padded(hour, 2) + QLatin1Char(':') + padded(minute, 2) +
           QLatin1Char(':') + padded(second, 2);
}

bool Date::setSqlText(const QString& text) {
    // The year takes four or more digits, the other fields exactly two.
    qsizetype pos = 0;
    int y = 0;
    // Stopping at nine digits keeps y within int; a tenth digit then fails the test for '-'.
    while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128 && pos < 9)
        y = y * 10 + (text.at(pos++).unicode() - '0');
    if (pos < 4 || pos >= text.size() || text.at(pos) != QLatin1Char('-'))
        return false;
    const int mo = digitsAt(text, pos + 1, 2);
    if (mo < 0 || text.size() <= pos + 3 || text.at(pos + 3) != QLatin1Char('-'))
        return false;
    const int d = digitsAt(text, pos + 4, 2);
    if (d < 0)
        return false;
    // In "2024-02-29 10:30" pos goes from 4 to 10, the blank, or to the end of a bare date.
    pos += 6;
    int h = 0, mi = 0, s = 0;
    if (pos < text.size()) {
        if (text.at(pos) != QLatin1Char(' '))
            return false;
        h = digitsAt(text, pos + 1, 2);
        if (h < 0 || text.size() <= pos + 3 || text.at(pos + 3) != QLatin1Char(':'))
            return false;
        mi = digitsAt(text, pos + 4, 2);
        if (mi < 0)
            return false;
        pos += 6;
        if (pos < text.size()) {
            if (text.at(pos) != QLatin1Char(':'))
                return false;
            s = digitsAt(text, pos + 1, 2);
            if (s < 0)
                return false;
            pos += 3;
            if (pos < text.size()) {
                if (text.at(pos) != QLatin1Char('.') || pos + 1 >= text.size())
                    return false;
                for (qsizetype i = pos + 1; i < text.size(); ++i)
                    if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
                        return false;
            }
        }
    }
    // The month is checked before QDate uses it. 2023-02-29 fails as 29 > 28, and year 0 fails
    // because an invalid QDate has 0 days.
    if (mo < 1 || mo > 12 || d < 1 || d > QDate(y, mo, 1).daysInMonth() || h > 23 || mi > 59 ||
        s > 59)
        return false;
    year = y;
    month = mo;
    day = d;
    hour = h;
    minute = mi;
    second = s;
    // An offset left from the earlier fields would shift the new ones in toQDateTime.
    utcOffset.reset();
    return true;
}

} // namespace platform
