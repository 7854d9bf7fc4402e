/*
 * Gives callers one set of calls for two sorts of window. Each accessor checks for null, then asks
 * whether the window is a bqSpiffyWindow: if so, that class's own methods answer, otherwise plain
 * QWidget geometry does. Showing splits the same way, and only the plain branch does the
 * restoring, raising, activating and list update here.
 */
#include "WindowFrame.h"
#include "bqSpiffyWindow.h"
#include "ovWindowList.h"
#include "platform/Exceptions.h"
#include <QGuiApplication>
#include <QWidget>

namespace WindowFrame {
namespace {

QWidget* checked(QWidget* w) {
    // A null window throws instead of yielding a default, unlike the RectControl functions.
    if (!w)
        throw platform::NilObjectException("no window");
    return w;
}

const QWidget* checked(const QWidget* w) {
    if (!w)
        throw platform::NilObjectException("no window");
    return w;
}

const bqSpiffyWindow* ours(const QWidget* w) {
    return dynamic_cast<const bqSpiffyWindow*>(w);
}
bqSpiffyWindow* ours(QWidget* w) {
    return dynamic_cast<bqSpiffyWindow*>(w);
}

} // namespace

int Left(const QWidget* w) {
    auto* s = ours(checked(w));
    // geometry() leaves out the window frame, whereas x() of a top-level widget includes it.
    return s ? s->Left() : w->geometry().x();
}

int Top(const QWidget* w) {
    auto* s = ours(checked(w));
    return s ? s->Top() : w->geometry().y();
}

int Width(const QWidget* w) {
    auto* s = ours(checked(w));
    return s ? s->Width() : w->width();
}

int Height(const QWidget* w) {
    auto* s = ours(checked(w));
    return s ? s->Height() : w->height();
}

void setLeft(QWidget* w, int left) {
    if (auto* s = ours(checked(w)))
        s->setLeft(left);
    else
        w->setGeometry(left, w->geometry().y(), w->width(), w->height());
}

void setTop(QWidget* w, int top) {
    if (auto* s = ours(checked(w)))
        s->setTop(top);
    else
        w->setGeometry(w->geometry().x(), top, w->width(), w->height());
}

void setWidth(QWidget* w, int width) {
    if (auto* s = ours(checked(w)))
        s->setWidth(width);
    else
        w->resize(width, w->height());
}

void setHeight(QWidget* w, int height) {
    if (auto* s = ours(checked(w)))
        s->setHeight(height);
    else
        w->resize(w->width(), height);
}

bool hasZoomBox(const QWidget* w) {
    if (auto* s = ours(checked(w)))
        return s->ZoomIcon();
    // Equal minimum and maximum sizes mean a fixed size, hence nothing to zoom.
    return w->minimumSize() != w->maximumSize();
}

void raiseWindow(QWidget* w) {
    // The offscreen platform has no stacking and says so on every call.
    static const bool canRestack = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (canRestack)
        checked(w)->raise();
}

void showWindow(QWidget* w) {
    if (auto* s = ours(checked(w))) {
        s->Show();
        return;
    }
    // show() alone would leave a minimised window minimised.
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    raiseWindow(w);
    w->activateWindow();
    ovWindowList::bringToFront(w);
}

} // namespace WindowFrame
