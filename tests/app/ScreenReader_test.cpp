// The chord table as a screen reader reaches it: the built program on a virtual display, its
// platform's accessibility bridge on an accessibility bus of the test's own, and the test as the
// reader, asking over that bus what readers ask, also of rows and columns the table lacks.
#include "ScreenReaderFixture.h"
#include <optional>
#include <vector>

namespace {

using reader::kAccessible;
const QString kTable = QStringLiteral("org.a11y.atspi.Table");

// The table questions, by what they are asked of.
const std::vector<const char*> kByPlace = {"GetAccessibleAt", "GetIndexAt", "GetRowExtentAt",
                                           "GetColumnExtentAt", "IsSelected"};
const std::vector<const char*> kByRow = {"GetRowDescription", "GetRowHeader", "IsRowSelected",
                                         "AddRowSelection", "RemoveRowSelection"};
const std::vector<const char*> kByColumn = {"GetColumnDescription", "GetColumnHeader",
                                            "IsColumnSelected", "AddColumnSelection",
                                            "RemoveColumnSelection"};
const std::vector<const char*> kByIndex = {"GetRowAtIndex", "GetColumnAtIndex",
                                           "GetRowColumnExtentsAtIndex"};
const std::vector<const char*> kPlain = {"GetSelectedRows", "GetSelectedColumns"};
const std::vector<const char*> kProperties = {"NRows",   "NColumns", "NSelectedRows",
                                              "Caption", "Summary",  "NSelectedColumns"};

class ScreenReader : public ScreenReaderFixture {
protected:
    // Starts the program on a song sheet, which opens the progression editor with the sheet's
    // progression listed, and finds the program and its chord table on the bus.
    void start(const QByteArray& sheet) {
        writeSettledPrefs();
        ASSERT_NO_FATAL_FAILURE(launch({writeSheet(sheet)}));
        ASSERT_TRUE(waitFor([&] { return findTable(); }, 90000)) << "no chord table on the bus";
    }

    // The program's chord table: the table whose first column is "Root".
    bool findTable() {
        table = find([&](const QString& path) {
            return interfaces(path).contains(kTable) &&
                   call(path, kTable, QStringLiteral("GetColumnDescription"), {0})
                           .arguments()
                           .value(0)
                           .toString() == QLatin1String("Root");
        });
        return !table.isEmpty();
    }

    int rows(const QString& of) { return property(of, kTable, QStringLiteral("NRows")).toInt(); }
    int rows() { return rows(table); }
    int columns(const QString& of) {
        return property(of, kTable, QStringLiteral("NColumns")).toInt();
    }
    int columns() { return columns(table); }
    QString cellAt(int row, int column) {
        const QDBusMessage reply =
            call(table, kTable, QStringLiteral("GetAccessibleAt"), {row, column});
        return reply.type() == QDBusMessage::ReplyMessage ? pathOf(reply.arguments().value(0))
                                                          : QString();
    }

    // Every question of a table's with arguments around and beyond its rows, its columns and
    // its children: each gets an answer, and the program goes on.
    void askEverything(const QString& of) {
        const int r = rows(of), c = columns(of), childCount = (r + 1) * c;
        const QList<int> rowArgs{INT_MIN, -1, 0, r - 1, r, r + 1, INT_MAX};
        const QList<int> columnArgs{INT_MIN, -1, 0, c - 1, c, c + 1, INT_MAX};
        QList<int> indexArgs{INT_MIN, -1, childCount, childCount + 1, INT_MAX};
        for (int i = 0; i < childCount; ++i)
            indexArgs << i;
        for (const char* method : kByPlace)
            for (int row : rowArgs)
                for (int column : columnArgs) {
                    call(of, kTable, QLatin1String(method), {row, column});
                    if (lost)
                        FAIL() << method << "(" << row << ", " << column << ")";
                }
        for (const char* method : kByRow)
            for (int row : rowArgs) {
                call(of, kTable, QLatin1String(method), {row});
                if (lost)
                    FAIL() << method << "(" << row << ")";
            }
        for (const char* method : kByColumn)
            for (int column : columnArgs) {
                call(of, kTable, QLatin1String(method), {column});
                if (lost)
                    FAIL() << method << "(" << column << ")";
            }
        for (const char* method : kByIndex)
            for (int index : indexArgs) {
                call(of, kTable, QLatin1String(method), {index});
                if (lost)
                    FAIL() << method << "(" << index << ")";
            }
        for (const char* method : kPlain)
            call(of, kTable, QLatin1String(method));
        for (const char* name : kProperties)
            property(of, kTable, QLatin1String(name));
        ASSERT_FALSE(lost);
    }

