#pragma once
// The progression editor's chord table: a four-column list of rows whose owner fills every
// cell, paints every row's background and decides what a click, a finished cell edit, a key, a
// drop or a dragged row does. Several rows may be selected, always one consecutive block.
// Cells are edited only when the owner asks (EditCell); a finished edit is reported, never
// written into the cell by the table itself.
#include <QColor>
#include <QTableWidget>

#include <QMimeData>
class RowReorder;

class ChordTable : public QTableWidget {
    Q_OBJECT
public:
    static const QColor kEvenTint;     // RGB(232, 235, 255)
    static const QColor kSelectedFill; // RGB(66, 82, 255)

    explicit ChordTable(QWidget* parent = nullptr);

    // The first selected row, -1 for none; setting it selects that row only (or none).
    int ListIndex() const;
    void setListIndex(int row);
    int SelCount() const;
    int ListCount() const { return rowCount(); }
    bool Selected(int row) const;
    void selectRows(int start, int count);
    void DeleteAllRows();
    // Appends a row and returns its index.
    int AddRow(const QStringList& cells);
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // The first visible row.
    void setScrollPosition(int row);
    int ScrollPosition() const;
    // Opens the cell's editor; selectAll selects its whole text.
    void EditCell(int row, int column, bool selectAll);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Moves a row's cells; the owner's model is not touched.
    void moveRowCells(int from, int to);
    RowReorder* reorder() const { return m_reorder; }
    // Drops carrying this type are reported through DropObject; others are refused.
    void AcceptRawDataDrop(const QString& mimeType);
    bool acceptsDrop(const QMimeData* data) const;

    // The background of a cell: the painter's rectangle filled as the row's place and
    // selection ask; returns the colour the row's text is drawn in.
    QColor paintCellBackground(QPainter* g, const QRect& cell, int row) const;

Q_SIGNALS:
    // A press of the context-menu button (contextual true) or a plain click (on release, when
    // the press did not start a row drag).
    void CellClick(int row, int column, bool contextual);
    void CellLostFocus(int row, int column, const QString& text);
    void KeyDown(const QString& key);
    void DoubleClick();
    void Change();
    // Raised before the table moves the row's cells itself.
    void DragReorderRows(int from, int newPosition);
    void DropObject(const QMimeData* data, bool fromThisProgram);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    friend class ChordCellDelegate;
    void shareColumns();
    RowReorder* m_reorder = nullptr;
    QStringList m_dropTypes;
    QModelIndex m_pressed;
};
