/*
 * Combines icon and mask anew on each paint and scales the result, smoothly filtered, to the
 * canvas's current size.
 */
#include "AppIconCanvas.h"
#include "ovGlobalToolbox_windows.h"
#include <QPainter>

void AppIconCanvas::paintEvent(QPaintEvent*) {
    const Catalogue::Picture pic =
        ovGlobalToolbox::maskedPic(Catalogue::theicon(), Catalogue::iconmask());
    QPainter g(this);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(QRect(0, 0, width(), height()), *pic, QRect(0, 0, 128, 128));
}
