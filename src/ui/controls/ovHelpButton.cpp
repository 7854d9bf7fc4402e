/*
 * Draws a round button whose look follows the window's activation and the pressed flag, and opens
 * a help topic when a click is completed. Press and move events keep the pressed flag in step with
 * the pointer, and the release acts on that flag without testing the position again. Painting
 * reads the same flag through drawState, so a button that looks pressed is one whose release will
 * click.
 */
#include "ovHelpButton.h"
#include "ControlAccessibility.h"
#include "ControlFont.h"
#include "ovHelpBook.h"
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kRadiusSquared = 100;

struct FaceColours {
    QColor top, bottom, rim, mark;
};

FaceColours coloursFor(ovHelpButton::DrawState s) {
    switch (s) {
    case ovHelpButton::Pressed:
        return {QColor(170, 178, 190), QColor(140, 150, 165), QColor(85, 90, 100),
                QColor(20, 20, 20)};
    case ovHelpButton::Active:
        return {QColor(255, 255, 255), QColor(214, 218, 224), QColor(120, 124, 130),
                QColor(40, 40, 40)};
    case ovHelpButton::Inactive:
    default:
        return {QColor(252, 252, 252), QColor(236, 236, 236), QColor(175, 175, 175),
                QColor(150, 150, 150)};
    }
}
} // namespace

ovHelpButton::ovHelpButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    ControlAccessibility::install();
}

void ovHelpButton::click() {
    // The result is not looked at: Action follows even when no help is installed and openTopic
    // returns false.
    ovHelpBook::openTopic(topicAnchor);
    Q_EMIT Action();
}

bool ovHelpButton::onFace(const QPoint& p) const {
    const int dx = p.x() - width() / 2;
    const int dy = p.y() - height() / 2;
    // Squared distances avoid a root. In a 20 x 20 control the centre is (10, 10), so (3, 3) gives
    // 98 and is on the face, while (2, 3) gives 113 and is not.
    return dx * dx + dy * dy <= kRadiusSquared;
}

QRect ovHelpButton::faceRect() const {
    // An odd excess leaves the extra pixel on the right or bottom.
    return {(width() - kFace) / 2, (height() - kFace) / 2, kFace, kFace};
}

ovHelpButton::DrawState ovHelpButton::drawState() const {
    // Tested before the pressed flag, so a button held down in a background window is still drawn
    // inactive.
    if (!isActiveWindow())
        return Inactive;
    return pressed ? Pressed : Active;
}

void ovHelpButton::paintEvent(QPaintEvent*) {
    const DrawState state = drawState();
    const FaceColours c = coloursFor(state);
    // The half-pixel inset keeps the one-pixel rim, which straddles the outline, inside the 20 x
    // 20 face.
    const QRectF face = QRectF(faceRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0, c.top);
    fill.setColorAt(1, c.bottom);
    p.setBrush(fill);
    p.setPen(QPen(c.rim, 1));
    p.drawEllipse(face);
    p.setPen(c.mark);
    p.setFont(ControlFont::make("Lucida Grande", 14, true));
    p.drawText(face, Qt::AlignCenter, QStringLiteral("?"));
    lastDrawn = state;
}

void ovHelpButton::changeEvent(QEvent* e) {
    // The colours depend on isActiveWindow, so a change of activation needs a repaint.
    if (e->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(e);
}

void ovHelpButton::mousePressEvent(QMouseEvent* e) {
    // A press beside the round face is not this button's.
    if (e->button() != Qt::LeftButton || !onFace(e->position().toPoint()))
        return e->ignore();
    pressed = true;
    update();
}

void ovHelpButton::mouseMoveEvent(QMouseEvent* e) {
    const bool on = onFace(e->position().toPoint());
    // Repaints just when the pointer crosses the edge of the face; dragging back on sets the flag
    // again.
    if (on == pressed)
        return;
    pressed = on;
    update();
}

void ovHelpButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return e->ignore();
    // The last drag decided: a release that ends off the face does nothing.
    if (!pressed)
        return;
    // Cleared before click, so a handler of Action already reads IsPressed as false.
    pressed = false;
    click();
    update();
}
