// What a screen reader finds in the progression editor: every control a user reaches with Tab
// or the mouse has a name and a role, the header fields and lists as well as the buttons.
#include "ChordTable.h"
#include "EditorFixture.h"
#include "support/AccessibilityRecorder.h"
#include <QAccessibleTableInterface>

namespace {

class EditorAccessibility : public EditorTest {
protected:
    AccessibilityRecorder reader;
};

TEST_F(EditorAccessibility, EveryControlHasANameAndARole) {
    const struct {
        const char* objectName;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {"titleEdit", QAccessible::EditableText, "Title"},
        {"composerEdit", QAccessible::EditableText, "Author"},
        {"editTempo", QAccessible::EditableText, "Tempo"},
        {"loopCheckbox", QAccessible::CheckBox, "Loop"},
        {"proglist", QAccessible::Table, "Chords"},
        {"grouplist", QAccessible::List, "Progressions"},
        {"addchord", QAccessible::Button, "Add chord"},
        {"delchord", QAccessible::Button, "Delete chord"},
        {"addprog", QAccessible::Button, "Add progression"},
        {"delprog", QAccessible::Button, "Delete progression"},
    };
    progressionsWindow* w = editorWith({progression("A", {"1:Major"})});
    select(w, 0);
    for (const auto& c : cases) {
        auto* control = w->findChild<QWidget*>(QLatin1String(c.objectName));
        ASSERT_NE(control, nullptr) << c.objectName;
        ASSERT_NE(AccessibilityRecorder::of(control), nullptr) << c.objectName;
        EXPECT_EQ(AccessibilityRecorder::of(control)->role(), c.role) << c.objectName;
        EXPECT_EQ(AccessibilityRecorder::text(control, QAccessible::Name), QString(c.name))
            << c.objectName;
    }
    // A field reads its text as its value, not as its name.
    EXPECT_EQ(AccessibilityRecorder::text(w->findChild<QWidget*>(QStringLiteral("titleEdit")),
                                          QAccessible::Value),
              "A");
}

// What Qt says to the program's log while a test runs.
class LogCapture {
public:
    LogCapture() : previous(qInstallMessageHandler(&keep)) { current() = this; }
    ~LogCapture() {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    QStringList lines;

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (current())
            current()->lines << message;
    }
    static LogCapture*& current() {
        static LogCapture* c = nullptr;
        return c;
    }
    QtMessageHandler previous;
};

// The chord table as a screen reader walks it: one cell per chord and column, numbered row by
// row from 0, then the column headers; for rows or columns the table does not have, no child
// and a cell that is in no row or column; and no complaint in the log when a reader asks for a
// cell that has gone with its row.
TEST_F(EditorAccessibility, TheChordTableAnswersOnlyForItsOwnRowsAndColumns) {
    LogCapture log;
    progressionsWindow* w =
        editorWith({progression("A", {"1:Major", "3:Minor::la"}), progression("B")});
    select(w, 0);
    ChordTable* table = w->proglist();
    QAccessibleInterface* face = AccessibilityRecorder::of(table);
    ASSERT_NE(face, nullptr);
    QAccessibleTableInterface* grid = face->tableInterface();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->columnCount(), 4);

    const QStringList headers = {"Root", "Interval", "Beats", "Lyrics/Notes"};
    ASSERT_EQ(face->childCount(), 3 * 4);
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(face->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), face) << i;
        const int row = i / 4, column = i % 4;
        if (row >= 2) {
            EXPECT_EQ(child->role(), QAccessible::ColumnHeader) << i;
            EXPECT_EQ(child->text(QAccessible::Name), headers[column]) << i;
            continue;
        }
        EXPECT_EQ(child->role(), QAccessible::Cell) << i;
        ASSERT_NE(child->tableCellInterface(), nullptr) << i;
        EXPECT_EQ(child->tableCellInterface()->rowIndex(), row) << i;
        EXPECT_EQ(child->tableCellInterface()->columnIndex(), column) << i;
        EXPECT_EQ(child->text(QAccessible::Name), table->Cell(row, column)) << i;
        EXPECT_EQ(grid->cellAt(row, column), child) << i;
    }
    EXPECT_EQ(grid->cellAt(1, 3)->text(QAccessible::Name), "la");
    for (int beyond : {-1, 12, 13, 17, 100})
        EXPECT_EQ(face->child(beyond), nullptr) << beyond;
    const auto expectNoCell = [&](int row, int column) {
        SCOPED_TRACE(testing::Message() << "cell " << row << " " << column);
        QAccessibleInterface* none = grid->cellAt(row, column);
        ASSERT_NE(none, nullptr);
        EXPECT_FALSE(none->isValid());
        EXPECT_EQ(face->indexOfChild(none), -1);
        QAccessibleTableCellInterface* cell = none->tableCellInterface();
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->isSelected());
        EXPECT_EQ(cell->rowIndex(), -1);
        EXPECT_EQ(cell->columnIndex(), -1);
        EXPECT_EQ(cell->rowExtent(), 0);
        EXPECT_EQ(cell->columnExtent(), 0);
        EXPECT_TRUE(cell->columnHeaderCells().isEmpty());
    };
    for (auto [row, column] : {std::pair{2, 0}, {0, 4}, {-1, 0}, {0, -1}, {5, 5}})
        expectNoCell(row, column);

    // The focus moves along the first row: each event names the cell that has it.
    table->setFocus();
    table->setCurrentCell(1, 0);
    reader.events.clear();
    for (int column = 0; column < 4; ++column)
        table->setCurrentCell(0, column);
    QList<int> told;
    QList<QAccessible::Id> held;
    for (const AccessibilityRecorder::Event& e : reader.events)
        if (e.object == table && e.type == QAccessible::Focus && e.child >= 0)
            told << e.child;
    ASSERT_EQ(told.size(), 4);
    for (int column = 0; column < 4; ++column) {
        QAccessibleInterface* cell = face->child(told[column]);
        ASSERT_NE(cell, nullptr) << column;
        ASSERT_NE(cell->tableCellInterface(), nullptr) << column;
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 0);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
        held << QAccessible::uniqueId(cell);
    }

    // An empty progression: the reader still holds the cells it was told of.
    select(w, 1);
    ASSERT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(face->childCount(), 4);
    for (QAccessible::Id id : held) {
        QAccessibleInterface* cell = QAccessible::accessibleInterface(id);
        EXPECT_TRUE(!cell || !cell->isValid()) << id;
    }
    for (int column = 0; column < 4; ++column) {
        ASSERT_NE(face->child(column), nullptr) << column;
        EXPECT_EQ(face->child(column)->role(), QAccessible::ColumnHeader) << column;
        EXPECT_EQ(face->child(column)->text(QAccessible::Name), headers[column]) << column;
        expectNoCell(0, column);
    }
    EXPECT_EQ(face->child(4), nullptr);
    EXPECT_TRUE(log.lines.filter("QAccessible").isEmpty()) << log.lines.join('\n').toStdString();
}

} // namespace
