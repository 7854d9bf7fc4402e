/*
 * A forward-only tokenizer for a plain subset of XML that hands out QXmlStreamReader token types,
 * so it can stand in front of that parser. readNext() drives it: the first call consumes the
 * prolog, later calls dispatch on the character at myPos, and the epilog is checked once the root
 * has closed. Names and undecoded text are views into the caller's buffer, which must therefore
 * outlive the scanner. Whatever falls outside the subset, well-formed or not, ends in decline(),
 * and the code relies on that call not returning. The stack myOpen pairs end tags with start tags
 * and tells when the root is finished.
 */
#include "plst_XmlScanner.h"
#include <array>

namespace {
// ASCII character classes, one bit each.
enum : unsigned char { kPlainText = 1, kNameStart = 2, kNameChar = 4 };

constexpr std::array<unsigned char, 128> asciiClasses() {
    std::array<unsigned char, 128> table{};
    for (int c = 0x20; c < 0x80; ++c)
        if (c != '<' && c != '&' && c != ']')
            table[c] |= kPlainText;
    // Carriage return gets no class, so raw text holding one is declined; XML requires line ends
    // to be normalised, which a plain view of the buffer cannot do.
    table['\t'] |= kPlainText;
    table['\n'] |= kPlainText;
    for (int c = 0; c < 128; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (letter)
            table[c] |= kNameStart | kNameChar;
        // The colon is left out, so a prefixed name such as a:b stops after "a" and the tag is
        // then declined.
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            table[c] |= kNameChar;
    }
    return table;
}
constexpr std::array<unsigned char, 128> kAscii = asciiClasses();

// Unlike XML's own definition of white space, this leaves out the carriage return, in step with
// the table above.
bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n';
}
bool isNameStart(char16_t u) {
    return u < 128 && (kAscii[u] & kNameStart);
}
bool isNameChar(char16_t u) {
    return u < 128 && (kAscii[u] & kNameChar);
}
// A character that may stand raw in character data or an attribute value.
bool isPlainChar(char16_t u) {
    // Surrogates fail this test one unit at a time, so characters beyond U+FFFF are declined in
    // attribute values and comments; characters() checks for pairs itself.
    if (u >= 0x20)
        return u < 0xD800 || (u >= 0xE000 && u <= 0xFFFD);
    return u == u'\t' || u == u'\n';
}
bool isPubidChar(char16_t u) {
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u' ' || u == u'\n' || QStringView(u"-'()+,./:=?;!*#@$_%").contains(QChar(u));
}
} // namespace

plst_XmlScanner::plst_XmlScanner(QStringView text) : myData(text.data()), myEnd(text.size()) {}

// Starts in the middle of a document, inside an element named by enclosing. The prolog counts as
// read, and the name is put on the stack so that content is accepted and the matching end tag
// closes it. Positions still count from the start of the whole text, and from must lie on a token
// boundary.
plst_XmlScanner::plst_XmlScanner(QStringView text, qsizetype from, QStringView enclosing)
    : myData(text.data()), myPos(from), myTokenStart(from), myEnd(text.size()),
      myStarted(true), myOpen{enclosing} {}

bool plst_XmlScanner::startsWith(QLatin1StringView s) const {
    // The length test comes first so that the loop never reads past myEnd.
    if (myEnd - myPos < s.size())
        return false;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (myData[myPos + i].unicode() != static_cast<unsigned char>(s[i].toLatin1()))
            return false;
    return true;
}

void plst_XmlScanner::expect(QLatin1StringView s) {
    if (!startsWith(s))
        decline();
    myPos += s.size();
}

// Returns whether anything was skipped, which callers use where the grammar demands a blank, as
// between attributes.
bool plst_XmlScanner::skipSpace() {
    const qsizetype start = myPos;
    while (myPos < myEnd && isSpace(myData[myPos]))
        ++myPos;
    return myPos > start;
}

QStringView plst_XmlScanner::name() {
    const qsizetype start = myPos;
    if (myPos >= myEnd || !isNameStart(myData[myPos].unicode()))
        decline();
    ++myPos;
    while (myPos < myEnd && isNameChar(myData[myPos].unicode()))
        ++myPos;
    return QStringView(myData + start, myPos - start);
}

