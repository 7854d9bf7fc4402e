#include "ReaderQuestions.h"
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMutex>
#include <QTextBoundaryFinder>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace ReaderQuestions {
namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kTable = QStringLiteral("org.a11y.atspi.Table");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kApplication = QStringLiteral("org.a11y.atspi.Application");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The interfaces the bridge answers for; a call to any other it leaves to the bus library.
const QStringList& bridgeInterfaces() {
    static const QStringList interfaces = {kAccessible,
                                           kApplication,
                                           QStringLiteral("org.a11y.atspi.Component"),
                                           QStringLiteral("org.a11y.atspi.Action"),
                                           kText,
                                           kEditableText,
                                           kValue,
                                           kTable};
    return interfaces;
}

// The one method the bridge answers without listing it.
bool unlistedButAnswered(const QString& interface, const QString& member) {
    return interface == kAccessible && member == QLatin1String("GetInterfaces");
}

// The property questions the bus defines, with the signature of their arguments.
const QHash<QString, QString>& propertyQuestions() {
    static const QHash<QString, QString> questions = {
        {QStringLiteral("Get"), QStringLiteral("ss")},
        {QStringLiteral("Set"), QStringLiteral("ssv")}};
    return questions;
}

// What the bridge does with a table question's arguments.
enum class Reads {
    Place,       // a row and a column, answered from the cell there without looking at it
    CellAtIndex, // a child's number, as row number / columns and number % columns
    Child,       // a child's number, the child looked at
};

const QHash<QString, Reads>& tableQuestions() {
    static const QHash<QString, Reads> questions = {
        {QStringLiteral("GetRowExtentAt"), Reads::Place},
        {QStringLiteral("GetColumnExtentAt"), Reads::Place},
        {QStringLiteral("IsSelected"), Reads::Place},
        {QStringLiteral("GetRowColumnExtentsAtIndex"), Reads::CellAtIndex},
        {QStringLiteral("GetRowAtIndex"), Reads::Child},
        {QStringLiteral("GetColumnAtIndex"), Reads::Child},
    };
    return questions;
}

// Whether the table has a cell at the place, one the bridge can ask what it is selected and
// spans. A table may answer for a place it lacks with a cell that is not valid.
bool hasCellAt(QAccessibleTableInterface* table, int row, int column) {
    QAccessibleInterface* cell = table->cellAt(row, column);
    return cell && cell->isValid() && cell->tableCellInterface();
}

std::optional<QString> tableRefusal(const Question& question, QAccessibleInterface* asked) {
    QAccessibleTableInterface* table = asked ? asked->tableInterface() : nullptr;
    if (!table)
        return QStringLiteral("This object is no table.");
    const auto reads = tableQuestions().constFind(question.member);
    if (reads == tableQuestions().constEnd())
        return std::nullopt;
    // The signatures are checked already: the first argument, and the second of a place, are
    // numbers.
    const int first = question.arguments.value(0).toInt();
    switch (*reads) {
    case Reads::Place: {
        const int second = question.arguments.value(1).toInt();
        if (!hasCellAt(table, first, second))
            return QStringLiteral("The table has no cell at row %1, column %2.")
                .arg(first)
                .arg(second);
        break;
    }
    case Reads::CellAtIndex: {
        const int columns = table->columnCount();
        if (columns > 0 && !hasCellAt(table, first / columns, first % columns))
            return QStringLiteral("The table has no child %1.").arg(first);
        break;
    }
    case Reads::Child:
        // A row header's column is worked out modulo the columns.
        if (table->columnCount() <= 0)
            return QStringLiteral("The table has no columns.");
        break;
    }
    return std::nullopt;
}

std::optional<QString> propertyRefusal(const Question& question, const Signatures& signatures) {
    const auto wanted = propertyQuestions().constFind(question.member);
    if (wanted == propertyQuestions().constEnd())
        return QStringLiteral("Only Get and Set are answered.");
    if (question.signature != *wanted)
        return QStringLiteral("%1 takes arguments (%2).").arg(question.member, *wanted);
    const QString interface = question.arguments[0].toString();
    const QString name = question.arguments[1].toString();
    const Signatures::Access access = signatures.property(interface, name);
    if (access == Signatures::Access::None)
        return QStringLiteral("This object has no property %1 of %2.").arg(name, interface);
    if (question.member == QLatin1String("Set") && access != Signatures::Access::ReadWrite)
        return QStringLiteral("The property %1 of %2 is read only.").arg(name, interface);
    return std::nullopt;
}

