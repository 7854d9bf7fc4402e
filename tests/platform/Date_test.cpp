/*
 * Checks a date value made of plain calendar fields with an optional offset from UTC. Text goes
 * out through sqlText() and comes in through setSqlText(), which must leave the value alone when
 * it refuses. The other tests convert to and from QDateTime and between UTC and local fields,
 * where the offset tells apart local times that read the same.
 */
#include "platform/Date.h"
#include "support/LocalZone.h"
#include <QTimeZone>
#include <gtest/gtest.h>

using platform::Date;

namespace platform {
// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of Date.
// The offset is printed because two unequal dates can have the same text.
void PrintTo(const Date& d, std::ostream* os) {
    *os << d.sqlText().toStdString();
    if (d.utcOffset)
        *os << " at " << *d.utcOffset << " s east of UTC";
}
} // namespace platform

TEST(Date, SqlTextIsZeroPaddedFields) {
    EXPECT_EQ((Date{2009, 3, 5, 7, 4, 9}).sqlText(), "2009-03-05 07:04:09");
    // The year is padded to four digits, and a longer one is not cut.
    EXPECT_EQ((Date{812, 1, 2, 0, 0, 0}).sqlText(), "0812-01-02 00:00:00");
    EXPECT_EQ((Date{12345, 12, 31, 23, 59, 59}).sqlText(), "12345-12-31 23:59:59");
}

TEST(Date, SetSqlTextTakesOnlyWholeValidForms) {
    struct Case {
        const char* text;
        bool ok;
        Date expected;
    } cases[] = {
        {"2009-03-05 07:04:09", true, {2009, 3, 5, 7, 4, 9}},
        {"2009-03-05 07:04", true, {2009, 3, 5, 7, 4, 0}},
        {"2009-03-05", true, {2009, 3, 5, 0, 0, 0}},
        {"2009-03-05 07:04:09.250", true, {2009, 3, 5, 7, 4, 9}},
        {"2008-02-29 00:00:00", true, {2008, 2, 29, 0, 0, 0}},
        {"2009-02-29 00:00:00", false, {}},
        {"2009-3-5 07:04:09", false, {}},
        {"2009-03-05T07:04:09", false, {}},
        {"2009-03-05 07:04:09 extra", false, {}},
        {"2009-03-05 24:00:00", false, {}},
        {"09-03-05", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // Starts from values no row expects, so both a field left unset and a refused text that
        // changes something are noticed.
        Date d{1999, 9, 9, 9, 9, 9};
        EXPECT_EQ(d.setSqlText(QString::fromLatin1(c.text)), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.expected) << c.text;
        } else {
            EXPECT_EQ(d, (Date{1999, 9, 9, 9, 9, 9})) << "unchanged: " << c.text;
        }
    }
}

TEST(Date, SharedByReferenceAndConvertsToQDateTime) {
    const QDateTime when(QDate(2026, 12, 18), QTime(23, 5, 1));
    auto d = Date::fromQDateTime(when);
    EXPECT_EQ(d->toQDateTime(), when);
    // Copies the handle, not the date, so the new hour shows through d as well.
    auto other = d;
    other->hour = 1;
    EXPECT_EQ(d->hour, 1);
    EXPECT_TRUE(Date::now()->year >= 2024);
}

// Under a zone an hour ahead in winter and two in summer, with the night the clocks go back,
// when local 02:30 comes twice.
TEST(Date, UtcFieldsAndLocalFieldsNameTheSameInstant) {
    LocalZone berlin("Europe/Berlin");
    // The last two rows are an hour apart in UTC but share local 02:30; only the offsets, 7200 and
    // 3600, differ.
    struct Case {
        Date utc;
        Date local;
    } cases[] = {
        {{2026, 12, 25, 6, 6, 15}, {2026, 12, 25, 7, 6, 15, 3600}},
        {{2026, 7, 1, 6, 6, 15}, {2026, 7, 1, 8, 6, 15, 7200}},
        {{2026, 12, 31, 23, 30, 0}, {2027, 1, 1, 0, 30, 0, 3600}},
        {{2024, 10, 27, 0, 30, 0}, {2024, 10, 27, 2, 30, 0, 7200}},
        {{2024, 10, 27, 1, 30, 0}, {2024, 10, 27, 2, 30, 0, 3600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc.sqlText().toStdString());
        const auto local = Date::fromUtc(c.utc);
        EXPECT_EQ(*local, c.local);
        Date utc = c.utc;
        // inUtc() marks its result with offset 0, which the table's UTC column leaves unset.
        utc.utcOffset = 0;
        EXPECT_EQ(local->inUtc(), utc);
        EXPECT_EQ(local->toQDateTime(),
                  QDateTime(QDate(c.utc.year, c.utc.month, c.utc.day),
                            QTime(c.utc.hour, c.utc.minute, c.utc.second), QTimeZone::utc()));
    }
    // Fields without an offset are local time; fields no calendar holds stay as they are.
    EXPECT_EQ((Date{2026, 12, 25, 7, 6, 15}).inUtc(), (Date{2026, 12, 25, 6, 6, 15, 0}));
    // February 30 names no instant, so the fields come back unconverted and without an offset.
    EXPECT_EQ((Date{2026, 2, 30, 7, 6, 15}).inUtc(), (Date{2026, 2, 30, 7, 6, 15}));
    // The clock is read twice, so a few seconds between the readings are allowed.
    EXPECT_LE(std::abs(Date::now()->inUtc().toQDateTime().secsTo(QDateTime::currentDateTimeUtc())),
              5);
}
