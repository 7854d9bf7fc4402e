#pragma once
// The text a property-list writer makes, built as UTF-8 bytes: the form files hold, so a write
// needs no second pass to encode it. Every node's writer appends its element here.
#include <QByteArray>
#include <QStringView>
#include <cstring>

class plst_XmlText {
public:
    explicit plst_XmlText(qsizetype expectedSize = 4096);

    // A literal of the program's own, ASCII only.
    template <std::size_t N> void raw(const char (&text)[N]) { bytes(text, N - 1); }
    void endOfLine() { put('\n'); }
    void tabs(int count);
    // Decimal digits, "-" before a negative value.
    void integer(int value);
    // ASCII text as it is (numbers and dates).
    void ascii(QStringView text);
    // Text as XML character data: the reserved characters as entities, a carriage return as a
    // character reference (a parser would turn a raw one into a line feed), and characters
    // that XML 1.0 cannot carry left out, so that a reader gives back exactly what was written.
    void escaped(QStringView text);
    // <name>escaped text</name>
    template <std::size_t N, std::size_t M>
    void textElement(const char (&open)[N], QStringView text, const char (&close)[M]) {
        raw(open);
        escaped(text);
        raw(close);
    }

    // The comment written in place of a node met a second time.
    void loopComment() {
        raw("<!--ERROR: A loop was detected and avoided in the plist structure!-->");
    }

    qsizetype size() const { return myPos; }
    QByteArray take();

private:
    void reserveMore(qsizetype count);
    void ensure(qsizetype count) {
        if (myBytes.size() - myPos < count)
            reserveMore(count);
    }
    void put(char c) {
        ensure(1);
        myData[myPos++] = c;
    }
    void bytes(const char* text, qsizetype count) {
        ensure(count);
        std::memcpy(myData + myPos, text, static_cast<std::size_t>(count));
        myPos += count;
    }

    QByteArray myBytes;
    char* myData;
    qsizetype myPos = 0;
};
