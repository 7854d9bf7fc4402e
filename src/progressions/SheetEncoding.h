#pragma once
// The text of a song sheet's bytes, in whatever encoding an editor saved it: a byte-order mark
// names the encoding (UTF-8, UTF-16 or UTF-32, either byte order); without one the sheet is read
// as UTF-8, and only the bytes that are not UTF-8 are read as Windows-1252, so that one pasted
// Latin-1 word does not turn the rest of a UTF-8 sheet into mojibake.
#include <QByteArrayView>
#include <QString>

namespace SheetEncoding {

// The text of the bytes, without the byte-order mark. Line breaks are kept as they are.
QString decode(QByteArrayView bytes);

} // namespace SheetEncoding
