#include "NumberText.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

double Val(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    // Take the longest prefix that has the form of a decimal number.
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-'))
        ++q;
    const char* digitsStart = q;
    while (q < end && *q >= '0' && *q <= '9')
        ++q;
    bool anyDigits = q > digitsStart;
    if (q < end && *q == '.') {
        const char* f = q + 1;
        while (f < end && *f >= '0' && *f <= '9')
            ++f;
        if (f > q + 1 || anyDigits) {
            anyDigits = anyDigits || f > q + 1;
            q = f;
        }
    }
    if (!anyDigits)
        return 0.0;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-'))
            ++e;
        const char* expDigits = e;
        while (e < end && *e >= '0' && *e <= '9')
            ++e;
        if (e > expDigits)
            q = e;
    }
    std::string number(p, q);
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow; give the saturated answer.
        const bool negative = !number.empty() && number[0] == '-';
        const bool tiny = number.find_first_of("eE") != std::string::npos &&
                          number.find("e-") != std::string::npos;
        if (tiny)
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
