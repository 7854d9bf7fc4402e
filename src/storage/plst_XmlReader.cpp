#include "plst_XmlReader.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "plst_ArrayProperty.h"
#include "plst_BooleanProperty.h"
#include "plst_DataProperty.h"
#include "plst_DateProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_RealProperty.h"
#include "plst_StringProperty.h"
#include "plst_XmlScanner.h"
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <array>
#include <limits>
#include <optional>

namespace plst_XmlReader {
namespace {

enum class ValueKind { None, Dict, Array, String, Integer, Real, True, False, Date, Data };

// Whether the element name, lower-cased, is `lower`. ASCII names (all that plist files use)
// are compared here; any other goes through Qt's case folding.
bool named(QStringView name, QLatin1StringView lower) {
    if (name.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t u = name[i].unicode();
        if (u >= 0x80)
            return name.compare(lower, Qt::CaseInsensitive) == 0;
        if (u >= u'A' && u <= u'Z')
            u += u'a' - u'A';
        if (u != static_cast<unsigned char>(lower[i].toLatin1()))
            return false;
    }
    return true;
}

ValueKind valueKind(QStringView name) {
    static const struct {
        QLatin1StringView name;
        ValueKind kind;
    } kinds[] = {
        {QLatin1StringView("dict"), ValueKind::Dict},
        {QLatin1StringView("array"), ValueKind::Array},
        {QLatin1StringView("string"), ValueKind::String},
        {QLatin1StringView("integer"), ValueKind::Integer},
        {QLatin1StringView("real"), ValueKind::Real},
        {QLatin1StringView("true"), ValueKind::True},
        {QLatin1StringView("false"), ValueKind::False},
        {QLatin1StringView("date"), ValueKind::Date},
        {QLatin1StringView("data"), ValueKind::Data},
    };
    if (name.size() < 4 || name.size() > 7)
        return ValueKind::None;
    const char16_t first = name.front().unicode() | 0x20; // ASCII letters only; others miss
    for (const auto& k : kinds)
        if (k.name.front().toLatin1() == first && named(name, k.name))
            return k.kind;
    // A name that starts with a non-ASCII letter may still fold to one of ours.
    if (name.front().unicode() >= 0x80)
        for (const auto& k : kinds)
            if (named(name, k.name))
                return k.kind;
    return ValueKind::None;
}

// An integer's text: plain decimal digits are read here, everything else as a number that is
// then cut to 32 bits.
int integerValue(QStringView text) {
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 9)
        return platform::toInt32(platform::Val(text));
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return platform::toInt32(platform::Val(text));
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

// A real's text: a decimal number, or the words the writer uses for the values that have none.
double realValue(QStringView text) {
    const QStringView word = text.trimmed();
    if (word.compare(QLatin1StringView("nan"), Qt::CaseInsensitive) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    for (const char* infinity : {"inf", "+inf", "infinity", "+infinity"})
        if (word.compare(QLatin1StringView(infinity), Qt::CaseInsensitive) == 0)
            return std::numeric_limits<double>::infinity();
    for (const char* infinity : {"-inf", "-infinity"})
        if (word.compare(QLatin1StringView(infinity), Qt::CaseInsensitive) == 0)
            return -std::numeric_limits<double>::infinity();
    return platform::Val(text);
}

bool isXmlWhitespace(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u != u' ' && u != u'\t' && u != u'\n' && u != u'\r')
            return false;
    }
    return true;
}

// The child nodes of one element as a document object model would hold them after dropping
// white-space-only text: how many there are. The value of the first stays in the reader's
// buffer, so that numbers are read without making a string for them.
struct Content {
    int count = 0;
};

// QXmlStreamReader with the token interface the reader uses.
class QtSource {
public:
    // The text of a token lives only until the next token is read.
    static constexpr bool kStableText = false;
    template <typename Input> explicit QtSource(const Input& input) : x(input) {
        x.setNamespaceProcessing(false);
    }
    QXmlStreamReader::TokenType readNext() { return x.readNext(); }
    bool atEnd() const { return x.atEnd(); }
    QStringView qualifiedName() const { return x.qualifiedName(); }
    QStringView text() const { return x.text(); }
    bool isCDATA() const { return x.isCDATA(); }
    QStringView processingInstructionData() const { return x.processingInstructionData(); }
    QString attribute(QLatin1StringView name) const {
        return x.attributes().value(name).toString();
    }
    void skipCurrentElement() { x.skipCurrentElement(); }
    bool hasError() const { return x.hasError(); }
    QString errorString() const { return x.errorString(); }
    qint64 lineNumber() const { return x.lineNumber(); }
    qint64 columnNumber() const { return x.columnNumber(); }

private:
    QXmlStreamReader x;
};

template <typename Source> class Reader {
public:
    explicit Reader(Source& source) : x(source) {}

    std::shared_ptr<plst_DictProperty> document(QString* error) {
        std::shared_ptr<plst_DictProperty> root;
        QString why;
        bool sawRoot = false;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            sawRoot = true;
            if (!named(x.qualifiedName(), QLatin1StringView("plist"))) {
                why = QStringLiteral("the top element is not \"plist\"");
                x.skipCurrentElement();
            } else if (!versionIsOne()) {
                why = QStringLiteral("the property list is not of version 1.0");
                x.skipCurrentElement();
            } else {
                root = plistContent();
                if (!root)
                    why = QStringLiteral("the property list holds no dictionary");
            }
            break;
        }
        // Malformed text anywhere, after the tree too, makes the whole text unreadable.
        while (!x.atEnd())
            x.readNext();
        if (x.hasError()) {
            why = QStringLiteral("line %1, column %2: %3")
                      .arg(x.lineNumber())
                      .arg(x.columnNumber())
                      .arg(x.errorString());
            root.reset();
        } else if (!sawRoot) {
            why = QStringLiteral("the text holds no element");
        }
        if (truncated && root)
            platform::debugLog(QStringLiteral("property list: containers nested deeper than %1 "
                                              "levels were passed over")
                                   .arg(kMaxDepth));
        if (error)
            *error = root ? QString() : why;
        return root;
    }

private:
    bool versionIsOne() {
        double version = platform::Val(x.attribute(QLatin1StringView("version")));
        if (version == 0)
            version = platform::Val(x.attribute(QLatin1StringView("Version")));
        return version == 1;
    }

