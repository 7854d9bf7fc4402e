/*
 * Turns presses of the left mouse button into Up and Down signals and draws the two halves.
 * myPressed links the parts: a press sets it, step reads it to choose the signal, painting darkens
 * that half, and a release or disabling clears it and stops the timer.
 */
#include "LittleArrows.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

LittleArrows::LittleArrows(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    myRepeat.setInterval(80);
    connect(&myRepeat, &QTimer::timeout, this, [this] {
        // start(400) also replaced the interval, so the first timeout puts the short one back: a
        // held arrow steps at about 0, 400, 480 and 560 ms.
        myRepeat.setInterval(80);
        step();
    });
}

void LittleArrows::step() {
    if (myPressed > 0)
        Q_EMIT Up();
    else if (myPressed < 0)
        Q_EMIT Down();
}

void LittleArrows::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    // At a height of 23 the middle is 11.5, so y = 11 steps up and y = 12 steps down.
    myPressed = e->position().y() < height() / 2.0 ? 1 : -1;
    update();
    step();
    myRepeat.start(400);
}

void LittleArrows::mouseReleaseEvent(QMouseEvent* /*e*/) {
    myPressed = 0;
    myRepeat.stop();
    update();
}

void LittleArrows::changeEvent(QEvent* e) {
    // A disabled widget gets no mouse release, so without this a held arrow would go on stepping.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        myPressed = 0;
        myRepeat.stop();
    }
    QWidget::changeEvent(e);
}

void LittleArrows::paintEvent(QPaintEvent* /*e*/) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double mid = r.center().y();
    const QPalette& p = palette();
    const QColor face = p.color(QPalette::Button);
    const QColor pressed = face.darker(130);
    g.setPen(p.color(QPalette::Mid));
    g.setBrush(myPressed > 0 ? pressed : face);
    g.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), mid - r.top()), 3, 3);
    g.setBrush(myPressed < 0 ? pressed : face);
    g.drawRoundedRect(QRectF(r.left(), mid, r.width(), r.bottom() - mid), 3, 3);

    const QColor arrow = isEnabled() ? p.color(QPalette::ButtonText)
                                     : p.color(QPalette::Disabled, QPalette::ButtonText);
    g.setPen(Qt::NoPen);
    g.setBrush(arrow);
    const double cx = r.center().x();
    // At a width of 13 the frame is 12 wide and half is 3; narrower widgets keep at least 2.
    const double half = std::max(2.0, r.width() / 2 - 3);
    QPainterPath up;
    up.moveTo(cx, mid / 2 - 2);
    up.lineTo(cx + half, mid / 2 + 2);
    up.lineTo(cx - half, mid / 2 + 2);
    up.closeSubpath();
    QPainterPath down;
    const double dm = mid + (r.bottom() - mid) / 2;
    down.moveTo(cx, dm + 2);
    down.lineTo(cx + half, dm - 2);
    down.lineTo(cx - half, dm - 2);
    down.closeSubpath();
    g.drawPath(up);
    g.drawPath(down);
}
