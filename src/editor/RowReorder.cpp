/*
 * Turns mouse and drop events on a list's viewport into row moves, in place of the view's own
 * dragging, which is switched off. The event filter remembers the pressed row and starts a drag
 * once the pointer has travelled far enough; the drop comes back through the same filter while
 * that drag's exec() still runs. The drop height becomes an insertion point, then a final index,
 * and the handler carries out the move, since nothing here changes the model.
 */
#include "RowReorder.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

const char* const RowReorder::mimeType = "application/x-orvella-row-move";

RowReorder::RowReorder(QAbstractItemView* view, Handler handler)
    : QObject(view), m_view(view), m_handler(std::move(handler)) {
    m_view->setDragEnabled(false);
    m_view->setAcceptDrops(true);
    m_viewport = m_view->viewport();
    m_viewport->setAcceptDrops(true);
    m_viewport->installEventFilter(this);
}

int RowReorder::positionAfterMove(int from, int insertBefore) {
    // Taking the row out moves those below it up by one: in A B C D, moving 0 before 3 ends at 2
    // (B C A D), while moving 3 before 1 ends at 1.
    return insertBefore > from ? insertBefore - 1 : insertBefore;
}

int RowReorder::insertionRow(int y) const {
    // Probing at x = 1 makes only the height count, however far right the pointer is.
    const QModelIndex index = m_view->indexAt(QPoint(1, y));
    const int rows = m_view->model() ? m_view->model()->rowCount() : 0;
    if (!index.isValid())
        return rows;
    const QRect r = m_view->visualRect(index);
    return y > r.center().y() ? index.row() + 1 : index.row();
}

bool RowReorder::dropAt(int from, int insertBefore) {
    const int rows = m_view->model() ? m_view->model()->rowCount() : 0;
    if (from < 0 || from >= rows || insertBefore < 0 || insertBefore > rows)
        return false;
    const int to = positionAfterMove(from, insertBefore);
    // Dropping row 2 before 2 or before 3 gives 2 both times, so the handler is not called.
    if (to == from)
        return false;
    m_handler(from, to);
    return true;
}

namespace {
bool ownDrag(const QDropEvent* e, const QAbstractItemView* view) {
    // Every list with a RowReorder uses the same type, so the drag's source is what tells them
    // apart.
    return e->mimeData()->hasFormat(QLatin1String(RowReorder::mimeType)) && e->source() == view;
}
} // namespace

bool RowReorder::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the viewport kept at the start: while the list is being destroyed its
    // viewport still sends events, and the list can no longer be asked for it.
    if (!m_viewport || watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        m_pressRow =
            e->button() == Qt::LeftButton ? m_view->indexAt(e->position().toPoint()).row() : -1;
        m_pressPos = e->position().toPoint();
        // Not consumed, so the view still selects the row.
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (m_pressRow < 0 || !(e->buttons() & Qt::LeftButton) ||
            (e->position().toPoint() - m_pressPos).manhattanLength() <
                QApplication::startDragDistance())
            return false;
        const int from = m_pressRow;
        // Cleared before exec(), which runs its own event loop: a move handled meanwhile must not
        // start a second drag.
        m_pressRow = -1;
        auto* data = new QMimeData;
        data->setData(QLatin1String(mimeType), QByteArray::number(from));
        auto* drag = new QDrag(m_view);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!ownDrag(e, m_view))
            return false;
        e->setDropAction(Qt::MoveAction);
        e->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!ownDrag(e, m_view))
            return false;
        bool ok = false;
        const int from = e->mimeData()->data(QLatin1String(mimeType)).toInt(&ok);
        if (ok)
            dropAt(from, insertionRow(e->position().toPoint().y()));
        e->setDropAction(Qt::MoveAction);
        // Consumed even when dropAt() refuses the move, so the view never handles a row drag
        // itself.
        e->accept();
        return true;
    }
    default:
        return false;
    }
}
