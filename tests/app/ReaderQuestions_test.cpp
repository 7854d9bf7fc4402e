// The screen-reader questions the accessibility bridge is spared: a table's questions of places
// it lacks or without their arguments, a table's questions of an object that is no table, and
// property questions cut short; every other question passes.
#include "ReaderQuestions.h"
#include <QAccessible>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

TEST(ReaderQuestions, OnlyQuestionsTheBridgeCanTakeReachIt) {
    QListWidget list;
    list.addItems({"Song", "Tune"});
    QPushButton button(QStringLiteral("Play"));
    QAccessibleInterface* listFace = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* buttonFace = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(listFace, nullptr);
    ASSERT_NE(listFace->tableInterface(), nullptr);
    ASSERT_NE(buttonFace, nullptr);
    QAccessibleInterface* item = listFace->tableInterface()->cellAt(0, 0);
    ASSERT_NE(item, nullptr);

    const QString table = QStringLiteral("org.a11y.atspi.Table");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    struct Row {
        const char* what;
        QString interface;
        const char* member;
        QVariantList arguments;
        QAccessibleInterface* asked;
        bool passes;
    } rows[] = {
        {"a cell the list has", table, "IsSelected", {1, 0}, listFace, true},
        {"the row after the last", table, "IsSelected", {2, 0}, listFace, false},
        {"a column the list lacks", table, "GetRowExtentAt", {0, 1}, listFace, false},
        {"row -1", table, "GetColumnExtentAt", {-1, 0}, listFace, false},
        {"no arguments", table, "IsSelected", {}, listFace, false},
        {"one of two arguments", table, "GetRowExtentAt", {0}, listFace, false},
        {"the last child by number", table, "GetRowColumnExtentsAtIndex", {1}, listFace, true},
        {"a child beyond", table, "GetRowColumnExtentsAtIndex", {2}, listFace, false},
        {"a negative child", table, "GetRowColumnExtentsAtIndex", {-1}, listFace, false},
        {"a child by number", table, "GetRowAtIndex", {7}, listFace, true},
        {"a child without its number", table, "GetColumnAtIndex", {}, listFace, false},
        {"a row beyond, looked at by the bridge", table, "IsRowSelected", {9}, listFace, true},
        {"a place the bridge checks itself", table, "GetAccessibleAt", {9, 9}, listFace, true},
        {"a count", table, "GetSelectedRows", {}, listFace, true},
        {"a table question of a list item", table, "GetSelectedRows", {}, item, false},
        {"a table question of a button", table, "IsSelected", {0, 0}, buttonFace, false},
        {"a table question of no object", table, "IsSelected", {0, 0}, nullptr, false},
        {"a table's property", properties, "Get", {table, "NRows"}, listFace, true},
        {"a table's property of a list item", properties, "Get", {table, "NRows"}, item, false},
        {"another property of a list item", properties, "Get", {accessible, "Name"}, item, true},
        {"a property without its name", properties, "Get", {table}, listFace, false},
        {"a property question without arguments", properties, "Get", {}, item, false},
        {"a property set without its value", properties, "Set", {accessible, "Name"}, item, false},
        {"all properties at once", properties, "GetAll", {accessible}, item, false},
        {"another interface's question", accessible, "GetChildAtIndex", {}, listFace, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::optional<QString> refusal = ReaderQuestions::refusal(
            r.interface, QString::fromLatin1(r.member), r.arguments, r.asked);
        EXPECT_EQ(!refusal.has_value(), r.passes) << refusal.value_or(QString()).toStdString();
    }
}

// Where the bridge takes a column header's number for its column, it is right for a table whose
// headers come first, and the answer is left to it.
TEST(ReaderQuestions, AHeaderFirstTableKeepsTheBridgesAnswers) {
    QTableWidget table(2, 3);
    table.verticalHeader()->hide();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&table);
    ASSERT_NE(face, nullptr);
    const QString tableInterface = QStringLiteral("org.a11y.atspi.Table");
    for (int index = -1; index < face->childCount() + 1; ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(ReaderQuestions::ownAnswer(tableInterface, "GetColumnAtIndex", {index}, face)
                         .has_value());
    }
}

} // namespace