// What an argument of a text question is.
enum class Offset {
    None,     // no offset
    At,       // a place in the text
    RangeEnd, // the end of a range, where -1 is the end of the text
    Length,   // how much of the text argument before it to insert
};

// The text questions whose arguments hold offsets, and what each argument is.
const QHash<QString, std::vector<Offset>>& offsetArguments() {
    using enum Offset;
    static const QHash<QString, std::vector<Offset>> questions = {
        {kText + QStringLiteral(".GetText"), {At, RangeEnd}},
        {kText + QStringLiteral(".SetCaretOffset"), {At}},
        {kText + QStringLiteral(".GetTextBeforeOffset"), {At}},
        {kText + QStringLiteral(".GetTextAtOffset"), {At}},
        {kText + QStringLiteral(".GetTextAfterOffset"), {At}},
        {kText + QStringLiteral(".GetCharacterAtOffset"), {At}},
        {kText + QStringLiteral(".GetAttributeValue"), {At}},
        {kText + QStringLiteral(".GetAttributes"), {At}},
        {kText + QStringLiteral(".GetAttributeRun"), {At}},
        {kText + QStringLiteral(".GetCharacterExtents"), {At}},
        {kText + QStringLiteral(".AddSelection"), {At, RangeEnd}},
        {kText + QStringLiteral(".SetSelection"), {None, At, RangeEnd}},
        {kText + QStringLiteral(".GetRangeExtents"), {At, RangeEnd}},
        {kEditableText + QStringLiteral(".InsertText"), {At, None, Length}},
        {kEditableText + QStringLiteral(".CopyText"), {At, RangeEnd}},
        {kEditableText + QStringLiteral(".CutText"), {At, RangeEnd}},
        {kEditableText + QStringLiteral(".DeleteText"), {At, RangeEnd}},
        {kEditableText + QStringLiteral(".PasteText"), {At}},
    };
    return questions;
}

// How many characters the object's text has, as the bridge counts them.
int characterCount(QAccessibleInterface* asked) {
    if (QAccessibleTextInterface* text = asked->textInterface())
        return text->characterCount();
    return int(asked->text(QAccessible::Value).size());
}

// The boundary types of the bus, as numbers, that the bridge answers with the toolkit's
// lookup, which never returns at some offsets.
enum Boundary : uint { WordStart = 1, WordEnd = 2, SentenceStart = 3, SentenceEnd = 4 };

// A range of text in a reply of ranges: start, end, text and attributes.
struct TextRange {
    int start = 0;
    int end = 0;
    QString text;
    QDBusVariant attributes{QString()};
};

QDBusArgument& operator<<(QDBusArgument& arg, const TextRange& range) {
    arg.beginStructure();
    arg << range.start << range.end << range.text << range.attributes;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, TextRange& range) {
    arg.beginStructure();
    arg >> range.start >> range.end >> range.text >> range.attributes;
    arg.endStructure();
    return arg;
}

} // namespace
} // namespace ReaderQuestions

Q_DECLARE_METATYPE(ReaderQuestions::TextRange)

namespace ReaderQuestions {
namespace {

// The ranges of text in a rectangle, which the bridge does not work out: none, in the form
// the bus asks for.
QVariant noTextRanges() {
    static const bool registered = [] {
        qDBusRegisterMetaType<TextRange>();
        qDBusRegisterMetaType<QList<TextRange>>();
        return true;
    }();
    (void)registered;
    return QVariant::fromValue(QList<TextRange>());
}

// A run of text without attributes, in the form the bus asks for.
QVariant noAttributes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        return true;
    }();
    (void)registered;
    return QVariant::fromValue(QMap<QString, QString>());
}

