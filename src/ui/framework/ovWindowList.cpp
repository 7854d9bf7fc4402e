/*
 * Keeps guarded pointers to windows in one list, the frontmost at index 0. An event filter shared
 * by the tracked windows moves a window to the front on show or activation and takes it out on
 * hiding; the queries drop entries of destroyed windows before reading.
 */
#include "ovWindowList.h"
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ovWindowList {
namespace {

QList<QPointer<QWidget>>& order() {
    static QList<QPointer<QWidget>> list;
    return list;
}

void purge() {
    order().removeAll(nullptr);
}

void takeOut(QWidget* w) {
    // When the destroyed signal arrives the guarded pointer already reads null, so the purge is
    // what removes the entry.
    order().removeAll(w);
    purge();
}

class Follower : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowActivate:
            bringToFront(w);
            break;
        case QEvent::Hide:
            // Minimising sends a Hide too, but isVisible stays true, so the window keeps its
            // place.
            if (!w->isVisible())
                takeOut(w);
            break;
        default:
            break;
        }
        return false;
    }
};

Follower& follower() {
    static Follower* f = new Follower();
    return *f;
}

} // namespace

void track(QWidget* window) {
    if (!window)
        return;
    window->removeEventFilter(&follower());
    window->installEventFilter(&follower());
    QObject::connect(window, &QObject::destroyed, [window] { takeOut(window); });
    // A window already on screen had its Show event before the filter was installed.
    if (window->isVisible())
        bringToFront(window);
}

QList<QWidget*> windows() {
    purge();
    QList<QWidget*> result;
    for (const auto& w : order())
        result.append(w.data());
    return result;
}

int count() {
    return static_cast<int>(windows().size());
}

QWidget* frontmost() {
    purge();
    return order().isEmpty() ? nullptr : order().first().data();
}

QWidget* frontmostNonFloating() {
    for (QWidget* w : windows())
        if (w->windowType() != Qt::Tool)
            return w;
    return nullptr;
}

void bringToFront(QWidget* window) {
    if (!window || !window->isVisible())
        return;
    // Removing first keeps one entry per window: with A, B, C listed, C gives C, A, B.
    order().removeAll(window);
    purge();
    order().prepend(window);
}

} // namespace ovWindowList
