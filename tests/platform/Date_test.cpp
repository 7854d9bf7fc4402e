#include "platform/Date.h"
#include <gtest/gtest.h>

using platform::Date;

TEST(Date, SqlTextIsZeroPaddedFields) {
    EXPECT_EQ((Date{2009, 3, 5, 7, 4, 9}).sqlText(), "2009-03-05 07:04:09");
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
    auto other = d;
    other->hour = 1;
    EXPECT_EQ(d->hour, 1);
    EXPECT_TRUE(Date::now()->year >= 2024);
}