// The pieces of a text between boundaries of the type: words, or every sentence.
std::vector<std::pair<int, int>> pieces(const QString& text,
                                        QTextBoundaryFinder::BoundaryType type) {
    std::vector<std::pair<int, int>> found;
    QTextBoundaryFinder finder(type, text);
    int start = -1;
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
        if (reasons & QTextBoundaryFinder::EndOfItem && start >= 0) {
            found.emplace_back(start, int(at));
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = int(at);
        if (at >= text.size())
            break;
    }
    return found;
}

// The piece of the type that the offset stands in or before; after the last, the last.
TextPiece pieceAt(const QString& text, int offset, QTextBoundaryFinder::BoundaryType type) {
    const std::vector<std::pair<int, int>> found = pieces(text, type);
    if (found.empty())
        return {};
    const auto at = std::find_if(found.begin(), found.end(),
                                 [offset](const auto& piece) { return offset < piece.second; });
    const auto [start, end] = at == found.end() ? found.back() : *at;
    return TextPiece{text.mid(start, end - start), start, end};
}

} // namespace

Signatures Signatures::of(const QString& introspection) {
    static QMutex guard;
    static QHash<QString, Signatures> parsed;
    const QMutexLocker lock(&guard);
    if (const auto known = parsed.constFind(introspection); known != parsed.constEnd())
        return *known;
    Signatures signatures;
    // The bridge gives its interfaces one after the other, without the node around them.
    QXmlStreamReader xml(QStringLiteral("<node>") + introspection + QStringLiteral("</node>"));
    QString interface, method;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("method"))
            method.clear();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (xml.name() == QLatin1String("interface")) {
            interface = name;
            signatures.interfaces << interface;
        } else if (xml.name() == QLatin1String("method")) {
            method = interface + QLatin1Char('.') + name;
            signatures.methods.insert(method, QString());
        } else if (xml.name() == QLatin1String("arg") && !method.isEmpty()) {
            // A method's arguments go in unless they are marked as coming out.
            if (attributes.value(QLatin1String("direction")) != QLatin1String("out"))
                signatures.methods[method] += attributes.value(QLatin1String("type")).toString();
        } else if (xml.name() == QLatin1String("property")) {
            const QStringView access = attributes.value(QLatin1String("access"));
            signatures.properties.insert(interface + QLatin1Char('.') + name,
                                         access == QLatin1String("readwrite") ? Access::ReadWrite
                                         : access == QLatin1String("read")    ? Access::Read
                                                                              : Access::None);
        }
    }
    // Objects come in a handful of kinds; a cache that grew past that is started again.
    if (parsed.size() >= 64)
        parsed.clear();
    parsed.insert(introspection, signatures);
    return signatures;
}

std::optional<QString> Signatures::method(const QString& interface, const QString& member) const {
    const auto found = methods.constFind(interface + QLatin1Char('.') + member);
    if (found == methods.constEnd())
        return std::nullopt;
    return *found;
}

Signatures::Access Signatures::property(const QString& interface, const QString& name) const {
    return properties.value(interface + QLatin1Char('.') + name, Access::None);
}

std::optional<QString> refusal(const Question& question, const Signatures& signatures,
                               QAccessibleInterface* asked) {
    if (question.interface == kProperties)
        return propertyRefusal(question, signatures);
    if (!bridgeInterfaces().contains(question.interface))
        return std::nullopt;
    if (!signatures.hasInterface(question.interface))
        return QStringLiteral("This object has no interface %1.").arg(question.interface);
    if (const std::optional<QString> wanted =
            signatures.method(question.interface, question.member)) {
        if (question.signature != *wanted)
            return QStringLiteral("%1 takes arguments (%2).").arg(question.member, *wanted);
    } else if (!unlistedButAnswered(question.interface, question.member) ||
               !question.arguments.isEmpty()) {
        return QStringLiteral("%1 has no method %2.").arg(question.interface, question.member);
    }
    if (question.interface == kTable)
        return tableRefusal(question, asked);
    return std::nullopt;
}