    // Moves to the next child element of the current element: false at its end tag.
    bool nextChildElement() {
        while (!x.atEnd()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
        }
        return false;
    }

    // Inside "plist": the first "dict" child is the root; everything else is passed over.
    std::shared_ptr<plst_DictProperty> plistContent() {
        std::shared_ptr<plst_DictProperty> root;
        while (nextChildElement()) {
            if (!root && named(x.qualifiedName(), QLatin1StringView("dict")))
                root = readDict(1);
            else
                x.skipCurrentElement();
        }
        return root;
    }

    // Reads the content of the current element up to its end tag; the first child's value is
    // left for first().
    Content content() {
        Content c;
        myFirst.resize(0);
        myFirstIsView = false;
        bool inText = false;    // within a run of character data
        bool runHasInk = false; // the run holds more than white space (once a first child exists)
        auto flushText = [&] {
            if (inText) {
                if (c.count == 0) {
                    if (isXmlWhitespace(first())) {
                        myFirst.resize(0);
                        myFirstIsView = false;
                    } else {
                        c.count = 1;
                    }
                } else if (runHasInk) {
                    ++c.count;
                }
            }
            inText = false;
            runHasInk = false;
        };
        auto child = [&](QStringView value) {
            flushText();
            if (c.count++ == 0) {
                myFirstIsView = false;
                myFirst.resize(0);
                myFirst += value;
            }
        };
        while (!x.atEnd()) {
            switch (x.readNext()) {
            case QXmlStreamReader::Characters:
                if (x.isCDATA()) {
                    child(x.text());
                } else {
                    if (c.count == 0)
                        takeText(x.text(), inText);
                    else if (!runHasInk && !isXmlWhitespace(x.text()))
                        runHasInk = true;
                    inText = true;
                }
                break;
            case QXmlStreamReader::EntityReference:
                // An entity the reader does not resolve (an external one) gives no text.
                inText = true;
                break;
            case QXmlStreamReader::Comment:
                child(x.text());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                child(x.processingInstructionData());
                break;
            case QXmlStreamReader::StartElement:
                // An element child counts as a child; its value is taken as empty.
                child(QStringView());
                x.skipCurrentElement();
                break;
            case QXmlStreamReader::EndElement:
                flushText();
                return c;
            default:
                break;
            }
        }
        return c;
    }

    // Character data of a first child still being read. A text that the source keeps in place
    // until the element ends is only pointed at; anything else is copied.
    void takeText(QStringView text, bool continuing) {
        if (Source::kStableText && !continuing) {
            myFirstView = text;
            myFirstIsView = true;
            return;
        }
        if (myFirstIsView) {
            myFirst = myFirstView.toString();
            myFirstIsView = false;
        }
        myFirst += text;
    }

