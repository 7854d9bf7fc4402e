#include "ControlArt.h"
#include "FrameworkServices.h"
#include "ovGlobalToolbox_windows.h"
#include <memory>

namespace ControlArt {

QPixmap masked(const QPixmap& pic, const QPixmap& mask) {
    if (pic.isNull() || mask.isNull())
        return pic;
    // Masked on a copy: the control's face changes, the catalogue's picture does not.
    const auto face = std::make_shared<QImage>(pic.toImage());
    const auto shape = std::make_shared<QImage>(mask.toImage());
    return QPixmap::fromImage(*ovGlobalToolbox::maskedPic(face, shape));
}

bool isLeopard() {
    return FrameworkServices::current().isLeopard();
}

} // namespace ControlArt
