#include "SheetEncoding.h"
#include "Utf8Text.h"
#include <QStringDecoder>
#include <array>
#include <optional>

namespace SheetEncoding {
namespace {

struct Mark {
    QByteArrayView bytes;
    QStringConverter::Encoding encoding;
};

// UTF-32 LE before UTF-16 LE: its mark begins with the other's.
const std::array<Mark, 5> kMarks = {{
    {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
}};

// Windows-1252's characters for the bytes 0x80..0x9F; the five it leaves undefined keep their
// Latin-1 control characters. Elsewhere it is Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// UTF-8 where it is UTF-8, and each byte that is not part of a UTF-8 sequence read as
// Windows-1252. Latin-1 text next to never forms a UTF-8 sequence (it takes an accented letter
// followed straight by signs such as « or °), so a sheet in Latin-1 reads as Latin-1,
// while a Latin-1 word pasted into a UTF-8 sheet costs neither its line's sharps nor the
// title's letters.
QString utf8WithStrayBytes(QByteArrayView bytes) {
    if (std::optional<QString> whole = platform::decodeUtf8(bytes))
        return *std::move(whole);
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    const auto* run = p; // the start of the UTF-8 not yet added
    while (p < end) {
        const int length = platform::utf8SequenceLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
        const unsigned char b = *p++;
        out += QChar(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
        run = p;
    }
    out += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
    return out;
}

} // namespace

QString decode(QByteArrayView bytes) {
    for (const Mark& mark : kMarks) {
        if (!bytes.startsWith(mark.bytes))
            continue;
        const QByteArrayView body = bytes.sliced(mark.bytes.size());
        if (mark.encoding == QStringConverter::Utf8)
            return utf8WithStrayBytes(body);
        QStringDecoder decoder(mark.encoding, QStringDecoder::Flag::Stateless);
        return decoder.decode(body);
    }
    return utf8WithStrayBytes(bytes);
}

} // namespace SheetEncoding
