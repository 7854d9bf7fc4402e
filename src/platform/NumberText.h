#pragma once
// Locale-independent conversions between numbers and text.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace platform {

// Reads the leading decimal number of the text (leading blanks skipped, optional sign, digits,
// fraction, exponent; also "inf" and "nan" are not numbers here). No number gives 0.
double Val(const QString& text);
double Val(QStringView text);

// Converts a double to a 32-bit integer the way the model does everywhere: truncating toward
// zero, saturating at the limits, NaN gives 0.
std::int32_t toInt32(double value);

// Whole numbers are written without a point; other reals in the shortest text that reads back
// as the same double.
QString numberText(double value);
QString numberText(std::int64_t value);

} // namespace platform