    // The first child's value.
    QStringView first() const { return myFirstIsView ? myFirstView : QStringView(myFirst); }
    // A string of its own holding the first child's value.
    QString firstValue() const { return first().toString(); }

    // The first child's value as a key. A file repeats a few key texts thousands of times, so
    // equal keys share one string instead of each holding a copy.
    QString keyValue() {
        const QStringView text = first();
        std::size_t slot = static_cast<std::size_t>(text.size());
        if (!text.isEmpty())
            slot = slot * 31 + text.front().unicode() * 7 + text.back().unicode();
        QString& known = myKeys[slot % myKeys.size()];
        if (QStringView(known) != text)
            known = firstValue();
        return known;
    }

    plst_Node value(ValueKind kind, int depth) {
        switch (kind) {
        case ValueKind::Dict:
        case ValueKind::Array:
            if (depth >= kMaxDepth) {
                truncated = true;
                x.skipCurrentElement();
                return nullptr;
            }
            if (kind == ValueKind::Dict)
                return readDict(depth + 1);
            return readArray(depth + 1);
        case ValueKind::True:
        case ValueKind::False:
            x.skipCurrentElement();
            return std::make_shared<plst_BooleanProperty>(kind == ValueKind::True);
        default:
            break;
        }
        const Content c = content();
        if (c.count > 1)
            return nullptr;
        switch (kind) {
        case ValueKind::String:
            return std::make_shared<plst_StringProperty>(c.count ? firstValue() : QString());
        case ValueKind::Integer:
            return std::make_shared<plst_IntegerProperty>(c.count ? integerValue(first()) : 0);
        case ValueKind::Real:
            return std::make_shared<plst_RealProperty>(c.count ? realValue(first()) : 0.0);
        case ValueKind::Data:
            return std::make_shared<plst_DataProperty>(c.count ? firstValue() : QString(), true);
        case ValueKind::Date: {
            if (c.count == 0)
                return nullptr;
            // A date that does not read is left out rather than replaced by today's date.
            auto date = std::make_shared<plst_DateProperty>(platform::DateRef());
            if (!date->SetValue(firstValue()))
                return nullptr;
            return date;
        }
        default:
            return nullptr;
        }
    }

    std::shared_ptr<plst_DictProperty> readDict(int depth) {
        auto dict = std::make_shared<plst_DictProperty>();
        bool haveKey = false;
        QString key;
        while (nextChildElement()) {
            const QStringView name = x.qualifiedName();
            if (!haveKey) {
                // Only a key with exactly one child starts an entry; anything else is skipped.
                if (named(name, QLatin1StringView("key"))) {
                    if (content().count == 1) {
                        key = keyValue();
                        haveKey = true;
                    }
                } else {
                    x.skipCurrentElement();
                }
                continue;
            }
            const ValueKind kind = valueKind(name);
            if (kind == ValueKind::None) {
                x.skipCurrentElement();
                continue;
            }
            haveKey = false;
            if (plst_Node node = value(kind, depth))
                dict->Add(key, node);
        }
        return dict;
    }

    std::shared_ptr<plst_ArrayProperty> readArray(int depth) {
        auto array = std::make_shared<plst_ArrayProperty>();
        while (nextChildElement()) {
            const ValueKind kind = valueKind(x.qualifiedName());
            if (kind == ValueKind::None) {
                x.skipCurrentElement();
                continue;
            }
            if (plst_Node node = value(kind, depth))
                array->Append(node);
        }
        return array;
    }

    Source& x;
    QString myFirst;
    QStringView myFirstView;
    bool myFirstIsView = false;
    std::array<QString, 64> myKeys;
    bool truncated = false;
};

} // namespace

std::shared_ptr<plst_DictProperty> read(const QString& text, QString* error) {
    try {
        plst_XmlScanner fast(text);
        return Reader<plst_XmlScanner>(fast).document(error);
    } catch (const plst_XmlScanner::Declined&) {
    }
    return readWithParser(text, error);
}

