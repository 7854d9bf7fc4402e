#include "ReaderQuestions.h"
#include <QAccessible>
#include <QHash>

namespace ReaderQuestions {
namespace {

const QString kTable = QStringLiteral("org.a11y.atspi.Table");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// What the bridge does with a table question's arguments.
enum class Reads {
    Nothing,     // counts, selections, caption and summary
    Place,       // a row and a column, answered from the cell there without looking at it
    SafePlace,   // a row and a column, where the bridge looks at the cell itself
    Row,         // a row or a column alone
    CellAtIndex, // a child's number, as row number / columns and number % columns
    Child,       // a child's number, the child looked at
};

struct Question {
    Reads reads;
    int arguments;
};

const QHash<QString, Question>& tableQuestions() {
    static const QHash<QString, Question> questions = {
        {QStringLiteral("GetAccessibleAt"), {Reads::SafePlace, 2}},
        {QStringLiteral("GetIndexAt"), {Reads::SafePlace, 2}},
        {QStringLiteral("GetRowExtentAt"), {Reads::Place, 2}},
        {QStringLiteral("GetColumnExtentAt"), {Reads::Place, 2}},
        {QStringLiteral("IsSelected"), {Reads::Place, 2}},
        {QStringLiteral("GetRowColumnExtentsAtIndex"), {Reads::CellAtIndex, 1}},
        {QStringLiteral("GetRowAtIndex"), {Reads::Child, 1}},
        {QStringLiteral("GetColumnAtIndex"), {Reads::Child, 1}},
        {QStringLiteral("GetRowDescription"), {Reads::Row, 1}},
        {QStringLiteral("GetColumnDescription"), {Reads::Row, 1}},
        {QStringLiteral("GetRowHeader"), {Reads::Row, 1}},
        {QStringLiteral("GetColumnHeader"), {Reads::Row, 1}},
        {QStringLiteral("IsRowSelected"), {Reads::Row, 1}},
        {QStringLiteral("IsColumnSelected"), {Reads::Row, 1}},
        {QStringLiteral("AddRowSelection"), {Reads::Row, 1}},
        {QStringLiteral("AddColumnSelection"), {Reads::Row, 1}},
        {QStringLiteral("RemoveRowSelection"), {Reads::Row, 1}},
        {QStringLiteral("RemoveColumnSelection"), {Reads::Row, 1}},
        {QStringLiteral("GetSelectedRows"), {Reads::Nothing, 0}},
        {QStringLiteral("GetSelectedColumns"), {Reads::Nothing, 0}},
    };
    return questions;
}

// Whether the table has a cell at the place, one the bridge can ask what it is selected and
// spans. A table may answer for a place it lacks with a cell that is not valid.
bool hasCellAt(QAccessibleTableInterface* table, int row, int column) {
    QAccessibleInterface* cell = table->cellAt(row, column);
    return cell && cell->isValid() && cell->tableCellInterface();
}

std::optional<QString> tableRefusal(const QString& member, const QVariantList& arguments,
                                    QAccessibleInterface* asked) {
    QAccessibleTableInterface* table = asked ? asked->tableInterface() : nullptr;
    if (!table)
        return QStringLiteral("This object is no table.");
    const auto question = tableQuestions().constFind(member);
    // Counts and the like are read as properties, and unknown names the bridge refuses itself.
    if (question == tableQuestions().constEnd())
        return std::nullopt;
    if (arguments.size() < question->arguments)
        return QStringLiteral("%1 takes %2 arguments.").arg(member).arg(question->arguments);
    const int first = question->arguments > 0 ? arguments[0].toInt() : 0;
    const int second = question->arguments > 1 ? arguments[1].toInt() : 0;
    switch (question->reads) {
    case Reads::Place:
        if (!hasCellAt(table, first, second))
            return QStringLiteral("The table has no cell at row %1, column %2.")
                .arg(first)
                .arg(second);
        break;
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
    case Reads::Nothing:
    case Reads::SafePlace:
    case Reads::Row:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> refusal(const QString& interface, const QString& member,
                               const QVariantList& arguments, QAccessibleInterface* asked) {
    if (interface == kProperties) {
        // The bridge reads a property question as Get or Set followed by the property's name.
        const int needed = member == QLatin1String("Get")   ? 2
                           : member == QLatin1String("Set") ? 3
                                                            : -1;
        if (needed < 0)
            return QStringLiteral("Only Get and Set are answered.");
        if (arguments.size() < needed)
            return QStringLiteral("%1 takes %2 arguments.").arg(member).arg(needed);
        if (arguments[0].toString() == kTable && !(asked && asked->tableInterface()))
            return QStringLiteral("This object is no table.");
        return std::nullopt;
    }
    if (interface == kTable)
        return tableRefusal(member, arguments, asked);
    return std::nullopt;
}

std::optional<QVariant> ownAnswer(const QString& interface, const QString& member,
                                  const QVariantList& arguments, QAccessibleInterface* asked) {
    if (interface != kTable || member != QLatin1String("GetColumnAtIndex") || !asked ||
        arguments.isEmpty())
        return std::nullopt;
    QAccessibleTableInterface* table = asked->tableInterface();
    const int index = arguments[0].toInt();
    if (!table || table->columnCount() <= 0)
        return std::nullopt;
    const qint64 cells = qint64(table->rowCount()) * table->columnCount();
    QAccessibleInterface* child = index >= cells ? asked->child(index) : nullptr;
    if (!child || child->role() != QAccessible::ColumnHeader)
        return std::nullopt;
    return QVariant(int(index - cells));
}

} // namespace ReaderQuestions
