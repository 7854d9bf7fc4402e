#include "ControlArt.h"
#include "FrameworkServices.h"
#include "ovGlobalToolbox_windows.h"
#include <QHash>
#include <QPair>
#include <memory>

namespace ControlArt {

QPixmap masked(const QPixmap& pic, const QPixmap& mask) {
    if (pic.isNull() || mask.isNull())
        return pic;
    // Controls mask their faces at every drawing; the same pair of pictures gives the same
    // face, so it is made once. A pixmap's cacheKey changes with its contents.
    static QHash<QPair<qint64, qint64>, QPixmap> made;
    const QPair<qint64, qint64> key(pic.cacheKey(), mask.cacheKey());
    if (auto it = made.constFind(key); it != made.constEnd())
        return *it;
    // Masked on a copy: the control's face changes, the catalogue's picture does not.
    const auto face = std::make_shared<QImage>(pic.toImage());
    const auto shape = std::make_shared<QImage>(mask.toImage());
    const QPixmap result = QPixmap::fromImage(*ovGlobalToolbox::maskedPic(face, shape));
    // Only a few dozen pairs exist; pictures replaced by a reload must not pile up.
    if (made.size() >= 256)
        made.clear();
    made.insert(key, result);
    return result;
}

bool isLeopard() {
    return FrameworkServices::current().isLeopard();
}

} // namespace ControlArt
