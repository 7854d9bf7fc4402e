/*
 * Shows chords as rows of root, interval, beats and lyrics, and reports what the user does with
 * them as signals. Clicks, keys, finished edits and drops change no cell here; the listener
 * decides and writes back through calls such as setCell or AddRow. Reordering is the exception:
 * the signal goes out first and the table then moves the row itself. Painting runs through a
 * delegate that asks the table for each cell's background and text colour, so the look of a
 * selected row is settled in one place.
 */
#include "ChordTable.h"
#include "ChordTableAccessible.h"
#include "ControlFont.h"
#include "RowReorder.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

const QColor ChordTable::kEvenTint(232, 235, 255);
const QColor ChordTable::kSelectedFill(66, 82, 255);

namespace {
constexpr int kRowHeight = 20;
constexpr int kTextInset = 4;
} // namespace

// Paints the rows as the table asks and reports a finished edit instead of storing it.
class ChordCellDelegate : public QStyledItemDelegate {
public:
    explicit ChordCellDelegate(ChordTable* table) : QStyledItemDelegate(table), table(table) {}

    // Does not call the base class, so the style adds no selection colour or focus frame of its
    // own. The background goes first because that call also returns the text colour.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        const QColor text = table->paintCellBackground(p, option.rect, index.row());
        p->setPen(text);
        p->setFont(option.font);
        const QRect r = option.rect.adjusted(kTextInset, 0, -kTextInset, 0);
        p->drawText(
            r, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, r.width()));
        p->restore();
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data().toString());
    }

    // The model is left alone: the cell keeps its old text until the listener of CellLostFocus
    // stores the new one.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            Q_EMIT table->CellLostFocus(index.row(), index.column(), line->text());
    }

private:
    ChordTable* table;
};

ChordTable::ChordTable(QWidget* parent) : QTableWidget(parent) {
    ChordTableAccessible::install();
    setColumnCount(4);
    setHorizontalHeaderLabels({QStringLiteral("Root"), QStringLiteral("Interval"),
                               QStringLiteral("Beats"), QStringLiteral("Lyrics/Notes")});
    setFont(ControlFont::make(QStringLiteral("System"), 11));
    // Copies the table's font, so it has to follow setFont.
    horizontalHeader()->setFont(font());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSortIndicatorShown(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // One consecutive block: the chord commands act on the rows from the first selected on.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // No click or key opens an editor by itself; editing starts through EditCell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ChordCellDelegate(this));
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] { Q_EMIT Change(); });
    m_reorder = new RowReorder(this, [this](int from, int to) {
        // Sent before the cells move, so a listener still finds the rows in their old order and
        // both indexes refer to it.
        Q_EMIT DragReorderRows(from, to);
        moveRowCells(from, to);
    });
}

void ChordTable::resizeEvent(QResizeEvent* e) {
    QTableWidget::resizeEvent(e);
    shareColumns();
}

// Runs at every resize, as the columns have fixed widths. The shares add up to 10.6: a width of
// 100 gives 17, 28 and 17, and the last column gets the remaining 38.
void ChordTable::shareColumns() {
    // The columns share 1.8 : 3 : 1.8 : 4 of the width; the last takes what rounding leaves.
    static constexpr double kShares[] = {1.8, 3.0, 1.8, 4.0};
    const int width = viewport()->width();
    int used = 0;
    for (int c = 0; c < 3; ++c) {
        const int w = static_cast<int>(width * kShares[c] / 10.6 + 0.5);
        setColumnWidth(c, w);
        used += w;
    }
    setColumnWidth(3, std::max(0, width - used));
}

// The first selected row, or -1 for none. The selection model promises no order, so the smallest
// row is searched for.
int ChordTable::ListIndex() const {
    int first = -1;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

// Any row outside the table, -1 included, clears the selection.
void ChordTable::setListIndex(int row) {
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    selectRow(row);
}

int ChordTable::SelCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

bool ChordTable::Selected(int row) const {
    return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

// Selects up to count rows and cuts the block off at the end of the table: start 2 and count 3 in
// a table of 4 rows select rows 2 and 3. A negative start, a start past the end or a count of 0
// leaves nothing selected. Change can be raised twice, for the clearing and for the new block.
void ChordTable::selectRows(int start, int count) {
    clearSelection();
    const int last = std::min(rowCount(), start + count) - 1;
    if (start < 0 || last < start)
        return;
    const QItemSelection block(model()->index(start, 0), model()->index(last, columnCount() - 1));
    selectionModel()->select(block, QItemSelectionModel::Select);
}

void ChordTable::DeleteAllRows() {
    setRowCount(0);
}

// Missing cells become empty text, and texts beyond the last column are dropped. Each column gets
// an item even when empty, because setCell and EditCell do nothing where there is none. The table
// owns the items; the result is the new row's index.
int ChordTable::AddRow(const QStringList& cells) {
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells.value(c));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(row, c, item);
    }
    return row;
}

QString ChordTable::Cell(int row, int column) const {
    const QTableWidgetItem* i = item(row, column);
    return i ? i->text() : QString();
}

void ChordTable::setCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* i = item(row, column))
        i->setText(text);
}

void ChordTable::setScrollPosition(int row) {
    verticalScrollBar()->setValue(std::max(0, row) * kRowHeight);
}

