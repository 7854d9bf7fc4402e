#pragma once
// A menu item that neither enables itself nor carries out its command: at each enabling pass
// it forgets its active handler and lets every registered handler claim it in turn (the last
// claim wins); choosing it hands the command to that handler.
#include "MenuHandler.h"
#include "MenuItem.h"
#include <memory>
#include <vector>

class NotifyingMenuItem : public MenuItem {
    Q_OBJECT
public:
    explicit NotifyingMenuItem(const QString& name = {}, const QString& text = {},
                               const QKeySequence& shortcut = {});

    std::shared_ptr<MenuHandler> activeHandler() const;
    void setActiveHandler(std::shared_ptr<MenuHandler> handler);

    // A handler is held at most once; adding it again or removing an absent one does nothing.
    void AddHandler(const std::shared_ptr<MenuHandler>& handler);
    void RemoveHandler(const std::shared_ptr<MenuHandler>& handler);
    // Position of that very handler object, or -1.
    using MenuItem::IndexOf;
    int IndexOf(const MenuHandler* handler) const;
    int handlerCount() const { return static_cast<int>(Handlers.size()); }
    std::shared_ptr<MenuHandler> handler(int index) const;

    void EnableMenu() override;
    bool Action() override;

private:
    std::shared_ptr<MenuHandler> pActiveHandler;
    std::vector<std::shared_ptr<MenuHandler>> Handlers;
};
