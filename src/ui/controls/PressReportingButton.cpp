/*
 * Turns presses and releases into a face change and a signal, with click() running the same
 * sequence from code.
 */
#include "PressReportingButton.h"
#include <QMouseEvent>

PressReportingButton::PressReportingButton(QWidget* parent) : DrawnButton(parent) {}

void PressReportingButton::redraw() {
    showFace(false);
}

void PressReportingButton::click() {
    showFace(true);
    Q_EMIT MouseDown();
    // The resting face returns before releasedAt, so its slots and overrides find the button at
    // rest.
    redraw();
    releasedAt(rect().center());
}

void PressReportingButton::mousePressEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    showFace(true);
    Q_EMIT MouseDown();
}

void PressReportingButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    redraw();
    releasedAt(e->position().toPoint());
}

void PressReportingButton::releasedAt(const QPoint& p) {
    // A release elsewhere raises nothing, so a MouseDown may have no matching MouseUp.
    if (strictlyInside(p, size()))
        Q_EMIT MouseUp();
}