    // Questions put wrongly, as a reader with a fault or a hostile client puts them: every table
    // question without its arguments, to an object that is no table too, and the property
    // questions cut short.
    void askWrongly(const QString& of) {
        const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
        for (const auto* methods : {&kByPlace, &kByRow, &kByColumn, &kByIndex})
            for (const char* method : *methods) {
                call(of, kTable, QLatin1String(method));
                if (lost)
                    FAIL() << method << "() on " << of.toStdString();
            }
        for (const char* name : kProperties) {
            property(of, kTable, QLatin1String(name));
            if (lost)
                FAIL() << name << " of " << of.toStdString();
        }
        for (const QVariantList& args : {QVariantList{}, QVariantList{kTable}})
            for (const char* method : {"Get", "GetAll", "Set"}) {
                call(of, properties, QLatin1String(method), args);
                if (lost)
                    FAIL() << method << " with " << args.size() << " arguments on "
                           << of.toStdString();
            }
        ASSERT_FALSE(lost);
    }

    // Each cell, got by its row and column, is known by its number to be at that row and column.
    void expectCellsKnowTheirPlace() {
        const int r = rows(), c = columns();
        for (int row = 0; row < r; ++row)
            for (int column = 0; column < c; ++column) {
                SCOPED_TRACE(testing::Message() << "cell " << row << " " << column);
                const QString cell = cellAt(row, column);
                ASSERT_FALSE(cell.isEmpty());
                const int index =
                    intOf(call(cell, kAccessible, QStringLiteral("GetIndexInParent")));
                EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetIndexAt"), {row, column})),
                          index);
                EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetRowAtIndex"), {index})),
                          row);
                EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetColumnAtIndex"), {index})),
                          column);
                const QDBusMessage extents =
                    call(table, kTable, QStringLiteral("GetRowColumnExtentsAtIndex"), {index});
                ASSERT_EQ(extents.type(), QDBusMessage::ReplyMessage);
                const QVariantList got = extents.arguments();
                ASSERT_EQ(got.size(), 6);
                EXPECT_TRUE(got[0].toBool());
                EXPECT_EQ(got[1].toInt(), row);
                EXPECT_EQ(got[2].toInt(), column);
                EXPECT_EQ(got[3].toInt(), 1);
                EXPECT_EQ(got[4].toInt(), 1);
            }
        // The column headers, found from the cells, know their columns too.
        const QStringList names = {"Root", "Interval", "Beats", "Lyrics/Notes"};
        for (int column = 0; column < c; ++column) {
            SCOPED_TRACE(testing::Message() << "header " << column);
            const QString header =
                pathOf(call(table, kTable, QStringLiteral("GetColumnHeader"), {column})
                           .arguments()
                           .value(0));
            ASSERT_FALSE(header.isEmpty());
            EXPECT_EQ(property(header, kAccessible, QStringLiteral("Name")).toString(),
                      names.value(column));
            const int index = intOf(call(header, kAccessible, QStringLiteral("GetIndexInParent")));
            EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetColumnAtIndex"), {index})),
                      column);
            EXPECT_EQ(intOf(call(table, kTable, QStringLiteral("GetRowAtIndex"), {index})), -1);
        }
    }

    QString table;
};

