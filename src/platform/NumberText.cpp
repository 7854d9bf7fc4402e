#include "NumberText.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

double Val(const QString& text) {
    return Val(QStringView(text));
}

namespace {
// Whether a number text that no double can hold is too small rather than too large: its
// decimal magnitude (the place of its first significant digit plus its exponent) is negative.
bool belowOne(const std::string& number) {
    const std::size_t e = number.find_first_of("eE");
    const std::string mantissa = number.substr(0, e);
    long long magnitude = 0;
    const std::size_t point = mantissa.find('.');
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return true;
    if (point == std::string::npos || first < point)
        magnitude = static_cast<long long>((point == std::string::npos ? mantissa.size() : point) -
                                           first - 1);
    else
        magnitude = -static_cast<long long>(first - point);
    if (e != std::string::npos) {
        long long exponent = 0;
        const char* begin = number.data() + e + 1;
        if (*begin == '+')
            ++begin;
        const auto parsed = std::from_chars(begin, number.data() + number.size(), exponent);
        if (parsed.ec == std::errc::result_out_of_range)
            return *begin == '-';
        // Compared rather than added: an exponent near the end of its range would overflow.
        return exponent < -magnitude;
    }
    return magnitude < 0;
}
} // namespace

double Val(QStringView text) {
    // Only ASCII takes part in a number; anything else ends it.
    auto at = [&](qsizetype i) -> char {
        const char16_t u = text[i].unicode();
        return u < 128 ? static_cast<char>(u) : '\x7f';
    };
    const qsizetype end = text.size();
    qsizetype p = 0;
    while (p < end && (at(p) == ' ' || at(p) == '\t' || at(p) == '\n' || at(p) == '\r'))
        ++p;
    // Take the longest prefix that has the form of a decimal number.
    qsizetype q = p;
    if (q < end && (at(q) == '+' || at(q) == '-'))
        ++q;
    const qsizetype digitsStart = q;
    while (q < end && at(q) >= '0' && at(q) <= '9')
        ++q;
    bool anyDigits = q > digitsStart;
    if (q < end && at(q) == '.') {
        qsizetype f = q + 1;
        while (f < end && at(f) >= '0' && at(f) <= '9')
            ++f;
        if (f > q + 1 || anyDigits) {
            anyDigits = anyDigits || f > q + 1;
            q = f;
        }
    }
    if (!anyDigits)
        return 0.0;
    if (q < end && (at(q) == 'e' || at(q) == 'E')) {
        qsizetype e = q + 1;
        if (e < end && (at(e) == '+' || at(e) == '-'))
            ++e;
        const qsizetype expDigits = e;
        while (e < end && at(e) >= '0' && at(e) <= '9')
            ++e;
        if (e > expDigits)
            q = e;
    }
    std::string number;
    number.reserve(static_cast<std::size_t>(q - p));
    for (qsizetype i = p; i < q; ++i)
        number.push_back(at(i));
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow; give the saturated answer.
        const bool negative = !number.empty() && number[0] == '-';
        if (belowOne(number))
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc())
        return 0.0;
    return value;
}

std::int32_t toInt32(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

QString numberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        // Negative zero keeps its sign, so that it reads back as itself.
        if (value == 0 && std::signbit(value))
            return QStringLiteral("-0");
        return QString::number(static_cast<long long>(value));
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString numberText(std::int64_t value) {
    return QString::number(static_cast<long long>(value));
}

} // namespace platform
