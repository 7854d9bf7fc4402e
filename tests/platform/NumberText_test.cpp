/*
 * Checks the conversions between text and numbers: Val reads a leading decimal number from a
 * string or a view, numberText writes a double, and toInt32 narrows one. Text without a leading
 * number gives 0, and values out of range saturate instead of failing. Val and numberText are also
 * run as a pair, since a written number must read back as the same double.
 */
#include "platform/NumberText.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using platform::Val;

TEST(Val, ReadsTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"42", 42},   {"  -3.5xyz", -3.5}, {"1e3", 1000}, {"1e", 1}, {".5", 0.5}, {"5.", 5},
        {"", 0},      {"abc", 0},          {"+7", 7},     {"-", 0},  {".", 0},    {"12 34", 12},
        {"0.1", 0.1}, {"1.5E-2", 0.015},   {"\t8", 8},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(Val, NumbersNoDoubleHoldsSaturate) {
    const double inf = std::numeric_limits<double>::infinity();
    // The 300 digits count towards the exponent. 9223372036854775804 is three below the largest
    // 64-bit integer, so simply adding the digit count to it would overflow and could turn
    // infinity into zero.
    const QString manyDigits = QString(300, QLatin1Char('9'));
    const struct {
        QString text;
        double expected;
    } cases[] = {
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {manyDigits + "e9223372036854775804", inf}, // the exponent at the end of its range
        {manyDigits + "e-9223372036854775807", 0},
        {"0." + QString(300, QLatin1Char('0')) + "1e-9223372036854775807", 0},
        {"1e99999999999999999999", inf}, // an exponent past every integer
        {"1e-99999999999999999999", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Val(c.text), c.expected) << qPrintable(c.text.right(40));
}

TEST(NumberText, WholeNumbersHaveNoPointAndRealsRoundTrip) {
    EXPECT_EQ(platform::numberText(3.0), "3");
    EXPECT_EQ(platform::numberText(-0.5), "-0.5");
    EXPECT_EQ(platform::numberText(0.1), "0.1");
    for (double v : {0.1, 1.0 / 3.0, 2.5e-300, 123456.789, -7.25, 1e20, -0.0}) {
        const double back = Val(platform::numberText(v));
        EXPECT_EQ(back, v) << v;
        // -0.0 compares equal to 0.0, so only the sign bit shows whether the minus survived the
        // round trip.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
    }
}

TEST(ToInt32, SaturatesAndMapsNaNToZero) {
    EXPECT_EQ(platform::toInt32(1e12), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(platform::toInt32(-1e12), -2147483647 - 1);
    EXPECT_EQ(platform::toInt32(std::nan("")), 0);
    // The fraction is cut towards zero; rounding down would give -3.
    EXPECT_EQ(platform::toInt32(-2.7), -2);
}

TEST(Val, ViewsReadLikeStringsAndOnlyAsciiDigitsCount) {
    struct Case {
        const char16_t* text;
        double expected;
    } cases[] = {
        {u"12\u00e9", 12},    {u"\uff11\uff12", 0},   {u"-0.25 beats", -0.25},
        {u"1e400", HUGE_VAL}, {u"-1e400", -HUGE_VAL}, {u"1e-400", 0},
        {u"1E-400", 0},       {u"-2.5E-999", 0},      {u"1E+400", HUGE_VAL},
    };
    // Each text is read both as a view and as a string, and the two must agree. Fullwidth digits
    // give 0, and an accented letter ends the number before it.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Val(QStringView(text)), c.expected) << qPrintable(text);
        EXPECT_EQ(Val(text), c.expected) << qPrintable(text);
    }
    // Out of range without an exponent: the place of the first digit decides.
    const QString zeros(400, QLatin1Char('0'));
    EXPECT_EQ(Val(QStringLiteral("0.") + zeros + QStringLiteral("1")), 0);
    EXPECT_EQ(Val(QStringLiteral("-1") + zeros), -HUGE_VAL);
    // Digits and exponent are weighed together: 1 with 400 zeros and e-800 is 1e-400, too small
    // for a double, while e-390 below leaves 1e10 although the digits alone would be infinite.
    EXPECT_EQ(Val(QStringLiteral("1") + zeros + QStringLiteral("e-800")), 0);
    EXPECT_EQ(Val(QStringLiteral("1") + zeros + QStringLiteral("e-390")), 1e10);
}