int ChordTable::ScrollPosition() const {
    return verticalScrollBar()->value() / kRowHeight;
}

// An explicit request, so it works although the edit triggers are off. Whether the text starts
// selected decides if typing replaces it or adds to it.
void ChordTable::EditCell(int row, int column, bool selectAll) {
    QTableWidgetItem* i = item(row, column);
    if (!i)
        return;
    editItem(i);
    if (auto* line = qobject_cast<QLineEdit*>(indexWidget(model()->index(row, column)))) {
        if (selectAll)
            line->selectAll();
        else
            line->deselect();
    } else if (auto* editor = findChild<QLineEdit*>()) {
        if (selectAll)
            editor->selectAll();
        else
            editor->deselect();
    }
}

// Here to is the row's final index, because the row is removed before it is inserted again: moving
// 0 to 2 in A B C D gives B C A D. Indexes outside the table, or two equal ones, change nothing.
void ChordTable::moveRowCells(int from, int to) {
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to)
        return;
    QList<QTableWidgetItem*> cells;
    // takeItem hands the items over to this method, so removeRow cannot delete them; setItem gives
    // them back to the table.
    for (int c = 0; c < columnCount(); ++c)
        cells << takeItem(from, c);
    removeRow(from);
    insertRow(to);
    for (int c = 0; c < columnCount(); ++c)
        setItem(to, c, cells[c]);
    setListIndex(to);
}

// Even rows are tinted, and the selection colour then covers the tint. Odd rows that are not
// selected are not filled at all. The returned colour is the one the text must have on that
// background.
QColor ChordTable::paintCellBackground(QPainter* g, const QRect& cell, int row) const {
    if (row % 2 == 0)
        g->fillRect(cell, kEvenTint);
    if (Selected(row)) {
        g->fillRect(cell, kSelectedFill);
        return Qt::white;
    }
    return Qt::black;
}

void ChordTable::mousePressEvent(QMouseEvent* e) {
    const QModelIndex index = indexAt(e->position().toPoint());
    // The base class never sees a right press, so it does not change the selection; the listener
    // of CellClick can do so if it wants to.
    if (e->button() == Qt::RightButton) {
        m_pressed = {};
        if (index.isValid())
            Q_EMIT CellClick(index.row(), index.column(), true);
        e->accept();
        return;
    }
    m_pressed = index;
    QTableWidget::mousePressEvent(e);
}

void ChordTable::mouseReleaseEvent(QMouseEvent* e) {
    QTableWidget::mouseReleaseEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    // A click counts only if the button goes down and up on the same cell. The base class has
    // handled the release by then.
    if (e->button() == Qt::LeftButton && m_pressed.isValid() && index == m_pressed)
        Q_EMIT CellClick(index.row(), index.column(), false);
    m_pressed = {};
}

void ChordTable::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        Q_EMIT DoubleClick();
}

void ChordTable::keyPressEvent(QKeyEvent* e) {
    // Delete removes selected rows as Backspace does: on this desktop it is the usual key for
    // removing a selected item. Both are reported as Backspace.
    if (!isEditing() && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        // Returns without the base class, so the key is handled once. While an editor is open this
        // branch and the next are skipped, and Backspace there cannot be taken for removing rows.
        Q_EMIT KeyDown(QString(QChar(8)));
        e->accept();
        return;
    }
    // Keys that carry text are reported and then go on to the base class; keys without text, such
    // as the arrows, go only there.
    if (!isEditing() && !e->text().isEmpty())
        Q_EMIT KeyDown(e->text());
    QTableWidget::keyPressEvent(e);
}

// A screen reader numbers the cells as the table's own accessible face does, without the row
// headers the table hides; the table view's own events would count them, so the item view's
// handling is called past it and the events are told here.
void ChordTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    ChordTableAccessible::tell(this, QAccessible::Focus, current);
}

// Only the first cell of each change is told, not every cell of a row. When nothing was added or
// removed, value(0) yields an invalid index.
void ChordTable::selectionChanged(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    ChordTableAccessible::tell(this, QAccessible::SelectionAdd, selected.indexes().value(0));
    ChordTableAccessible::tell(this, QAccessible::SelectionRemove, deselected.indexes().value(0));
}

// Types add up over several calls. Until the first call acceptsDrop refuses everything.
void ChordTable::AcceptRawDataDrop(const QString& mimeType) {
    m_dropTypes << mimeType;
}

bool ChordTable::acceptsDrop(const QMimeData* data) const {
    for (const QString& type : m_dropTypes)
        if (data && data->hasFormat(type))
            return true;
    return false;
}

void ChordTable::dragEnterEvent(QDragEnterEvent* e) {
    if (acceptsDrop(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ChordTable::dragMoveEvent(QDragMoveEvent* e) {
    if (acceptsDrop(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

// The base class is not called, so Qt inserts no items of its own. Listeners get the data with a
// flag that is true when the drag began inside this application, and should read it during the
// signal, as it belongs to the drag.
void ChordTable::dropEvent(QDropEvent* e) {
    if (!acceptsDrop(e->mimeData())) {
        e->ignore();
        return;
    }
    Q_EMIT DropObject(e->mimeData(), e->source() != nullptr);
    e->acceptProposedAction();
}
