/*
 * Keeps a list of shared handlers and, apart from it, the one handler that is active. An enabling
 * pass clears the active handler and offers the item to the listed ones, which claim it through
 * setActiveHandler; choosing the item then goes to whichever claimed last. Each body runs inside
 * guarded under its own name, with Require and Ensure stating its conditions.
 */
#include "NotifyingMenuItem.h"
#include "DBCModule.h"

using DBCModule::guarded;

NotifyingMenuItem::NotifyingMenuItem(const QString& name, const QString& text,
                                     const QKeySequence& shortcut)
    : MenuItem(name, text, shortcut, false) {}

std::shared_ptr<MenuHandler> NotifyingMenuItem::activeHandler() const {
    return guarded("NotifyingMenuItem.GetActiveHandler", [&] { return pActiveHandler; });
}

void NotifyingMenuItem::setActiveHandler(std::shared_ptr<MenuHandler> handler) {
    guarded("NotifyingMenuItem.SetActiveHandler", [&] {
        pActiveHandler = std::move(handler);
        DBCModule::Ensure(activeHandler() == pActiveHandler);
    });
}

void NotifyingMenuItem::AddHandler(const std::shared_ptr<MenuHandler>& handler) {
    guarded("NotifyingMenuItem.AddHandler", [&] {
        DBCModule::Require(handler != nullptr);
        if (IndexOf(handler.get()) == -1)
            Handlers.push_back(handler);
        DBCModule::Ensure(IndexOf(handler.get()) > -1);
    });
}

void NotifyingMenuItem::RemoveHandler(const std::shared_ptr<MenuHandler>& handler) {
    guarded("NotifyingMenuItem.RemoveHandler", [&] {
        // Only the list changes here: a handler that is active when removed stays active until the
        // next pass or setActiveHandler call.
        DBCModule::Require(handler != nullptr);
        const int i = IndexOf(handler.get());
        if (i > -1)
            Handlers.erase(Handlers.begin() + i);
        DBCModule::Ensure(IndexOf(handler.get()) == -1);
    });
}

int NotifyingMenuItem::IndexOf(const MenuHandler* handler) const {
    return guarded("NotifyingMenuItem.IndexOf", [&] {
        for (size_t i = 0; i < Handlers.size(); ++i)
            if (Handlers[i].get() == handler)
                return static_cast<int>(i);
        return -1;
    });
}

std::shared_ptr<MenuHandler> NotifyingMenuItem::handler(int index) const {
    if (index < 0 || index >= handlerCount())
        return nullptr;
    return Handlers[static_cast<size_t>(index)];
}

void NotifyingMenuItem::EnableMenu() {
    guarded("NotifyingMenuItem.EnableMenu", [&] {
        // Cleared first, so a pass in which nobody claims the item leaves it without a handler
        // rather than with the previous one.
        setActiveHandler(nullptr);
        // A handler may add or remove handlers while claiming; walk a copy taken once.
        const auto handlers = Handlers;
        for (const auto& h : handlers)
            h->MenuEnable(this);
    });
}

bool NotifyingMenuItem::Action() {
    return guarded("NotifyingMenuItem.Action", [&] {
        // The local shared pointer keeps the handler alive while it runs, even if the command
        // replaces or removes it. Without a handler the result is false, which lets the model try
        // the front window next.
        std::shared_ptr<MenuHandler> h = activeHandler();
        return h ? h->PerformAction(this) : false;
    });
}
