/*
 * Builds the Window menu's fixed entries, then adds and removes one entry per listed window.
 * AddWindowToMenu records each item and handler pair it registers in WindowHandlerMap, and
 * RemoveWindowFromMenu walks that record to undo those registrations. The window's address ties it
 * together: it keys both maps and, through itemNameFor, names the entry. The connection kept in
 * m_watch takes the same removal path when a listed window is destroyed.
 */
#include "WindowMenuItem.h"
#include "DBCModule.h"

using DBCModule::guarded;

WindowMenuItem::WindowMenuItem() : MenuItem(QString(), QString(), QKeySequence(), true) {
    guarded("WindowMenuItem.Constructor", [&] {
        Append(new NotifyingMenuItem(QStringLiteral("WindowZoomWindow"),
                                     QStringLiteral("Zoom Window")));
        Append(new NotifyingMenuItem(QStringLiteral("WindowMinimizeWindow"),
                                     QStringLiteral("Minimize Window"),
                                     QKeySequence(Qt::CTRL | Qt::Key_M)));
        Append(new NotifyingMenuItem(QStringLiteral("WindowSeparator1"), QStringLiteral("-")));
        auto* bringAll = new NotifyingMenuItem(QStringLiteral("WindowBringAllToFront"),
                                               QStringLiteral("Bring All To Front"));
        Append(bringAll);
        bringAll->AddHandler(std::make_shared<BringAllToFrontMenuHandler>());
        Append(new NotifyingMenuItem(QStringLiteral("WindowSeparator3"), QStringLiteral("-")));
    });
}

// The name must match one given in the constructor; a missing child, or one of another type, fails
// the Ensure instead of reaching the caller as null.
NotifyingMenuItem* WindowMenuItem::fixedChild(const char* name, const char* place) const {
    return guarded(place, [&] {
        auto* item = dynamic_cast<NotifyingMenuItem*>(Child(QString::fromLatin1(name)));
        DBCModule::Ensure(item != nullptr);
        return item;
    });
}

NotifyingMenuItem* WindowMenuItem::WindowZoomWindow() const {
    return fixedChild("WindowZoomWindow", "WindowMenuitem.ZoomWindow");
}

NotifyingMenuItem* WindowMenuItem::WindowMinimizeWindow() const {
    return fixedChild("WindowMinimizeWindow", "WindowMenuItem.MinimizeWindow");
}

NotifyingMenuItem* WindowMenuItem::WindowBringAllToFront() const {
    return fixedChild("WindowBringAllToFront", "WindowMenuItem.WindowBringAllToFront");
}

QString WindowMenuItem::itemNameFor(const QWidget* w) {
    // The address in decimal: a window at 0x1000 gets the name Window4096.
    return QStringLiteral("Window") + QString::number(reinterpret_cast<quintptr>(w));
}

bool WindowMenuItem::isListed(const QWidget* w) const {
    return WindowHandlerMap.contains(w);
}

void WindowMenuItem::AddWindowToMenu(QWidget* w) {
    guarded("WindowMenuItem.AddWindowToMenu", [&] {
        DBCModule::Require(w != nullptr);
        // A repeated call would otherwise register a second set of handlers and append a second
        // entry.
        if (WindowHandlerMap.contains(w))
            return;
        HandlerList& d = WindowHandlerMap[w];
        auto zoom = std::make_shared<ZoomWindowMenuHandler>(w);
        WindowZoomWindow()->AddHandler(zoom);
        d.emplace_back(WindowZoomWindow(), zoom);
        auto minimize = std::make_shared<MinimizeWindowMenuHandler>(w);
        WindowMinimizeWindow()->AddHandler(minimize);
        d.emplace_back(WindowMinimizeWindow(), minimize);
        auto* item = new NotifyingMenuItem(itemNameFor(w), windowMenuText(w->windowTitle()));
        Append(item);
        auto list = std::make_shared<WindowListMenuHandler>(w);
        item->AddHandler(list);
        d.emplace_back(item, list);
        // The removal uses w only as a key and for the name, because the window's derived parts
        // are already gone when destroyed is emitted.
        m_watch.insert(
            w, connect(w, &QObject::destroyed, this, [this, w] { RemoveWindowFromMenu(w); }));
    });
}

void WindowMenuItem::RemoveWindowFromMenu(QWidget* w) {
    guarded("WindowMenuItem.RemoveWindowFromMenu", [&] {
        DBCModule::Require(w != nullptr);
        auto it = WindowHandlerMap.find(w);
        if (it == WindowHandlerMap.end())
            return;
        // Moved out first, as erase destroys the map's copy; from then on a nested call for the
        // same window returns early.
        HandlerList d = std::move(*it);
        WindowHandlerMap.erase(it);
        // Left connected, this would stay alive beside the new connection if the window were
        // listed again.
        disconnect(m_watch.take(w));
        for (auto& [item, handler] : d)
            item->RemoveHandler(handler);
        Remove(Child(itemNameFor(w)));
    });
}
