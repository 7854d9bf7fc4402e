#pragma once
// The root of the program's menus. Its children are the menu bar's menus; every window gets a
// QMenuBar of its own built from the same shared actions, and holds the shortcut actions of
// every item, so a shortcut works in any of our windows.
//
// Enabling pass: every item starts disabled (or enabled with AutoEnable), then each item's
// EnableMenu runs in menu order, then the enablers added with addEnabler, then the front
// window's MenuTarget::enableMenuItems; last, every AutoEnable item with a handler bound to its
// name (here or in the front window) is enabled again. The pass runs before a menu opens and
// before a shortcut's command, so a shortcut never depends on a menu having been opened.
//
// Choosing an item: the item's own Action; when that declines, the front window's
// MenuTarget::menuAction(name); when that declines too, the handler bound to the item's name.
//
// Alt with a menu's underlined letter opens that menu in any of our windows. The model opens it
// itself, once the key has been handled, rather than through the bar's own shortcut: opened from
// inside the key's dispatch, the menu's enabling pass could close it again at once.
#include "MenuItem.h"
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

class QMenuBar;
class QWidget;

class MenuModel : public MenuItem {
    Q_OBJECT
public:
    MenuModel();

    void runEnablingPass();
    // Carries out the item's command as described above; true when something handled it.
    bool performAction(MenuItem* item);

    // Application-level handler of the items of that name.
    void bindHandler(const QString& itemName, std::function<bool()> handler);
    void addEnabler(std::function<void()> enabler);

    // A menu bar for the window (owned by the window) and the shortcut actions added to it.
    QMenuBar* createMenuBar(QWidget* window);
    // Only the shortcut actions, for windows that show no bar of their own.
    void installShortcuts(QWidget* window);

    // The window whose MenuTarget takes part in passes and commands; by default the front of
    // the window list.
    std::function<QWidget*()> frontWindow;

    // Called by the items.
    void chooseFromMenu(MenuItem* item);
    void chooseByShortcut(MenuItem* item);
    void menuAboutToShow();
    void itemAttached(MenuItem* item);
    void itemDetached(MenuItem* item);

private:
    void resetAndRaise(MenuItem* item);
    bool enabledWithParents(const MenuItem* item) const;
    MenuTarget* target() const;

    void enableBound(MenuItem* item, const MenuTarget* t);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The menu of the bar in that window whose underlined letter is key, or null.
    QAction* mnemonicMenu(QWidget* window, int key, QMenuBar** bar) const;
    QHash<QString, std::function<bool()>> m_handlers;
    QList<std::function<void()>> m_enablers;
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QMenuBar>> m_bars;
};
