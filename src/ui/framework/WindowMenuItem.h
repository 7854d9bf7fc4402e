#pragma once
// The Window menu: Zoom Window, Minimize Window (Ctrl+M), Bring All To Front, two separators,
// then one item for every listed window in the order the windows were added. All its children
// are notifying items; every listed window registers its own Zoom, Minimize and list handlers.
#include "NotifyingMenuItem.h"
#include <QHash>
#include <utility>
#include <vector>

class WindowMenuItem : public MenuItem {
    Q_OBJECT
public:
    WindowMenuItem();

    NotifyingMenuItem* WindowZoomWindow() const;
    NotifyingMenuItem* WindowMinimizeWindow() const;
    NotifyingMenuItem* WindowBringAllToFront() const;

    // Lists the window (once); removing unlists it and drops its handlers.
    void AddWindowToMenu(QWidget* w);
    void RemoveWindowFromMenu(QWidget* w);
    bool isListed(const QWidget* w) const;

    // The name of a window's own item: "Window" and a number unique among open windows.
    static QString itemNameFor(const QWidget* w);

private:
    NotifyingMenuItem* fixedChild(const char* name, const char* place) const;

    using HandlerList = std::vector<std::pair<NotifyingMenuItem*, std::shared_ptr<MenuHandler>>>;
    QHash<const QWidget*, HandlerList> WindowHandlerMap;
    // A window destroyed while listed leaves the menu by itself.
    QHash<const QWidget*, QMetaObject::Connection> m_watch;
};
