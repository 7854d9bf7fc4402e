/*
 * Offers the selected row as a copy-only drag: Qt asks mimeData, which passes through dragData to
 * the dragRow handler.
 */
#include "ResultListBox.h"
#include "MainWindow.h"
#include <QMimeData>
#include <QMouseEvent>

ResultListBox::ResultListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
}

int ResultListBox::ListIndex() const {
    // Read from the selection, not the current row, which can remain when nothing is selected.
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QMimeData* ResultListBox::dragData() const {
    // Freed here when the handler is unset or declines; otherwise release hands it over to the
    // caller, who then owns it.
    auto data = std::make_unique<QMimeData>();
    if (!dragRow || !dragRow(data.get(), ListIndex()))
        return nullptr;
    return data.release();
}

QStringList ResultListBox::mimeTypes() const {
    return {QLatin1String(MainWindow::resultMimeType)};
}

QMimeData* ResultListBox::mimeData(const QList<QListWidgetItem*>& /*items*/) const {
    // Qt takes a null answer as "no drag".
    return dragData();
}

Qt::DropActions ResultListBox::supportedDropActions() const {
    return Qt::CopyAction;
}

void ResultListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        Q_EMIT DoubleClick();
}
