#include "ControlArt.h"
#include "Catalogue.h"
#include "FrameworkServices.h"
#include <QImage>

namespace ControlArt {

QPixmap masked(const QPixmap& pic, const QPixmap& mask) {
    if (pic.isNull() || mask.isNull())
        return pic;
    QImage out = pic.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage alpha = Catalogue::maskToAlpha(mask.toImage());
    const int w = qMin(out.width(), alpha.width());
    const int h = qMin(out.height(), alpha.height());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* a = alpha.constScanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), a[x]);
    }
    return QPixmap::fromImage(out);
}

bool isLeopard() {
    return FrameworkServices::current().isLeopard();
}

} // namespace ControlArt
