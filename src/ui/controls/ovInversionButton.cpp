/*
 * Shows a left or right arrow and turns a release on it into Action. The mouse handlers swap the
 * pressed and resting faces through showFace, and the first show event draws the resting face
 * before it raises Open.
 */
#include "ovInversionButton.h"
#include "ControlArt.h"
#include "ControlPictures.h"
#include <QMouseEvent>

using namespace ControlPictures;

ovInversionButton::ovInversionButton(QWidget* parent) : DrawnButton(parent) {}

QPixmap ovInversionButton::face(bool pressed) const {
    if (ControlArt::isLeopard()) {
        const QPixmap pic =
            pointingLeft
                ? (pressed ? leopardinvertleftenableddown() : leopardinvertleftenabledup())
                : (pressed ? leopardinvertrightenableddown() : leopardinvertrightenabledup());
        return ControlArt::masked(pic, leopardbuttonmask());
    }
    if (pointingLeft)
        return pressed ? invertleftdown() : invertleft();
    return pressed ? invertrightdown() : invertright();
}

QPoint ovInversionButton::faceOrigin(bool) const {
    // The newer left arrow's artwork sits one pixel further right than the other faces.
    return (pointingLeft && ControlArt::isLeopard()) ? QPoint(1, 0) : QPoint(0, 0);
}

void ovInversionButton::click() {
    Q_EMIT Action();
    showFace(false);
}

void ovInversionButton::mousePressEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    showFace(true);
}

void ovInversionButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    if (insideOrOnEdge(e->position().toPoint(), size()))
        Q_EMIT Action();
    // Reached for a release outside as well, which raises no Action but still has to bring the
    // resting face back.
    showFace(false);
}

void ovInversionButton::showEvent(QShowEvent* e) {
    DrawnButton::showEvent(e);
    if (opened)
        return;
    // A widget gets a show event each time it is shown again. The flag is set before Open is
    // raised, so a handler that hides and shows the button does not raise it twice.
    opened = true;
    showFace(false);
    Q_EMIT Open();
}