namespace {
// A text that declares entities of its own may use them to blow up (one entity expanding into
// millions of characters) or to loop. The parser stops at such a document; to read the rest of
// it, the declarations are taken out and every reference to an entity of the document's own is
// dropped, so that its value reads as if it were empty. Null when there is nothing to take out.
std::optional<QString> withoutOwnEntities(const QString& text) {
    const qsizetype doctype = text.indexOf(QLatin1StringView("<!DOCTYPE"));
    if (doctype < 0 || text.indexOf(QLatin1StringView("<!ENTITY"), doctype) < 0)
        return std::nullopt;
    const qsizetype open = text.indexOf(QLatin1Char('['), doctype);
    const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), doctype);
    if (open < 0 || (tagEnd >= 0 && tagEnd < open))
        return std::nullopt;
    static const QRegularExpression subsetEnd(QStringLiteral("\\]\\s*>"));
    const QRegularExpressionMatch end = subsetEnd.match(text, open);
    if (!end.hasMatch())
        return std::nullopt;
    QString body = text.mid(end.capturedEnd());
    static const QRegularExpression reference(QStringLiteral("&([A-Za-z_:][A-Za-z0-9._:-]*);"));
    static const QStringList predefined = {QStringLiteral("lt"), QStringLiteral("gt"),
                                           QStringLiteral("amp"), QStringLiteral("quot"),
                                           QStringLiteral("apos")};
    QString cleaned;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (predefined.contains(m.captured(1)))
            continue;
        cleaned += QStringView(body).mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
    }
    cleaned += QStringView(body).mid(from);
    return text.left(open) + QLatin1Char('>') + cleaned;
}
} // namespace

std::shared_ptr<plst_DictProperty> readWithParser(const QString& text, QString* error) {
    QString why;
    {
        QtSource full(text);
        if (auto root = Reader<QtSource>(full).document(&why)) {
            if (error)
                error->clear();
            return root;
        }
    }
    if (const std::optional<QString> salvaged = withoutOwnEntities(text)) {
        QtSource again(*salvaged);
        if (auto root = Reader<QtSource>(again).document(nullptr)) {
            platform::debugLog(
                QStringLiteral("property list: read without its own entities (%1)").arg(why));
            if (error)
                error->clear();
            return root;
        }
    }
    if (error)
        *error = why;
    return nullptr;
}

namespace {
// Whether the XML declaration names an encoding other than UTF-8.
bool declaresOtherEncoding(const QByteArray& bytes) {
    if (!bytes.startsWith("<?xml"))
        return false;
    const qsizetype end = bytes.indexOf("?>");
    const QByteArray declaration = bytes.left(end < 0 ? 0 : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return false;
    const qsizetype open = declaration.indexOf('=', at);
    if (open < 0)
        return false;
    const QByteArray value = declaration.mid(open + 1).trimmed();
    if (value.size() < 2)
        return false;
    const QByteArray name = value.mid(1, value.indexOf(value[0], 1) - 1).toLower();
    return name != "utf-8" && name != "utf8";
}

// Whether every character is one XML can carry (and the writer writes): no lone surrogate, no
// control character but tab and line breaks, neither U+FFFE nor U+FFFF.
bool onlyXmlCharacters(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20) {
            if (u != u'\t' && u != u'\n' && u != u'\r')
                return false;
        } else if (QChar::isHighSurrogate(u)) {
            if (i + 1 == n || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF) {
            return false;
        }
    }
    return true;
}

bool onlyXmlCharacters(const plst_PropertyCore* node) {
    if (auto* dict = dynamic_cast<const plst_DictProperty*>(node)) {
        for (int i = 1; i <= dict->Count(); ++i)
            if (!onlyXmlCharacters(dict->GetKey(i)) || !onlyXmlCharacters(dict->GetItem(i).get()))
                return false;
        return true;
    }
    if (auto* array = dynamic_cast<const plst_ArrayProperty*>(node)) {
        for (int i = 1; i <= array->Count(); ++i)
            if (!onlyXmlCharacters(array->GetItem(i).get()))
                return false;
        return true;
    }
    if (dynamic_cast<const plst_StringProperty*>(node) ||
        dynamic_cast<const plst_DataProperty*>(node))
        return onlyXmlCharacters(node->GetValueAsString());
    return true;
}
} // namespace

std::shared_ptr<plst_DictProperty> readUtf8(const QByteArray& bytes, QString* error) {
    // UTF-16 and declared encodings are the parser's to decode.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
        declaresOtherEncoding(bytes)) {
        QtSource full(bytes);
        std::shared_ptr<plst_DictProperty> root = Reader<QtSource>(full).document(error);
        // Another encoding (UTF-7, broken UTF-16) can decode to what no XML text holds; the
        // next write would drop it, so such a text is not taken as read.
        if (root && !onlyXmlCharacters(root.get())) {
            if (error)
                *error = QStringLiteral("the text holds characters XML does not allow");
            return nullptr;
        }
        return root;
    }
    const QByteArray utf8 = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(utf8);
    if (decoder.hasError()) {
        // Guessing would change the user's text for good at the next write.
        if (error)
            *error = QStringLiteral("the text is not valid UTF-8");
        return nullptr;
    }
    return read(text, error);
}

} // namespace plst_XmlReader
