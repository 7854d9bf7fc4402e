#pragma once
// Base64 as MIME writes it: lines of 76 characters; decoding skips line breaks and blanks.
#include <QByteArray>
#include <QString>

namespace platform {

QString base64Encode(const QByteArray& bytes, const QString& lineSeparator = QStringLiteral("\n"));
QByteArray base64Decode(const QString& text);

} // namespace platform
