#include "ovInfoButton.h"
#include "ControlArt.h"
#include "ControlPictures.h"
#include <QMouseEvent>

using namespace ControlPictures;

ovInfoButton::ovInfoButton(QWidget* parent) : DrawnButton(parent) {}

void ovInfoButton::setLit(bool b) {
    isLit = b;
    redraw();
}

void ovInfoButton::redraw() {
    showFace(false);
}

QPixmap ovInfoButton::face(bool pressed) const {
    if (ControlArt::isLeopard()) {
        const QPixmap pic = isLit ? (pressed ? leopardinfoenableddown() : leopardinfoenabledup())
                                  : (pressed ? leopardinfodisableddown() : leopardinfodisabledup());
        return ControlArt::masked(pic, leopardbuttonmask());
    }
    if (isLit)
        return pressed ? infoendown() : infoenup();
    return pressed ? infodisdown() : infodisup();
}

void ovInfoButton::mousePressEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    showFace(true);
    Q_EMIT MouseDown();
}

void ovInfoButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    redraw();
    if (strictlyInside(e->position().toPoint(), size()))
        Q_EMIT MouseUp();
}
