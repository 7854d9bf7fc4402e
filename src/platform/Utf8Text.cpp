#include "Utf8Text.h"
#include "SideBySide.h"
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {
namespace {

bool continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Whether the eight bytes at `p` are all ASCII.
bool asciiWord(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// The number of UTF-16 units `bytes` decode to, or -1 when they are not well-formed UTF-8.
qsizetype unitsOf(const unsigned char* p, const unsigned char* end) {
    qsizetype units = 0;
    while (p < end) {
        if (end - p >= 8 && asciiWord(p)) {
            p += 8;
            units += 8;
            continue;
        }
        const int length = utf8SequenceLength(p, end);
        if (length == 0)
            return -1;
        p += length;
        units += length == 4 ? 2 : 1;
    }
    return units;
}

std::optional<QString> decodeWhole(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

int utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char b = *p;
    if (b < 0x80)
        return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!continuation(p[i]))
            return 0;
    return length;
}

std::optional<QString> decodeUtf8(QByteArrayView bytes, int parts, qsizetype minLength) {
    if (parts <= 0)
        parts = partsForLongJob();
    if (bytes.size() < std::max<qsizetype>(minLength, 1) || parts < 2)
        return decodeWhole(bytes);
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* start = begin;
    if (bytes.size() >= 3 && begin[0] == 0xEF && begin[1] == 0xBB && begin[2] == 0xBF)
        start += 3; // the decoder drops a leading byte-order mark
    // Cuts fall on the first byte of a character: a character never spans two parts.
    std::vector<const unsigned char*> cuts{start};
    for (int k = 1; k < parts; ++k) {
        const unsigned char* cut = std::max(cuts.back(), start + (end - start) / parts * k);
        for (int i = 0; i < 3 && cut < end && continuation(*cut); ++i)
            ++cut;
        cuts.push_back(cut);
    }
    cuts.push_back(end);
    std::vector<qsizetype> units(static_cast<std::size_t>(parts), 0);
    sideBySide(parts, [&](int k) {
        units[std::size_t(k)] = unitsOf(cuts[std::size_t(k)], cuts[std::size_t(k) + 1]);
    });
    qsizetype total = 0;
    for (const qsizetype n : units) {
        if (n < 0)
            return std::nullopt;
        total += n;
    }
    QString text(total, Qt::Uninitialized);
    std::vector<qsizetype> offsets{0};
    for (const qsizetype n : units)
        offsets.push_back(offsets.back() + n);
    // The parts are known to be well formed and to decode to exactly their units; a mark inside
    // the text is a character like any other, so no part drops one at its start.
    sideBySide(parts, [&](int k) {
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        const auto* from = reinterpret_cast<const char*>(cuts[std::size_t(k)]);
        const auto* to = reinterpret_cast<const char*>(cuts[std::size_t(k) + 1]);
        decoder.appendToBuffer(text.data() + offsets[std::size_t(k)], QByteArrayView(from, to));
    });
    return text;
}

} // namespace platform
