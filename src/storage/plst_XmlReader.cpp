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
#include <QXmlStreamReader>

namespace plst_XmlReader {
namespace {

enum class ValueKind { None, Dict, Array, String, Integer, Real, True, False, Date, Data };

bool named(QStringView name, QLatin1StringView lower) {
    return name.compare(lower, Qt::CaseInsensitive) == 0;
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
    for (const auto& k : kinds)
        if (k.name.size() == name.size() && named(name, k.name))
            return k.kind;
    return ValueKind::None;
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
// white-space-only text: how many there are, and the value of the first.
struct Content {
    int count = 0;
    QString first;

    void add(QString value) {
        if (count++ == 0)
            first = std::move(value);
    }
};

class Reader {
public:
    explicit Reader(QXmlStreamReader& xml) : x(xml) {}

    std::shared_ptr<plst_DictProperty> document(QString* error) {
        x.setNamespaceProcessing(false);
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
        const QXmlStreamAttributes attributes = x.attributes();
        double version = platform::Val(attributes.value(QLatin1StringView("version")).toString());
        if (version == 0)
            version = platform::Val(attributes.value(QLatin1StringView("Version")).toString());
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

    // Reads the content of the current element up to its end tag.
    Content content() {
        Content c;
        QString text;
        bool inText = false;
        auto flushText = [&] {
            if (inText && !isXmlWhitespace(text))
                c.add(text);
            text.clear();
            inText = false;
        };
        while (!x.atEnd()) {
            switch (x.readNext()) {
            case QXmlStreamReader::Characters:
                if (x.isCDATA()) {
                    flushText();
                    c.add(x.text().toString());
                } else {
                    text += x.text();
                    inText = true;
                }
                break;
            case QXmlStreamReader::EntityReference:
                // An entity the reader does not resolve (an external one) gives no text.
                inText = true;
                break;
            case QXmlStreamReader::Comment:
                flushText();
                c.add(x.text().toString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                flushText();
                c.add(x.processingInstructionData().toString());
                break;
            case QXmlStreamReader::StartElement:
                // An element child counts as a child; its value is taken as empty.
                flushText();
                c.add(QString());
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
            return std::make_shared<plst_StringProperty>(c.first);
        case ValueKind::Integer:
            return std::make_shared<plst_IntegerProperty>(
                platform::toInt32(platform::Val(c.first)));
        case ValueKind::Real:
            return std::make_shared<plst_RealProperty>(platform::Val(c.first));
        case ValueKind::Data:
            return std::make_shared<plst_DataProperty>(c.first, true);
        case ValueKind::Date: {
            if (c.count == 0)
                return nullptr;
            // A date that does not read is left out rather than replaced by today's date.
            auto date = std::make_shared<plst_DateProperty>(platform::DateRef());
            if (!date->SetValue(c.first))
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
                    Content c = content();
                    if (c.count == 1) {
                        key = std::move(c.first);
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

    QXmlStreamReader& x;
    bool truncated = false;
};

} // namespace

std::shared_ptr<plst_DictProperty> read(const QString& text, QString* error) {
    QXmlStreamReader xml(text);
    return Reader(xml).document(error);
}

std::shared_ptr<plst_DictProperty> readUtf8(const QByteArray& bytes, QString* error) {
    QXmlStreamReader xml(bytes);
    return Reader(xml).document(error);
}

} // namespace plst_XmlReader
