#include "ovToolboxButton.h"
#include "ControlArt.h"
#include "ControlPictures.h"
#include <QGuiApplication>
#include <QMouseEvent>

using namespace ControlPictures;

ovToolboxButton::ovToolboxButton(QWidget* parent) : PressReportingButton(parent) {}

QPixmap ovToolboxButton::face(bool pressed) const {
    if (ControlArt::isLeopard())
        return ControlArt::masked(pressed ? leopardtoolboxdown() : leopardtoolboxup(),
                                  leopardbuttonmask());
    return pressed ? toolboxdown() : toolboxup();
}

void ovToolboxButton::mousePressEvent(QMouseEvent* e) {
    PressReportingButton::mousePressEvent(e);
    // A menu opened by the MouseDown handler takes the release for itself; once it has closed
    // with the mouse already up no release comes here, so the resting face returns now.
    if (e->isAccepted() && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        redraw();
}
