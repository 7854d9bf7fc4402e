/*
 * Appends XML text as UTF-8 bytes to one growing buffer. The size of myBytes is the room available
 * and myPos the length written so far, so bytes from myPos on have no meaning yet. An append asks
 * ensure() for room first, then writes through the raw pointer myData and moves myPos on. Resizing
 * myBytes can move its storage, so myData has to be fetched again after it. take() cuts the buffer
 * to the written length and hands it over.
 */
#include "plst_XmlText.h"

plst_XmlText::plst_XmlText(qsizetype expectedSize) {
    myBytes.resize(expectedSize < 64 ? 64 : expectedSize);
    myData = myBytes.data();
}

void plst_XmlText::reserveMore(qsizetype count) {
    qsizetype capacity = myBytes.size() * 2;
    // Doubling keeps the copying down over many small appends, while a large request gets exactly
    // what it needs: with 64 bytes of room, myPos 60 and count 100 the new size is 160, not 128.
    if (capacity < myPos + count)
        capacity = myPos + count;
    myBytes.resize(capacity);
    myData = myBytes.data();
}

QByteArray plst_XmlText::take() {
    myBytes.truncate(myPos);
    QByteArray out = std::move(myBytes);
    // The writer can be used again from here: its room is now 0, so the next append makes
    // reserveMore allocate afresh.
    myBytes = QByteArray();
    myData = nullptr;
    myPos = 0;
    return out;
}

void plst_XmlText::tabs(int count) {
    // A negative count would become a huge size_t in memset.
    if (count <= 0)
        return;
    ensure(count);
    std::memset(myData + myPos, '\t', static_cast<std::size_t>(count));
    myPos += count;
}

void plst_XmlText::integer(int value) {
    char digits[12];
    int n = 0;
    // The magnitude as unsigned, so that the most negative value needs no special case.
    unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : value;
    // Digits fill the array from its end: -305 puts '5' at 11, '0' at 10, '3' at 9 and '-' at 8,
    // so n is 4 and the text starts at digits + 8. Testing after the first round lets 0 still
    // write one digit.
    do {
        digits[11 - n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[11 - n++] = '-';
    bytes(digits + 12 - n, n);
}

void plst_XmlText::ascii(QStringView text) {
    ensure(text.size());
    for (QChar c : text)
        myData[myPos++] = static_cast<char>(c.unicode() < 128 ? c.unicode() : '?');
}

void plst_XmlText::escaped(QStringView text) {
    // At most five bytes per UTF-16 unit ("&amp;", "&#13;"; three for a BMP character).
    ensure(text.size() * 5);
    // Room for the worst case is reserved up front, so p stays valid through the loop and myPos
    // need only be set at the end.
    char* p = myData + myPos;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            if (u >= 0x20 || u == u'\t' || u == u'\n') {
                switch (u) {
                case u'&':
                    std::memcpy(p, "&amp;", 5);
                    p += 5;
                    break;
                case u'<':
                    std::memcpy(p, "&lt;", 4);
                    p += 4;
                    break;
                case u'>':
                    std::memcpy(p, "&gt;", 4);
                    p += 4;
                    break;
                default:
                    *p++ = static_cast<char>(u);
                    break;
                }
            } else if (u == u'\r') {
                std::memcpy(p, "&#13;", 5);
                p += 5;
            }
            // Other control characters cannot stand in XML 1.0 at all: left out.
        } else if (u < 0x800) {
            *p++ = static_cast<char>(0xC0 | (u >> 6));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n && text[i + 1].unicode() >= 0xDC00 && text[i + 1].unicode() <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98
                // 80. The ++i consumes the low half, so the loop does not meet it again as a lone
                // one.
                const char32_t code =
                    0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[++i].unicode() - 0xDC00);
                *p++ = static_cast<char>(0xF0 | (code >> 18));
                *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (code & 0x3F));
            }
            // A high surrogate without its low half is left out.
        } else if ((u >= 0xDC00 && u <= 0xDFFF) || u == 0xFFFE || u == 0xFFFF) {
            // A lone low surrogate and the two non-characters are left out.
        } else {
            *p++ = static_cast<char>(0xE0 | (u >> 12));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    myPos = p - myData;
}
