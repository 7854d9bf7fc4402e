/*
 * Encoding converts everything at once and then cuts it into lines; decoding strips whitespace
 * before converting.
 */
#include "Base64.h"

namespace platform {

QString base64Encode(const QByteArray& bytes, const QString& lineSeparator) {
    constexpr int kLine = 76;
    const QString plain = QString::fromLatin1(bytes.toBase64());
    QString out;
    out.reserve(plain.size() + plain.size() / kLine * lineSeparator.size());
    for (qsizetype i = 0; i < plain.size(); i += kLine) {
        // 160 characters give lines of 76, 76 and 8, with no separator at either end.
        if (i > 0)
            out += lineSeparator;
        out += QStringView(plain).mid(i, kLine);
    }
    return out;
}

QByteArray base64Decode(const QString& text) {
    QByteArray clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
            c == QLatin1Char(' '))
            continue;
        // Becomes '?', outside the Base64 alphabet, since a bare cast could yield a valid digit.
        clean.append(static_cast<char>(c.unicode() < 128 ? c.unicode() : '?'));
    }
    return QByteArray::fromBase64(clean);
}

} // namespace platform
