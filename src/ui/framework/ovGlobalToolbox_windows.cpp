/*
 * Changes windows and pictures in place. smoothResize works out the final frame from the anchor
 * table, then either applies it at once or animates the geometry towards it and applies it when
 * the animation finishes. At most one such animation runs per window, found again by its object
 * name, and all of them take their length from resizeDuration. maskedPic rewrites the alpha of the
 * picture it is given, and centerWindow computes a place from the main screen's size.
 */
#include "ovGlobalToolbox_windows.h"
#include "WindowFrame.h"
#include "bqSpiffyWindow.h"
#include "ovWindowList.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRgba64>
#include <QScreen>
#include <QWidget>

namespace ovGlobalToolbox {
namespace {

int resizeDuration = 200;

QWidget* need(QWidget* w) {
    if (!w)
        throw platform::NilObjectException("no window");
    return w;
}

QSize mainScreenSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    // With no screen the fallback size still lets centerWindow compute a position.
    return s ? s->geometry().size() : QSize(1024, 768);
}

int shifted(int value, int delta, double factor) {
    return platform::toInt32(value + delta * factor);
}

// The anchor table: how far the frame's top, left, bottom and right edges move (in units of
// the growth dH or dW), and with them the position T, L.
struct AnchorMove {
    double top, left, bottom, right;
};

// In each numbered case bottom minus top and right minus left are 1, so the frame grows by exactly
// dH and dW. Anchor 3 with dW 100 and dH 40 moves the left edge by -100 and the top by -40, while
// right and bottom stay.
AnchorMove anchorMove(int anchor) {
    switch (anchor) {
    case 0:
        return {0, 0, 1, 1};
    case 1:
        return {0, -1, 1, 0};
    case 2:
        return {-1, 0, 0, 1};
    case 3:
        return {-1, -1, 0, 0};
    case 4:
        return {0, -0.5, 1, 0.5};
    case 5:
        return {-0.5, 0, 0.5, 1};
    case 6:
        return {-1, -0.5, 0, 0.5};
    case 7:
        return {-0.5, -1, 0.5, 0};
    default:
        // No edge moves, so from equals to in smoothResize and the new size is applied without
        // animation.
        return {0, 0, 0, 0};
    }
}

} // namespace

void setOpacity(QWidget* w, int percent) {
    need(w)->setWindowOpacity(percent * 0.01);
}

void setSmoothResizeDuration(int ms) {
    // Negative values become 0, which makes smoothResize apply the frame at once. A running
    // animation keeps the duration it started with.
    resizeDuration = std::max(0, ms);
}

void smoothResize(QWidget* w, int newWidth, int newHeight, int anchor) {
    need(w);
    const int dW = newWidth - WindowFrame::Width(w);
    const int dH = newHeight - WindowFrame::Height(w);
    const AnchorMove m = anchorMove(anchor);
    const int T = shifted(WindowFrame::Top(w), dH, m.top);
    const int L = shifted(WindowFrame::Left(w), dW, m.left);

    const QPointer<QWidget> target(w);
    // Runs either directly or when the animation ends, hence the guarded pointer. The final frame
    // is cleared before the setters so that the move and resize events they cause read the live
    // geometry.
    auto finish = [target, T, L, newWidth, newHeight] {
        if (!target)
            return;
        if (auto* ours = qobject_cast<bqSpiffyWindow*>(target.data()))
            ours->clearFinalFrame();
        WindowFrame::setTop(target, T);
        WindowFrame::setLeft(target, L);
        WindowFrame::setWidth(target, newWidth);
        WindowFrame::setHeight(target, newHeight);
        target->update();
    };

    // A resize still running ends at its own final frame before this one starts.
    if (auto* running = w->findChild<QPropertyAnimation*>(QStringLiteral("smoothResize"))) {
        // Jumping to the end emits finished, which runs the earlier call's finish.
        running->setCurrentTime(running->duration());
        running->stop();
        // DeleteWhenStopped only schedules the deletion; deleting here keeps findChild from
        // meeting the old animation again.
        delete running;
    }
    // Read only after the earlier animation has applied its frame, otherwise this one would start
    // from a half-way geometry.
    const QRect from = w->geometry();
    const QRect to(
        QPoint(shifted(from.left(), dW, m.left), shifted(from.top(), dH, m.top)),
        QPoint(shifted(from.right(), dW, m.right), shifted(from.bottom(), dH, m.bottom)));
    if (resizeDuration == 0 || !w->isVisible() || from == to) {
        finish();
        return;
    }
    // From here on the window reports the frame it ends at, as callers read it at once; only
    // the drawing lags behind.
    if (auto* ours = qobject_cast<bqSpiffyWindow*>(w))
        ours->setFinalFrame(QRect(L, T, newWidth, newHeight));
    auto* animation = new QPropertyAnimation(w, "geometry", w);
    animation->setObjectName(QStringLiteral("smoothResize"));
    animation->setDuration(resizeDuration);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QPropertyAnimation::finished, w, finish);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool isNamedWinOpen(const QString& title) {
    bool result = false;
    for (QWidget* w : ovWindowList::windows())
        if (w->windowTitle().compare(title, Qt::CaseInsensitive) == 0)
            result = true;
    return result;
}

Catalogue::Picture maskedPic(const Catalogue::Picture& pic, const Catalogue::Picture& mask) {
    if (!pic || !mask)
        throw platform::NilObjectException("no picture");
    // Assigning through the pointer replaces the shared image itself, so other holders see the
    // converted picture too.
    if (!pic->hasAlphaChannel())
        *pic = pic->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage alpha = Catalogue::maskToAlpha(*mask);
    // Only the overlap is masked; pixels beyond the mask's size keep their alpha.
    const int w = std::min(pic->width(), alpha.width());
    const int h = std::min(pic->height(), alpha.height());
    const bool premultiplied = pic->format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < h; ++y) {
        const uchar* a = alpha.constScanLine(y);
        if (!premultiplied) {
            for (int x = 0; x < w; ++x) {
                QColor c = pic->pixelColor(x, y);
                c.setAlpha(a[x]);
                pic->setPixelColor(x, y, c);
            }
            continue;
        }
        // The pictures' own format, pixel by pixel in the line: the colour taken back to full
        // strength and given the mask's alpha, at the precision QColor works at.
        auto* line = reinterpret_cast<QRgb*>(pic->scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The mask replaces the pixel's alpha rather than multiplying it, so a pixel can be
            // skipped only when both are 255.
            if (a[x] == 255 && qAlpha(line[x]) == 255)
                continue;
            QRgba64 c = QRgba64::fromArgb32(line[x]).unpremultiplied();
            // Times 257 spreads 8 bits over 16: 255 becomes 65535 and 128 becomes 32896. Opaque
            // white under mask value 128 ends as 128 in all four channels.
            c.setAlpha(quint16(a[x] * 257));
            line[x] = c.premultiplied().toArgb32();
        }
    }
    return pic;
}

void centerWindow(QWidget* w) {
    need(w);
    const QSize s = mainScreenSize();
    // A window 400 wide on a screen 1024 wide gets left 512 - 200 = 312.
    WindowFrame::setLeft(w, platform::toInt32(s.width() / 2.0 - WindowFrame::Width(w) / 2.0));
    WindowFrame::setTop(w, platform::toInt32(s.height() / 2.0 - WindowFrame::Height(w) / 2.0));
}

} // namespace ovGlobalToolbox
