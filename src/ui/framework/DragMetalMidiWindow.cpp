#include "DragMetalMidiWindow.h"
#include "FrameworkServices.h"
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

DragMetalMidiWindow::DragMetalMidiWindow(int contentWidth, int contentHeight, Qt::WindowFlags flags)
    : bqMidiWindow(contentWidth, contentHeight, flags) {
    content()->installEventFilter(this);
}

bool DragMetalMidiWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != content())
        return bqMidiWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Presses that a control ignored travel up to the content; they do not move the window.
        if (e->button() != Qt::LeftButton || content()->childAt(e->position().toPoint()))
            return false;
        FirstX = e->position().toPoint().x();
        FirstY = e->position().toPoint().y();
        if (!FrameworkServices::current().windowsCanBePlaced()) {
            // The compositor moves the window itself.
            if (windowHandle())
                windowHandle()->startSystemMove();
            return true;
        }
        m_dragging = true;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        // From the global point, so a move the window system has not yet reported is no matter.
        const QPoint global = e->globalPosition().toPoint();
        setLeft(global.x() - FirstX);
        int top = global.y() - FirstY;
        QScreen* main = QGuiApplication::primaryScreen();
        const int limit = (main ? main->availableGeometry().top() : 0) + 22;
        if (top < limit)
            top = limit;
        setTop(top);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}
