#include "plst_XmlReader.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/SideBySide.h"
#include "platform/Utf8Text.h"
#include "plst_ArrayProperty.h"
#include "plst_BooleanProperty.h"
#include "plst_DataProperty.h"
#include "plst_DateProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_RealProperty.h"
#include "plst_StringProperty.h"
#include "plst_XmlScanner.h"
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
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

// Where the items of a long array can be read side by side. A written file puts each item of an
// array on a line of its own, indented one step deeper than the array's tags, so the item
// starts and the array's end tag are found by looking at line starts alone; the content is cut
// at item starts into stretches of about equal length. The lines only suggest where the items
// are: each stretch is then read as XML and must end exactly where the next begins, or the
// array is read in one go as usual.
struct SplitPlan {
    std::vector<qsizetype>
        boundaries; // where each stretch after the first begins, then the end tag
};

bool isIndent(char16_t u) {
    return u == u' ' || u == u'\t';
}

// What follows a line break at `nl` (within `text`): an item's start tag indented by `item`,
// the array's end tag indented by `own`, or neither.
enum class LineStart { Other, Item, End };
LineStart lineStart(QStringView text, qsizetype nl, QStringView own, QStringView item) {
    qsizetype i = nl + 1;
    const qsizetype n = text.size();
    while (i < n && isIndent(text[i].unicode()))
        ++i;
    if (i + 1 >= n || text[i] != QLatin1Char('<'))
        return LineStart::Other;
    const QStringView indent = text.mid(nl + 1, i - nl - 1);
    const char16_t next = text[i + 1].unicode();
    if (next == u'/')
        return indent == own ? LineStart::End : LineStart::Other;
    if (next == u'!' || next == u'?')
        return LineStart::Other;
    return indent == item ? LineStart::Item : LineStart::Other;
}

// The item starts, and the first end-tag line, of the lines beginning in [from, to).
struct LineScan {
    std::vector<qsizetype> items;
    qsizetype end = -1;
};
LineScan scanLines(QStringView text, qsizetype from, qsizetype to, QStringView own,
                   QStringView item) {
    LineScan scan;
    qsizetype nl = from;
    while (true) {
        nl = text.indexOf(QLatin1Char('\n'), nl);
        if (nl < 0 || nl >= to)
            break;
        switch (lineStart(text, nl, own, item)) {
        case LineStart::Item:
            scan.items.push_back(nl + 1 + item.size());
            break;
        case LineStart::End:
            scan.end = nl + 1 + own.size();
            return scan;
        case LineStart::Other:
            break;
        }
        ++nl;
    }
    return scan;
}

// The plan for the array whose start tag begins at `tag` and whose content begins at
// `content`, or none when its lines do not show its items or it is shorter than `minLength`.
std::optional<SplitPlan> splitPlan(QStringView text, qsizetype tag, qsizetype content, int pieces,
                                   qsizetype minLength) {
    if (pieces < 2)
        return std::nullopt;
    qsizetype lineBegin = tag;
    while (lineBegin > 0 && isIndent(text[lineBegin - 1].unicode()))
        --lineBegin;
    if (lineBegin == 0 || text[lineBegin - 1] != QLatin1Char('\n'))
        return std::nullopt;
    const QStringView own = text.mid(lineBegin, tag - lineBegin);
    // The first item's line sets the items' indent.
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'), content);
    if (firstBreak < 0)
        return std::nullopt;
    for (qsizetype i = content; i < firstBreak; ++i)
        if (!isIndent(text[i].unicode()) && text[i] != QLatin1Char('\r'))
            return std::nullopt;
    qsizetype i = firstBreak + 1;
    while (i < text.size() && isIndent(text[i].unicode()))
        ++i;
    const QStringView item = text.mid(firstBreak + 1, i - firstBreak - 1);
    if (item.size() <= own.size() || !item.startsWith(own))
        return std::nullopt;
    // A short array ends within the first stretch looked at; a long one is looked at in
    // parts side by side.
    constexpr qsizetype kFirstLook = 1 << 16;
    constexpr qsizetype kPartLength = 1 << 20;
    const qsizetype n = text.size();
    const qsizetype firstTo = std::min(n, firstBreak + kFirstLook);
    LineScan scan = scanLines(text, firstBreak, firstTo, own, item);
    if (scan.end < 0 && firstTo < n) {
        const int parts = int(std::clamp<qsizetype>((n - firstTo) / kPartLength, 1, pieces));
        std::vector<LineScan> found(static_cast<std::size_t>(parts));
        const qsizetype step = (n - firstTo) / parts + 1;
        platform::sideBySide(parts, [&](int k) {
            const qsizetype from = firstTo + step * k;
            try {
                found[std::size_t(k)] = scanLines(text, from, std::min(n, from + step), own, item);
            } catch (const std::bad_alloc&) {
                found[std::size_t(k)].end = -2;
            }
        });
        for (const LineScan& part : found)
            if (part.end == -2)
                return std::nullopt;
        for (LineScan& part : found) {
            scan.items.insert(scan.items.end(), part.items.begin(), part.items.end());
            if (part.end >= 0) {
                scan.end = part.end;
                break;
            }
        }
    }
    if (scan.end < 0 || scan.end - content < minLength || scan.items.size() < std::size_t(pieces))
        return std::nullopt;
    SplitPlan plan;
    for (int k = 1; k < pieces; ++k) {
        const qsizetype target = content + (scan.end - content) / pieces * k;
        const auto at = std::lower_bound(scan.items.begin() + 1, scan.items.end(), target);
        if (at != scan.items.end() && *at < scan.end &&
            (plan.boundaries.empty() || *at > plan.boundaries.back()))
            plan.boundaries.push_back(*at);
    }
    plan.boundaries.push_back(scan.end);
    return plan;
}

