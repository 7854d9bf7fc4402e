#pragma once
// Controls are placed at absolute positions in their window's content area; a control locked
// to an edge keeps its distance to that edge when the area is resized. Locked to both left and
// right (or top and bottom) it stretches; locked to the right only it moves with the right
// edge; unlocked (or locked left only) it stays where it is.
#include <QRect>

class QWidget;

namespace EdgeLocks {

enum Edge { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
constexpr int LockAll = LockLeft | LockTop | LockRight | LockBottom;

// Locks the control to those edges of its parent, keeping its present distances to them.
// A later move or resize by the program takes the new distances.
void lock(QWidget* control, int edges);
int locks(const QWidget* control);

// Parents the control, gives it the bounds and locks it; returns the control.
template <typename W>
W* place(W* control, QWidget* parent, int left, int top, int width, int height,
         int edges = LockLeft | LockTop);
void placeWidget(QWidget* control, QWidget* parent, const QRect& bounds, int edges);

template <typename W>
W* place(W* control, QWidget* parent, int left, int top, int width, int height, int edges) {
    placeWidget(control, parent, QRect(left, top, width, height), edges);
    return control;
}

} // namespace EdgeLocks
