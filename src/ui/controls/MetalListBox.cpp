/*
 * Paints the list in two passes. paintEvent first lays a background under each row position in
 * view, then hands over to QListWidget, whose delegate calls back into paintRowText for the icon
 * and text of existing rows. Both passes rely on rowHeight, which the delegate also reports as the
 * height of its size hint; if they disagreed, text would drift off its background. The selection
 * is read anew through ListIndex for each row, and the focus flag picks the bar picture.
 */
#include "MetalListBox.h"
#include "ControlArt.h"
#include "ControlPictures.h"
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

using namespace ControlPictures;

const QColor MetalListBox::kTint(212, 221, 230);

namespace {
constexpr int kIconX = 2;
} // namespace

// Paints an existing row's icon and text; the row backgrounds are the list's own paint.
class MetalRowDelegate : public QStyledItemDelegate {
public:
    explicit MetalRowDelegate(MetalListBox* list) : QStyledItemDelegate(list), list(list) {}

    // The base paint is not called, so it cannot draw its own selection and text over the bar.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // paintRowText leaves a clip, a translation and a pen behind, and the view uses the same
        // painter for the next row.
        p->save();
        list->paintRowText(*p, index.row(), option.rect, index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), list->DefaultRowHeight()};
    }

private:
    MetalListBox* list;
};

MetalListBox::MetalListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setSpacing(0);
    // Makes the scroll bar's value a pixel offset, which paintEvent takes as the distance of row 0
    // above the view.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new MetalRowDelegate(this));
}

void MetalListBox::setDefaultRowHeight(int h) {
    // paintEvent divides by this height and steps by it, so 0 would break the division and the
    // loop.
    rowHeight = qMax(1, h);
    doItemsLayout();
    viewport()->update();
}

int MetalListBox::ListIndex() const {
    int first = -1;
    // The selected indexes come in no promised order, so the lowest row is searched for: 5 and 2
    // give 2.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

void MetalListBox::setListIndex(int row) {
    if (row < 0 || row >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(row);
}

void MetalListBox::paintRowBackground(QPainter& p, int row, int top) {
    const int w = viewport()->width();
    const QRect cell(0, top, w, rowHeight);
    p.save();
    p.setClipRect(cell);
    p.translate(0, top);
    if (row == ListIndex()) {
        // The bar is stretched over the list's whole width, whatever the columns.
        p.drawPixmap(QRect(0, 0, w, rowHeight), focused ? SELfocus() : SELnofocus());
    } else {
        p.fillRect(QRect(0, 0, w, rowHeight), kTint);
    }
    // The painter is still clipped and moved to the row, so slots draw from (0, 0) at its top left
    // corner; restore() then drops their changes.
    Q_EMIT CellBackgroundPaint(&p, row, 0);
    p.restore();
}

void MetalListBox::paintRowText(QPainter& p, int row, const QRect& cell, const QString& text) {
    p.setClipRect(cell);
    p.translate(cell.topLeft());
    const QPixmap icon = ControlArt::masked(note(), note_mask());
    if (!icon.isNull())
        p.drawPixmap(kIconX, (rowHeight - int(icon.deviceIndependentSize().height())) / 2, icon);
    p.setPen(row == ListIndex() ? QColor(255, 255, 255) : QColor(0, 0, 0));
    const QFontMetrics fm(font());
    const int x = kIconX + kTextOffset;
    // In a 22-pixel row, a font 16 high with an ascent of 13 gets its baseline at 3 + 13 = 16.
    const int y = (rowHeight - fm.height()) / 2 + fm.ascent();
    Q_EMIT CellTextPaint(&p, row, 0, x, y);
    // Set after the signal, so a slot can change the pen for the text but not the font.
    p.setFont(font());
    p.drawText(x, y, fm.elidedText(text, Qt::ElideRight, cell.width() - x));
}

void MetalListBox::paintEvent(QPaintEvent* e) {
    {
        // The inner block ends this painter before the base class opens its own on the same
        // viewport.
        QPainter p(viewport());
        const int bottom = viewport()->height();
        int top = -verticalScrollBar()->value();
        int row = 0;
        if (count() > 0) {
            // Start at the first row that reaches into view.
            row = qMax(0, (-top) / rowHeight);
            // Scrolled by 50 with 22-pixel rows, painting starts at row 2 with top = -50 + 44 =
            // -6.
            top += row * rowHeight;
        }
        // Existing rows and the empty positions below the last one alike.
        for (; top < bottom; ++row, top += rowHeight)
            paintRowBackground(p, row, top);
    }
    QListWidget::paintEvent(e);
}

void MetalListBox::focusInEvent(QFocusEvent* e) {
    // Set before the signal, so a slot that asks HasFocus() gets the new answer.
    focused = true;
    QListWidget::focusInEvent(e);
    Q_EMIT GotFocus();
}

void MetalListBox::focusOutEvent(QFocusEvent* e) {
    focused = false;
    QListWidget::focusOutEvent(e);
    Q_EMIT LostFocus();
}
