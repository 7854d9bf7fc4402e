#include "ChordTableAccessible.h"
#include "ChordTable.h"
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>
#include <map>

namespace {

// The rows of headers above the cells: the column headers' row, while the header shows.
int headerRows(const ChordTable* t) {
    return t->horizontalHeader()->isHidden() ? 0 : 1;
}

bool hasCell(const ChordTable* t, int row, int column) {
    return row >= 0 && column >= 0 && row < t->rowCount() && column < t->columnCount();
}

// The number a reader knows a cell by: the cells row by row, from 0. Readers' bridges work a
// cell's row and column out of its number as number / columns and number % columns, so
// nothing may come before the cells.
int cellNumber(const ChordTable* t, int row, int column) {
    return hasCell(t, row, column) ? row * t->columnCount() + column : -1;
}

// The column headers come after the cells.
int headerNumber(const ChordTable* t, int column) {
    return headerRows(t) && column >= 0 && column < t->columnCount()
               ? t->rowCount() * t->columnCount() + column
               : -1;
}

QRect onScreen(const QWidget* w, const QRect& r) {
    return r.isValid() ? QRect(w->mapToGlobal(r.topLeft()), r.size()) : QRect();
}

// What a header and a cell share: a place in a table that may go away before the reader lets
// go of it, no children, and text that only the table's owner changes.
class PartOfTable : public QAccessibleInterface {
public:
    explicit PartOfTable(ChordTable* t) : owner(t) {}
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner ? owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return owner ? QAccessible::queryAccessibleInterface(owner.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<ChordTable> owner;
};

class HeaderFace : public PartOfTable {
public:
    HeaderFace(ChordTable* t, int column) : PartOfTable(t), column(column) {}
    bool isValid() const override {
        return owner && headerRows(owner) && column < owner->columnCount();
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return owner->model()->headerData(column, Qt::Horizontal).toString();
    }
    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QHeaderView* h = owner->horizontalHeader();
        return onScreen(
            h, QRect(h->sectionViewportPosition(column), 0, h->sectionSize(column), h->height()));
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !isValid();
        return s;
    }
    int columnOf() const { return column; }

private:
    int column;
};

class CellFace : public PartOfTable, public QAccessibleTableCellInterface {
public:
    CellFace(ChordTable* t, const QModelIndex& index) : PartOfTable(t), index(index) {}
    bool isValid() const override { return owner && index.isValid(); }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return index.data().toString();
    }
    QRect rect() const override {
        return isValid() ? onScreen(owner->viewport(), owner->visualRect(index)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = owner->hasFocus() && owner->currentIndex() == QModelIndex(index);
        s.invisible = !owner->viewport()->rect().intersects(owner->visualRect(index));
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        return isValid() && owner->selectionModel()->isSelected(index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QAccessibleInterface* face = parent();
        QAccessibleInterface* header =
            face && isValid() ? face->child(headerNumber(owner, index.column())) : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? index.column() : -1; }
    int rowIndex() const override { return isValid() ? index.row() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPersistentModelIndex index;
};

// What the table answers for a row and column it does not have. The platform's bridge uses
// the cell it is given for a place without looking (whether it is selected, how far it spans),
// so a place the table lacks still gets a cell: one that is no cell, selected nowhere, spanning
// nothing, in no row or column. It is never handed to a reader as an object.
class NoCellFace : public PartOfTable, public QAccessibleTableCellInterface {
public:
    using PartOfTable::PartOfTable;
    bool isValid() const override { return false; }
    QString text(QAccessible::Text) const override { return QString(); }
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 0; }
    int rowExtent() const override { return 0; }
    QAccessibleInterface* table() const override { return parent(); }
};

class TableFace : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableFace(ChordTable* t) : QAccessibleWidget(t, QAccessible::Table) {}
    ~TableFace() override {
        forget();
        if (noCell && QAccessible::accessibleInterface(noCell))
            QAccessible::deleteAccessibleInterface(noCell);
    }

    ChordTable* chords() const { return static_cast<ChordTable*>(widget()); }

    int childCount() const override {
        return chords()->columnCount() * (headerRows(chords()) + chords()->rowCount());
    }

    QAccessibleInterface* child(int i) const override {
        const ChordTable* t = chords();
        const int columns = t->columnCount();
        if (i < 0 || i >= childCount() || columns == 0)
            return nullptr;
        const auto cached = made.find(i);
        if (cached != made.end()) {
            QAccessibleInterface* known = QAccessible::accessibleInterface(cached->second);
            if (known && known->isValid() && indexOfChild(known) == i)
                return known;
            // Its row moved or went: the number now names another cell.
            if (known)
                QAccessible::deleteAccessibleInterface(cached->second);
            made.erase(cached);
        }
        const int row = i / columns, column = i % columns;
        QAccessibleInterface* part =
            row >= t->rowCount()
                ? static_cast<QAccessibleInterface*>(
                      new HeaderFace(const_cast<ChordTable*>(t), column))
                : new CellFace(const_cast<ChordTable*>(t), t->model()->index(row, column));
        made[i] = QAccessible::registerAccessibleInterface(part);
        return part;
    }

    int indexOfChild(const QAccessibleInterface* part) const override {
        if (!part || !part->isValid() || part->parent() != this)
            return -1;
        if (part->role() == QAccessible::ColumnHeader)
            return headerNumber(chords(), static_cast<const HeaderFace*>(part)->columnOf());
        const QAccessibleTableCellInterface* cell =
            const_cast<QAccessibleInterface*>(part)->tableCellInterface();
        return cell ? cellNumber(chords(), cell->rowIndex(), cell->columnIndex()) : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const ChordTable* t = chords();
        const QPoint global(x, y);
        const QHeaderView* h = t->horizontalHeader();
        if (headerRows(t) && h->rect().contains(h->mapFromGlobal(global))) {
            const int column = h->logicalIndexAt(h->mapFromGlobal(global));
            return child(headerNumber(t, column));
        }
        const QModelIndex at = t->indexAt(t->viewport()->mapFromGlobal(global));
        return at.isValid() ? child(cellNumber(t, at.row(), at.column())) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = chords()->currentIndex();
        if (!chords()->hasFocus() || !current.isValid())
            return nullptr;
        return child(cellNumber(chords(), current.row(), current.column()));
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The table itself
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (hasCell(chords(), row, column))
            return child(cellNumber(chords(), row, column));
        if (!QAccessible::accessibleInterface(noCell))
            noCell = QAccessible::registerAccessibleInterface(new NoCellFace(chords()));
        return QAccessible::accessibleInterface(noCell);
    }
    int selectedCellCount() const override {
        return int(chords()->selectionModel()->selectedIndexes().size());
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& i : chords()->selectionModel()->selectedIndexes())
            if (QAccessibleInterface* cell = child(cellNumber(chords(), i.row(), i.column())))
                cells << cell;
        return cells;
    }
    QString columnDescription(int column) const override {
        if (column < 0 || column >= columnCount())
            return QString();
        return chords()->model()->headerData(column, Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return chords()->columnCount(); }
    int rowCount() const override { return chords()->rowCount(); }
    QList<int> selectedColumns() const override {
        QList<int> columns;
        for (const QModelIndex& i : chords()->selectionModel()->selectedColumns())
            columns << i.column();
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        for (const QModelIndex& i : chords()->selectionModel()->selectedRows())
            rows << i.row();
        return rows;
    }
    bool isColumnSelected(int column) const override {
        return column >= 0 && column < columnCount() &&
               chords()->selectionModel()->isColumnSelected(column, QModelIndex());
    }
    bool isRowSelected(int row) const override { return chords()->Selected(row); }

    // The rows stay one block, as a click with Shift keeps them: a row that does not touch the
    // block starts a new one, and only a row at an end of it can leave.
    bool selectRow(int row) override {
        ChordTable* t = chords();
        if (row < 0 || row >= t->rowCount())
            return false;
        if (!t->Selected(row - 1) && !t->Selected(row + 1))
            t->clearSelection();
        t->selectionModel()->select(t->model()->index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectRow(int row) override {
        ChordTable* t = chords();
        if (!t->Selected(row) || (t->Selected(row - 1) && t->Selected(row + 1)))
            return false;
        t->selectionModel()->select(t->model()->index(row, 0),
                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    // Whole rows are what the table selects.
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        // A cell reads its text when asked, so changed data changes no face; rows that came or
        // went renumber the cells after them.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forget();
    }

private:
    void forget() const {
        for (const auto& [i, id] : made)
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        made.clear();
    }

    // The faces handed out, by child number, so that a reader asking twice gets the same one.
    mutable std::map<int, QAccessible::Id> made;
    // The one answer for every place the table lacks, made when first asked for.
    mutable QAccessible::Id noCell = 0;
};

QAccessibleInterface* factory(const QString& className, QObject* o) {
    if (className == QLatin1String("ChordTable") && o && o->isWidgetType())
        return new TableFace(static_cast<ChordTable*>(o));
    return nullptr;
}

} // namespace

namespace ChordTableAccessible {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

int childIndex(const ChordTable* table, int row, int column) {
    return table ? cellNumber(table, row, column) : -1;
}

void tell(ChordTable* table, QAccessible::Event event, const QModelIndex& index) {
    if (!QAccessible::isActive() || !index.isValid())
        return;
    const int child = childIndex(table, index.row(), index.column());
    if (child < 0)
        return;
    QAccessibleEvent e(table, event);
    e.setChild(child);
    QAccessible::updateAccessibility(&e);
}

} // namespace ChordTableAccessible
