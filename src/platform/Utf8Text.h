#pragma once
// UTF-8 to text for long inputs: a file of many megabytes is decoded in parts side by side.
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace platform {

// The text of `bytes` exactly as a stateless UTF-8 QStringDecoder gives it (a byte-order mark
// at the very start is dropped), or nothing when the bytes are not valid UTF-8. Inputs shorter
// than a few megabytes are decoded in one go; `parts` (0: one per processor) sets how many parts
// a longer one is cut into, and with `minLength` 0 any input is cut.
std::optional<QString> decodeUtf8(QByteArrayView bytes, int parts = 0,
                                  qsizetype minLength = qsizetype(4) << 20);

// The length of the well-formed UTF-8 sequence that starts at p, before end (1 for ASCII), or
// 0 where none does: overlong forms, surrogates and code points past U+10FFFF are not.
int utf8SequenceLength(const unsigned char* p, const unsigned char* end);

} // namespace platform