void plst_XmlScanner::reference(QString& out) {
    // At '&'.
    ++myPos;
    static const struct {
        QLatin1StringView name;
        char16_t value;
    } predefined[] = {{QLatin1StringView("lt;"), u'<'},
                      {QLatin1StringView("gt;"), u'>'},
                      {QLatin1StringView("amp;"), u'&'},
                      {QLatin1StringView("quot;"), u'"'},
                      {QLatin1StringView("apos;"), u'\''}};
    // Each entry includes its semicolon, so "&ltx" matches none of them and is declined at the '#'
    // test, as is an entity a DTD would have to define.
    for (const auto& p : predefined) {
        if (startsWith(p.name)) {
            myPos += p.name.size();
            out += QChar(p.value);
            return;
        }
    }
    if (peek() != QLatin1Char('#'))
        decline();
    ++myPos;
    const bool hex = peek() == QLatin1Char('x');
    if (hex)
        ++myPos;
    char32_t code = 0;
    int digits = 0;
    while (myPos < myEnd && myData[myPos] != QLatin1Char(';')) {
        const char16_t u = myData[myPos].unicode();
        int d;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (hex && u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (hex && u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            decline();
        // Digits accumulate from the left: for "&#x41;" code becomes 4, then 4 * 16 + 1 = 65, the
        // letter A.
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(d);
        // At most seven digits pass, which keeps code far from overflowing 32 bits. Longer forms
        // padded with zeros are declined too.
        if (++digits > 7)
            decline();
        ++myPos;
    }
    if (digits == 0 || myPos >= myEnd)
        decline();
    ++myPos; // ';'
    // The characters XML 1.0 allows. Zero, surrogates and values above 0x10FFFF are kept from
    // fromUcs4(), which writes two UTF-16 units for codes above 0xFFFF. A carriage return is
    // accepted here, since a reference to it is not subject to line-end normalisation.
    const bool valid = code == 0x9 || code == 0xA || code == 0xD ||
                       (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                       (code >= 0x10000 && code <= 0x10FFFF);
    if (!valid)
        decline();
    out += QString::fromUcs4(&code, 1);
}

QString plst_XmlScanner::quotedValue() {
    const QChar quote = peek();
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
        decline();
    ++myPos;
    QString value;
    while (true) {
        if (myPos >= myEnd)
            decline();
        const QChar c = myData[myPos];
        if (c == quote) {
            ++myPos;
            return value;
        }
        // '<' is not allowed; blanks other than the space would be normalised: leave both.
        if (c == QLatin1Char('<') || c.unicode() < 0x20 || !isPlainChar(c.unicode()))
            decline();
        // The reference is decoded straight into value, so "&quot;" adds a quote without ending
        // the literal.
        if (c == QLatin1Char('&')) {
            reference(value);
            continue;
        }
        value += c;
        ++myPos;
    }
}

QStringView plst_XmlScanner::literal() {
    // A quoted literal of the document-type line: no references, just characters.
    const QChar quote = peek();
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
        decline();
    const qsizetype start = ++myPos;
    while (myPos < myEnd && myData[myPos] != quote) {
        // Plain ASCII only: the parser has rules of its own for the rest.
        const char16_t u = myData[myPos].unicode();
        if (u < 0x20 || u > 0x7E || u == u'&' || u == u'<' || u == u'%')
            decline();
        ++myPos;
    }
    if (myPos >= myEnd)
        decline();
    // The length uses myPos before the increment, so the view leaves out the closing quote while
    // the position moves past it.
    return QStringView(myData + start, myPos++ - start);
}

void plst_XmlScanner::comment() {
    // At "<!--".
    myPos += 4;
    while (true) {
        // Two characters must remain, because the next test looks one ahead.
        if (myPos + 1 >= myEnd)
            decline();
        const QChar c = myData[myPos];
        if (c == QLatin1Char('-') && myData[myPos + 1] == QLatin1Char('-')) {
            // XML forbids "--" within a comment, so it may only begin the closing "-->".
            if (myPos + 2 >= myEnd || myData[myPos + 2] != QLatin1Char('>'))
                decline();
            myPos += 3;
            return;
        }
        if (!isPlainChar(c.unicode()))
            decline();
        ++myPos;
    }
}

void plst_XmlScanner::doctype() {
    // <!DOCTYPE name [SYSTEM "s" | PUBLIC "p" "s"] >, without an internal subset.
    myPos += 9;
    if (!skipSpace())
        decline();
    name();
    const bool spaced = skipSpace();
    if (spaced &&
        (startsWith(QLatin1StringView("SYSTEM")) || startsWith(QLatin1StringView("PUBLIC")))) {
        const bool isPublic = startsWith(QLatin1StringView("PUBLIC"));
        // Both keywords are six characters long.
        myPos += 6;
        if (!skipSpace())
            decline();
        if (isPublic) {
            for (QChar c : literal())
                if (!isPubidChar(c.unicode()))
                    decline();
            if (!skipSpace())
                decline();
        }
        literal();
        skipSpace();
    }
    // An internal subset is turned away here, as its '[' is not the expected '>'.
    expect(QLatin1StringView(">"));
}

void plst_XmlScanner::prolog() {
    // A leading byte order mark is left to the full parser.
    if (myEnd > 0 && myData[0].unicode() == 0xFEFF)
        decline();
    // The blank after "<?xml" sets the declaration apart from other processing instructions, which
    // the loop below declines. Index 5 is absolute because the prolog is read only from the start
    // of the text.
    if (startsWith(QLatin1StringView("<?xml")) && myPos + 5 < myEnd && isSpace(myData[5])) {
        myPos += 5;
        // version="1.0" [encoding="UTF-8"] [standalone="yes"|"no"] ?>
        skipSpace();
        expect(QLatin1StringView("version"));
        skipSpace();
        expect(QLatin1StringView("="));
        skipSpace();
        if (quotedValue() != QLatin1StringView("1.0"))
            decline();
        bool spaced = skipSpace();
        // The parts are accepted in this order only, and without a blank in front the keyword is
        // not tried, so the final "?>" check declines.
        if (spaced && startsWith(QLatin1StringView("encoding"))) {
            myPos += 8;
            skipSpace();
            expect(QLatin1StringView("="));
            skipSpace();
            if (quotedValue().compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) != 0)
                decline();
            spaced = skipSpace();
        }
        if (spaced && startsWith(QLatin1StringView("standalone"))) {
            myPos += 10;
            skipSpace();
            expect(QLatin1StringView("="));
            skipSpace();
            const QString value = quotedValue();
            if (value != QLatin1StringView("yes") && value != QLatin1StringView("no"))
                decline();
            skipSpace();
        }
        expect(QLatin1StringView("?>"));
    }
    bool sawDoctype = false;
    while (true) {
        skipSpace();
        if (startsWith(QLatin1StringView("<!--"))) {
            comment();
        } else if (!sawDoctype && startsWith(QLatin1StringView("<!DOCTYPE"))) {
            doctype();
            sawDoctype = true;
        } else if (peek() == QLatin1Char('<') && isNameStart(peek(1).unicode())) {
            return;
        } else {
            decline();
        }
    }
}

void plst_XmlScanner::epilog() {
    while (true) {
        skipSpace();
        if (myPos >= myEnd)
            return;
        if (!startsWith(QLatin1StringView("<!--")))
            decline();
        comment();
    }
}

QXmlStreamReader::TokenType plst_XmlScanner::startTag() {
    ++myPos; // '<'
    myName = name();
    // The attributes stay available through later text and end tags until the next start tag
    // clears them.
    myAttributes.clear();
    while (true) {
        const bool spaced = skipSpace();
        const QChar c = peek();
        if (c == QLatin1Char('>')) {
            ++myPos;
            break;
        }
        if (c == QLatin1Char('/')) {
            expect(QLatin1StringView("/>"));
            // For "<a/>" this call gives the StartElement and the next readNext() gives the
            // EndElement, so callers see the same tokens as for "<a></a>".
            myPendingEnd = true;
            break;
        }
        if (!spaced)
            decline();
        const QStringView attributeName = name();
        // XML forbids repeating an attribute name within a tag.
        for (const auto& a : myAttributes)
            if (a.first == attributeName)
                decline();
        skipSpace();
        expect(QLatin1StringView("="));
        skipSpace();
        myAttributes.emplace_back(attributeName, quotedValue());
    }
    myOpen.push_back(myName);
    return QXmlStreamReader::StartElement;
}

QXmlStreamReader::TokenType plst_XmlScanner::endTag() {
    myPos += 2; // "</"
    const QStringView closing = name();
    skipSpace();
    expect(QLatin1StringView(">"));
    // The comparison is exact, letter case included, even though the property-list reader matches
    // element names leniently.
    if (myOpen.empty() || myOpen.back() != closing)
        decline();
    myName = closing;
    myOpen.pop_back();
    return QXmlStreamReader::EndElement;
}

// Text without references is returned as a view of the input, with no copy. From the first
// reference on, it is assembled in myDecoded: for "a&lt;b" the run "a" is copied, '<' is added,
// run moves to index 5, and "b" is copied at the end.
QXmlStreamReader::TokenType plst_XmlScanner::characters() {
    const qsizetype start = myPos;
    qsizetype run = start; // start of the text not yet copied once references were met
    bool decoded = false;
    while (myPos < myEnd) {
        const char16_t u = myData[myPos].unicode();
        if (u < 128 ? (kAscii[u] & kPlainText) != 0
                    : (u < 0xD800 || (u >= 0xE000 && u <= 0xFFFD))) {
            ++myPos;
            continue;
        }
        if (u == u'<')
            break;
        if (u == u'&') {
            if (!decoded) {
                myDecoded.resize(0);
                decoded = true;
            }
            myDecoded += QStringView(myData + run, myPos - run);
            reference(myDecoded);
            run = myPos;
            continue;
        }
        if (u == u']') {
            // A lone ']' is ordinary text, but XML does not allow "]]>" in character data.
            if (startsWith(QLatin1StringView("]]>")))
                decline();
            ++myPos;
            continue;
        }
        // A surrogate pair is fine; anything else is the parser's to judge.
        if (u >= 0xD800 && u <= 0xDBFF && myPos + 1 < myEnd &&
            myData[myPos + 1].unicode() >= 0xDC00 && myData[myPos + 1].unicode() <= 0xDFFF) {
            myPos += 2;
            continue;
        }
        decline();
    }
    if (myPos >= myEnd)
        decline(); // text runs off the end of the document
    if (decoded) {
        myDecoded += QStringView(myData + run, myPos - run);
        // This view points into myDecoded, so it holds only until a later text with references
        // reuses that buffer.
        myText = myDecoded;
    } else {
        myText = QStringView(myData + start, myPos - start);
    }
    return QXmlStreamReader::Characters;
}

QXmlStreamReader::TokenType plst_XmlScanner::readNext() {
    if (myAtEnd)
        return QXmlStreamReader::EndDocument;
    if (!myStarted) {
        myStarted = true;
        prolog();
        return QXmlStreamReader::StartDocument;
    }
    if (myPendingEnd) {
        // The second half of a self-closing tag. myName still holds the element's name from
        // startTag(), and myTokenStart still marks the tag's '<'.
        myPendingEnd = false;
        myOpen.pop_back();
        if (myOpen.empty())
            myRootDone = true;
        return QXmlStreamReader::EndElement;
    }
    // Must come before the end-of-text test below, since a document may stop right after its root.
    if (myRootDone) {
        epilog();
        myAtEnd = true;
        return QXmlStreamReader::EndDocument;
    }
    if (myPos >= myEnd)
        decline();
    myTokenStart = myPos;
    if (myData[myPos] != QLatin1Char('<'))
        return characters();
    if (myOpen.empty()) {
        // The root element's start tag; the prolog has placed us on it.
        return startTag();
    }
    const QChar next = peek(1);
    if (next == QLatin1Char('/')) {
        const auto token = endTag();
        if (myOpen.empty())
            myRootDone = true;
        return token;
    }
    if (next == QLatin1Char('!')) {
        if (!startsWith(QLatin1StringView("<!--")))
            decline(); // CDATA and declarations go to the full parser
        const qsizetype start = myPos + 4;
        comment();
        // myPos is now past "-->", so the three closing characters are taken off: "<!--ab-->" at 0
        // gives start 4, end 9 and length 2.
        myText = QStringView(myData + start, myPos - 3 - start);
        return QXmlStreamReader::Comment;
    }
    if (isNameStart(next.unicode()))
        return startTag();
    decline();
}

// An absent attribute and one written with an empty value both give an empty string, so callers
// cannot tell them apart.
QString plst_XmlScanner::attribute(QLatin1StringView attributeName) const {
    for (const auto& a : myAttributes)
        if (a.first == attributeName)
            return a.second;
    return QString();
}

// Call it right after a StartElement, whose end tag brings depth back to 0. A self-closing element
// works the same way through its pending end. The skipped content is still fully checked and may
// decline.
void plst_XmlScanner::skipCurrentElement() {
    int depth = 1;
    while (depth > 0 && !myAtEnd) {
        const auto token = readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}
