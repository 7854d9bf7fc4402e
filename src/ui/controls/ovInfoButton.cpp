/*
 * Chooses the info button's picture from the lit state, the pressed state and the artwork in use,
 * and redraws when the owner sets the lit state.
 */
#include "ovInfoButton.h"
#include "ControlAccessibility.h"
#include "ControlArt.h"
#include "ControlPictures.h"

using namespace ControlPictures;

ovInfoButton::ovInfoButton(QWidget* parent) : PressReportingButton(parent) {}

void ovInfoButton::setLit(bool b) {
    // Compared before the store: setting true twice redraws twice but notifies once.
    const bool changed = isLit != b;
    isLit = b;
    redraw();
    if (changed)
        ControlAccessibility::notifyChecked(this);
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
