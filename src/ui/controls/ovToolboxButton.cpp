#include "ovToolboxButton.h"
#include "ControlArt.h"
#include "ControlPictures.h"
#include <QGuiApplication>
#include <QMouseEvent>

using namespace ControlPictures;

ovToolboxButton::ovToolboxButton(QWidget* parent) : DrawnButton(parent) {}

void ovToolboxButton::redraw() {
    showFace(false);
}

QPixmap ovToolboxButton::face(bool pressed) const {
    if (ControlArt::isLeopard())
        return ControlArt::masked(pressed ? leopardtoolboxdown() : leopardtoolboxup(),
                                  leopardbuttonmask());
    return pressed ? toolboxdown() : toolboxup();
}

void ovToolboxButton::mousePressEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    showFace(true);
    Q_EMIT MouseDown();
    // A menu opened by the handler takes the release for itself; once it has closed with the
    // mouse already up, no release will come here, so the resting face returns now.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        redraw();
}

void ovToolboxButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!isClick(e))
        return e->ignore();
    redraw();
    if (strictlyInside(e->position().toPoint(), size()))
        Q_EMIT MouseUp();
}
