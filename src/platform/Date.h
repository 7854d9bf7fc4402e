#pragma once
// A date and time of plain calendar fields (local time, no zone attached). Dates are shared by
// reference: whoever holds the same object sees its changes.
#include <QDateTime>
#include <QString>
#include <memory>

namespace platform {

struct Date {
    int year = 1904;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static std::shared_ptr<Date> now();
    static std::shared_ptr<Date> fromQDateTime(const QDateTime& dt);
    QDateTime toQDateTime() const;

    // "YYYY-MM-DD HH:MM:SS"; the year has at least four digits.
    QString sqlText() const;
    // Sets the fields from "YYYY-MM-DD HH:MM:SS" (also "YYYY-MM-DD", "YYYY-MM-DD HH:MM" and
    // fractional seconds, which are dropped). Text of another form, or fields out of range,
    // leave the date unchanged and give false.
    bool setSqlText(const QString& text);

    bool operator==(const Date& other) const = default;
};

using DateRef = std::shared_ptr<Date>;

} // namespace platform