// How a text is read: the longest arrays in this many stretches side by side, if they are at
// least this long.
struct Pieces {
    int count = 1;
    qsizetype minLength = 0;
};

Pieces piecesFor(const QString& text) {
    constexpr qsizetype kLongArray = qsizetype(1) << 20;
    if (text.size() < kLongArray)
        return {};
    return {platform::partsForLongJob(), kLongArray};
}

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

    // Reads the items of a long array in stretches side by side (`text` is the whole text the
    // scanner reads).
    void readInPieces(QStringView text, Pieces pieces) {
        myText = text;
        myPieces = pieces;
    }
    bool readPieces() const { return myPiecesRead; }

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
        if constexpr (std::is_same_v<Source, plst_XmlScanner>) {
            // Only the top levels are looked at, and only until one array was split: a file
            // holds one or two long lists.
            if (myPieces.count > 1 && !myPiecesRead && depth <= 3 && myPlansTried < 4) {
                ++myPlansTried;
                if (const auto plan = splitPlan(myText, x.tokenStart(), x.position(),
                                                myPieces.count, myPieces.minLength))
                    myPiecesRead = readItemsInPieces(*array, depth, *plan);
            }
        }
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

    // The items of one stretch of an array's content, up to `end`: false when the stretch does
    // not hold whole items ending there.
    bool readStretch(qsizetype end, int depth, std::vector<plst_Node>& items) {
        while (x.position() < end) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const ValueKind kind = valueKind(x.qualifiedName());
            if (kind == ValueKind::None) {
                x.skipCurrentElement();
                continue;
            }
            if (plst_Node node = value(kind, depth))
                items.push_back(std::move(node));
        }
        return x.position() == end && x.backAtEnclosingLevel();
    }

    // Reads the current array's items as the plan cuts them, each stretch on a thread of its
    // own, and leaves the scanner at the array's end tag. False, with nothing read, when a
    // stretch does not read as whole items.
    bool readItemsInPieces(plst_ArrayProperty& array, int depth, const SplitPlan& plan) {
        const std::vector<qsizetype>& boundaries = plan.boundaries;
        if (boundaries.empty() || x.position() > boundaries.front())
            return false;
        struct Stretch {
            qsizetype from, to;
            std::vector<plst_Node> items;
            bool whole = false;
            bool truncated = false;
        };
        std::vector<Stretch> stretches;
        qsizetype from = x.position();
        for (const qsizetype to : boundaries) {
            stretches.push_back({from, to, {}, false, false});
            from = to;
        }
        const QStringView enclosing = x.qualifiedName();
        const QStringView text = myText;
        auto read = [text, enclosing, depth](Stretch& stretch) {
            try {
                plst_XmlScanner scanner(text, stretch.from, enclosing);
                Reader<plst_XmlScanner> reader(scanner);
                stretch.whole = reader.readStretch(stretch.to, depth, stretch.items);
                stretch.truncated = reader.truncated;
            } catch (...) {
                // Declined or out of memory: the array is read in one go, which then decides.
                stretch.whole = false;
            }
        };
        platform::sideBySide(int(stretches.size()),
                             [&](int k) { read(stretches[std::size_t(k)]); });
        for (const Stretch& stretch : stretches)
            if (!stretch.whole)
                return false;
        for (const Stretch& stretch : stretches) {
            for (const plst_Node& node : stretch.items)
                array.Append(node);
            truncated = truncated || stretch.truncated;
        }
        x.resumeAt(boundaries.back());
        return true;
    }

    Source& x;
    QStringView myText;
    Pieces myPieces;
    int myPlansTried = 0;
    bool myPiecesRead = false;
    QString myFirst;
    QStringView myFirstView;
    bool myFirstIsView = false;
    std::array<QString, 64> myKeys;
    bool truncated = false;
};

} // namespace

namespace {
std::shared_ptr<plst_DictProperty> readScanned(const QString& text, Pieces pieces, QString* error,
                                               bool* inPieces) {
    plst_XmlScanner fast(text);
    Reader<plst_XmlScanner> reader(fast);
    reader.readInPieces(text, pieces);
    std::shared_ptr<plst_DictProperty> root = reader.document(error);
    if (inPieces)
        *inPieces = reader.readPieces();
    return root;
}
} // namespace

std::shared_ptr<plst_DictProperty> read(const QString& text, QString* error) {
    try {
        return readScanned(text, piecesFor(text), error, nullptr);
    } catch (const plst_XmlScanner::Declined&) {
    }
    return readWithParser(text, error);
}

std::shared_ptr<plst_DictProperty> readInPieces(const QString& text, int pieces, QString* error,
                                                bool* inPieces) {
    if (inPieces)
        *inPieces = false;
    try {
        return readScanned(text, {pieces, 0}, error, inPieces);
    } catch (const plst_XmlScanner::Declined&) {
    }
    if (inPieces)
        *inPieces = false;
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
    QByteArrayView utf8(bytes);
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    const std::optional<QString> text = platform::decodeUtf8(utf8);
    if (!text) {
        // Guessing would change the user's text for good at the next write.
        if (error)
            *error = QStringLiteral("the text is not valid UTF-8");
        return nullptr;
    }
    return read(*text, error);
}

} // namespace plst_XmlReader