QVariantList withinText(const Question& question, QAccessibleInterface* asked) {
    const auto offsets =
        offsetArguments().constFind(question.interface + QLatin1Char('.') + question.member);
    if (!asked || offsets == offsetArguments().constEnd())
        return question.arguments;
    QVariantList arguments = question.arguments;
    const int count = characterCount(asked);
    for (qsizetype i = 0; i < arguments.size() && i < qsizetype(offsets->size()); ++i) {
        const int value = arguments[i].toInt();
        switch ((*offsets)[i]) {
        case Offset::None:
            break;
        case Offset::At:
            arguments[i] = std::clamp(value, 0, count);
            break;
        case Offset::RangeEnd:
            arguments[i] = value == -1 ? -1 : std::clamp(value, 0, count);
            break;
        case Offset::Length:
            arguments[i] = std::clamp(value, 0, int(arguments.value(i - 1).toString().size()));
            break;
        }
    }
    return arguments;
}

std::optional<QVariantList> answer(const Question& question, QAccessibleInterface* asked) {
    if (!asked)
        return std::nullopt;
    if (question.interface == kTable && question.member == QLatin1String("GetColumnAtIndex")) {
        // The bridge takes a column header's number for its column, as it is where the headers
        // come first; where their row comes after the cells, a header's column is its place in
        // that row.
        QAccessibleTableInterface* table = asked->tableInterface();
        const int index = question.arguments.value(0).toInt();
        if (!table || table->columnCount() <= 0)
            return std::nullopt;
        const qint64 cells = qint64(table->rowCount()) * table->columnCount();
        QAccessibleInterface* child = index >= cells ? asked->child(index) : nullptr;
        if (!child || child->role() != QAccessible::ColumnHeader)
            return std::nullopt;
        return QVariantList{int(index - cells)};
    }
    if (question.interface == kText && question.member == QLatin1String("GetTextAtOffset")) {
        // The toolkit's own lookup of a word or sentence never returns where the text begins
        // with no word or at its very end.
        QAccessibleTextInterface* text = asked->textInterface();
        const uint boundary = question.arguments.value(1).toUInt();
        if (!text || boundary < WordStart || boundary > SentenceEnd)
            return std::nullopt;
        TextPiece piece;
        if (!asked->state().passwordEdit) {
            const QString shown = text->text(0, text->characterCount());
            const int offset = question.arguments.value(0).toInt();
            piece = boundary <= WordEnd ? wordAt(shown, offset) : sentenceAt(shown, offset);
        }
        return QVariantList{piece.text, piece.start, piece.end};
    }
    if (question.interface == kText && (question.member == QLatin1String("GetAttributeRun") ||
                                        question.member == QLatin1String("GetAttributes"))) {
        // The toolkit's line edits have no attributes and give every offset an empty run, and a
        // reader that joins the runs to say a field's text then leaves its last character out.
        // A character without attributes is a run of its own.
        QAccessibleTextInterface* text = asked->textInterface();
        if (!text)
            return std::nullopt;
        const int offset = question.arguments.value(0).toInt();
        int start = 0, end = 0;
        if (offset >= text->characterCount() || !text->attributes(offset, &start, &end).isEmpty() ||
            end > start)
            return std::nullopt;
        return QVariantList{noAttributes(), offset, offset + 1};
    }
    if (question.interface == kText && question.member == QLatin1String("GetBoundedRanges"))
        return QVariantList{noTextRanges()};
    if (question.interface == kValue && question.member == QLatin1String("SetCurrentValue")) {
        // The bridge reads this call as if it were the property's Set, with its value third.
        if (QAccessibleValueInterface* value = asked->valueInterface())
            value->setCurrentValue(question.arguments.value(0).toDouble());
        return QVariantList{};
    }
    return std::nullopt;
}

bool bridgeLeavesUnanswered(const Question& question) {
    return question.interface == kProperties && question.member == QLatin1String("Set") &&
           question.arguments.value(0).toString() == kApplication &&
           question.arguments.value(1).toString() == QLatin1String("Id");
}

TextPiece wordAt(const QString& text, int offset) {
    return pieceAt(text, offset, QTextBoundaryFinder::Word);
}

TextPiece sentenceAt(const QString& text, int offset) {
    return pieceAt(text, offset, QTextBoundaryFinder::Sentence);
}

} // namespace ReaderQuestions