TEST_F(ScreenReader, EveryQuestionOfTheChordTableIsAnsweredAndEachCellKnowsItsPlace) {
    ASSERT_NO_FATAL_FAILURE(start("{title: Song}\n[C]one [Am]two [F]three [G7]four\n"));
    // The sheet's progression is listed but not chosen yet: the table is empty.
    ASSERT_EQ(rows(), 0);
    ASSERT_EQ(columns(), 4);
    ASSERT_NO_FATAL_FAILURE(askEverything(table));

    // The user chooses the progression in the list.
    const QString listed = find([&](const QString& path) {
        return path != table &&
               property(path, kAccessible, QStringLiteral("Name")).toString() == "Song";
    });
    ASSERT_FALSE(listed.isEmpty()) << "the progression is not listed";
    ASSERT_TRUE(display.answerTheSoundMessage()) << "no message that there is no sound";
    for (int attempt = 0; attempt < 5 && rows() != 4; ++attempt) {
        click(listed);
        waitFor([&] { return rows() == 4; }, 3000);
    }
    ASSERT_EQ(rows(), 4) << "the progression's chords are not shown";
    ASSERT_NO_FATAL_FAILURE(expectCellsKnowTheirPlace());
    ASSERT_NO_FATAL_FAILURE(askEverything(table));

    // The reader is on the last row when the user deletes its chord: it asks of the row that
    // went, and of the cell it still holds.
    const QString held = cellAt(3, 0);
    const int heldIndex = intOf(call(held, kAccessible, QStringLiteral("GetIndexInParent")));
    click(cellAt(3, 1));
    display.xdotool({"key", "Delete"});
    ASSERT_TRUE(waitFor([&] { return rows() == 3; })) << "the chord was not deleted";
    const QDBusMessage selected = call(table, kTable, QStringLiteral("IsSelected"), {3, 0});
    EXPECT_TRUE(selected.type() == QDBusMessage::ErrorMessage ||
                !selected.arguments().value(0).toBool());
    call(table, kTable, QStringLiteral("GetRowExtentAt"), {3, 1});
    call(table, kTable, QStringLiteral("GetColumnExtentAt"), {3, 1});
    call(table, kTable, QStringLiteral("GetRowColumnExtentsAtIndex"), {heldIndex});
    call(held, kAccessible, QStringLiteral("GetIndexInParent"));
    call(held, kAccessible, QStringLiteral("GetState"));
    ASSERT_FALSE(lost);
    ASSERT_NO_FATAL_FAILURE(expectCellsKnowTheirPlace());
    ASSERT_NO_FATAL_FAILURE(askEverything(table));
    EXPECT_TRUE(quitsOnSigterm(program));
}

// The other tables a reader finds beside the chord table, the lists, and the objects that are
// no table at all, asked the same, and asked wrongly.
TEST_F(ScreenReader, QuestionsPutWronglyOrToAnyTableAreAnsweredAndTheProgramGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start("{title: Song}\n[C]one [Am]two\n"));
    const QString list = find([&](const QString& path) {
        return path != table && interfaces(path).contains(kTable) &&
               property(path, kAccessible, QStringLiteral("Name")).toString() == "Progressions";
    });
    ASSERT_FALSE(list.isEmpty()) << "no list of progressions";
    ASSERT_NO_FATAL_FAILURE(askEverything(list));
    const QString header = pathOf(
        call(table, kAccessible, QStringLiteral("GetChildAtIndex"), {0}).arguments().value(0));
    const QString item = pathOf(
        call(list, kAccessible, QStringLiteral("GetChildAtIndex"), {0}).arguments().value(0));
    for (const QString& of : {table, list, header, item, root}) {
        SCOPED_TRACE(of.toStdString());
        ASSERT_NO_FATAL_FAILURE(askWrongly(of));
    }
    EXPECT_TRUE(quitsOnSigterm(program));
}

} // namespace
