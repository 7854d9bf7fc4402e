/*
 * Keeps which face is up and repaints from it: showFace records the state and queues a repaint,
 * and paintEvent then asks the subclass for the picture and its origin.
 */
#include "DrawnButton.h"
#include "ControlAccessibility.h"
#include <QMouseEvent>
#include <QPainter>

DrawnButton::DrawnButton(QWidget* parent) : QWidget(parent) {
    // The windows handle every key themselves; a drawn button never takes the focus.
    setFocusPolicy(Qt::NoFocus);
    ControlAccessibility::install();
}

bool DrawnButton::strictlyInside(const QPoint& p, const QSize& size) {
    return p.x() > 0 && p.x() < size.width() && p.y() > 0 && p.y() < size.height();
}

// On a button 20 pixels wide x = 20 passes here yet fails strictlyInside, as does x = 0.
bool DrawnButton::insideOrOnEdge(const QPoint& p, const QSize& size) {
    return p.x() >= 0 && p.x() <= size.width() && p.y() >= 0 && p.y() <= size.height();
}

QPoint DrawnButton::faceOrigin(bool) const {
    return {};
}

void DrawnButton::showFace(bool pressed) {
    pressedFace = pressed;
    update();
}

bool DrawnButton::isClick(const QMouseEvent* e) {
    return e->button() == Qt::LeftButton;
}

void DrawnButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(faceOrigin(pressedFace), face(pressedFace));
}
