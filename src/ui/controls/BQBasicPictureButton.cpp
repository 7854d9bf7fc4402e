/*
 * The pressed picture wins over the enabled state, and a release emits MouseUp before the hit test
 * decides on Action.
 */
#include "BQBasicPictureButton.h"

BQBasicPictureButton::BQBasicPictureButton(QWidget* parent) : PressReportingButton(parent) {}

QPixmap BQBasicPictureButton::face(bool pressed) const {
    if (pressed)
        return downPic;
    return isEnabled() ? upPicEnabled : upPicDisabled;
}

void BQBasicPictureButton::releasedAt(const QPoint& p) {
    Q_EMIT MouseUp();
    if (strictlyInside(p, size()))
        Q_EMIT Action();
}
