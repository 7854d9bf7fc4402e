#include "BQBasicPictureButton.h"
#include <QMouseEvent>

BQBasicPictureButton::BQBasicPictureButton(QWidget* parent) : DrawnButton(parent) {}

void BQBasicPictureButton::redraw() {
    showFace(false);
}

QPixmap BQBasicPictureButton::face(bool pressed) const {
    if (pressed)
        return downPic;
    return isEnabled() ? upPicEnabled : upPicDisabled;
}

void BQBasicPictureButton::mousePressEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    showFace(true);
    Q_EMIT MouseDown();
}

void BQBasicPictureButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    redraw();
    Q_EMIT MouseUp();
    if (strictlyInside(e->position().toPoint(), size()))
        Q_EMIT Action();
}
