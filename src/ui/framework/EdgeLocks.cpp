#include "EdgeLocks.h"
#include "RectControl.h"
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace EdgeLocks {
namespace {

constexpr const char* managerName = "ovEdgeLockManager";

struct Lock {
    QPointer<QWidget> control;
    int edges = 0;
    int right = 0;  // distance to the parent's right edge
    int bottom = 0; // distance to the parent's bottom edge
    int left = 0;
    int top = 0;
    QRect seen; // the geometry the distances were taken from, or last given by the manager
};

// Lives as a child of the container and follows its resizes and its locked children's moves.
class Manager : public QObject {
public:
    explicit Manager(QWidget* container)
        : QObject(container), m_container(container), m_laidOutFor(container->size()) {
        setObjectName(QLatin1String(managerName));
        container->installEventFilter(this);
    }

    void add(QWidget* control, int edges) {
        Lock& l = m_locks[control];
        l.control = control;
        l.edges = edges;
        record(l);
        control->removeEventFilter(this);
        control->installEventFilter(this);
    }

    int edgesOf(const QWidget* control) const {
        auto it = m_locks.constFind(const_cast<QWidget*>(control));
        return it == m_locks.constEnd() ? 0 : it->edges;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_container && event->type() == QEvent::Resize) {
            relayout();
        } else if (!m_applying && watched != m_container &&
                   (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            auto it = m_locks.find(static_cast<QWidget*>(watched));
            if (it != m_locks.end())
                record(*it);
        }
        return false;
    }

private:
    void record(Lock& l) { record(l, m_container->size()); }
    // The extents the window layer keeps: a hidden control may be less than nothing wide or
    // high, and its far edge keeps its distance from there.
    void record(Lock& l, const QSize& area) {
        const QRect g = RectControl::geometry(l.control);
        l.left = g.x();
        l.top = g.y();
        l.right = area.width() - (g.x() + g.width());
        l.bottom = area.height() - (g.y() + g.height());
        l.seen = g;
    }

    void relayout() {
        m_applying = true;
        const int w = m_container->width();
        const int h = m_container->height();
        for (auto it = m_locks.begin(); it != m_locks.end();) {
            if (!it->control) {
                it = m_locks.erase(it);
                continue;
            }
            // A hidden control gets its move and resize events only when shown: a change the
            // program made meanwhile shows as a geometry the manager has not seen, made for the
            // size of the last layout.
            QRect g = RectControl::geometry(it->control);
            if (g != it->seen)
                record(*it, m_laidOutFor);
            if ((it->edges & LockLeft) && (it->edges & LockRight))
                g.setWidth(w - it->left - it->right);
            else if (it->edges & LockRight)
                g.moveLeft(w - it->right - g.width());
            if ((it->edges & LockTop) && (it->edges & LockBottom))
                g.setHeight(h - it->top - it->bottom);
            else if (it->edges & LockBottom)
                g.moveTop(h - it->bottom - g.height());
            RectControl::setGeometry(it->control, g);
            it->seen = RectControl::geometry(it->control);
            ++it;
        }
        m_applying = false;
        m_laidOutFor = QSize(w, h);
    }

    QWidget* m_container;
    QHash<QWidget*, Lock> m_locks;
    bool m_applying = false;
    QSize m_laidOutFor; // the container's size at the last layout
};

Manager* managerOf(QWidget* container, bool create) {
    if (!container)
        return nullptr;
    auto* m =
        container->findChild<Manager*>(QLatin1String(managerName), Qt::FindDirectChildrenOnly);
    if (!m && create)
        m = new Manager(container);
    return m;
}

} // namespace

void lock(QWidget* control, int edges) {
    if (!control || !control->parentWidget())
        return;
    managerOf(control->parentWidget(), true)->add(control, edges);
}

int locks(const QWidget* control) {
    if (!control)
        return 0;
    Manager* m = managerOf(control->parentWidget(), false);
    return m ? m->edgesOf(control) : 0;
}

void placeWidget(QWidget* control, QWidget* parent, const QRect& bounds, int edges) {
    if (!control)
        return;
    if (parent && control->parentWidget() != parent)
        control->setParent(parent);
    control->setGeometry(bounds);
    lock(control, edges);
}

} // namespace EdgeLocks
