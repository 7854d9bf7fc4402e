#pragma once
// Lets the user reorder a list's rows by dragging one onto a new place. The drag carries a
// private type naming the list, so only a drag that started in the same list reorders it; other
// drops pass on to the list's own handling.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractItemView;

class RowReorder : public QObject {
    Q_OBJECT
public:
    static const char* const mimeType;

    // Called with the dragged row and the index it is to have once the move is done.
    using Handler = std::function<void(int from, int newPosition)>;
    RowReorder(QAbstractItemView* view, Handler handler);

    // A drop before row `insertBefore` (0..rows) of a list from which `from` is taken out gives
    // the moved row's index in the list after the move.
    static int positionAfterMove(int from, int insertBefore);
    // Where a drop at y in the view's viewport goes: before the row under it, after it when in
    // its lower half, after the last row below them.
    int insertionRow(int y) const;
    // Runs the handler as a finished drag of `from` before `insertBefore` would; false when the
    // drop would leave the row where it is.
    bool dropAt(int from, int insertBefore);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
    QPointer<QWidget> m_viewport;
    Handler m_handler;
    int m_pressRow = -1;
    QPoint m_pressPos;
};
