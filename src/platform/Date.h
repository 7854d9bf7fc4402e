#pragma once
// A date and time of plain calendar fields in local time. Dates are shared by reference:
// whoever holds the same object sees its changes.
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace platform {

struct Date {
    int year = 1904;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Seconds east of UTC of the fields, when they were taken from a known instant. Without it
    // the hour that repeats as the clocks go back would name two instants.
    std::optional<int> utcOffset = std::nullopt;

    static std::shared_ptr<Date> now();
    // The local fields of the instant dt stands for.
    static std::shared_ptr<Date> fromQDateTime(const QDateTime& dt);
    // The local fields of the instant whose fields in UTC are given.
    static std::shared_ptr<Date> fromUtc(const Date& utc);
    // The instant the fields stand for.
    QDateTime toQDateTime() const;
    // The same instant's fields in UTC. Fields that name no calendar date have no instant and
    // are given back as they are.
    Date inUtc() const;

    // "YYYY-MM-DD HH:MM:SS"; the year has at least four digits.
    QString sqlText() const;
    // Sets the fields from "YYYY-MM-DD HH:MM:SS" (also "YYYY-MM-DD", "YYYY-MM-DD HH:MM" and
    // fractional seconds, which are dropped), read as local time. Text of another form, or
    // fields out of range, leave the date unchanged and give false.
    bool setSqlText(const QString& text);

    bool operator==(const Date& other) const = default;
};

using DateRef = std::shared_ptr<Date>;

} // namespace platform
