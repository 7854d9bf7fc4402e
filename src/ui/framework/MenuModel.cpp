/*
 * Runs one menu tree for all windows: it gives each window a bar showing the same actions, works
 * out which items are enabled and routes commands. Opening a menu or pressing a shortcut starts an
 * enabling pass over the whole tree. A chosen command is offered to the item, then the front
 * window, then the handler bound to its name, until one reports it handled. Alt with a letter is
 * caught by an event filter on the application and opens the matching menu. Bars and windows that
 * have become null are skipped in use and dropped from the lists when another is added.
 */
#include "MenuModel.h"
#include "FrameworkServices.h"
#include "ovWindowList.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

MenuModel::MenuModel() : MenuItem(QStringLiteral("MenuBar")) {
    frontWindow = [] { return ovWindowList::frontmost(); };
    // The filter is installed only if the application object exists by now, so the model must be
    // created after it for the Alt keys to work.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

QAction* MenuModel::mnemonicMenu(QWidget* window, int key, QMenuBar** bar) const {
    for (const auto& b : m_bars) {
        if (!b || b->window() != window || !b->isVisible())
            continue;
        // A top-level text of "&Window" yields Alt+W and so matches the W key. The bar is written
        // only together with a match.
        for (QAction* a : b->actions())
            if (a->isVisible() && a->isEnabled() && a->menu() &&
                QKeySequence::mnemonic(a->text()) == QKeySequence(Qt::ALT | Qt::Key(key))) {
                *bar = b;
                return a;
            }
    }
    return nullptr;
}

bool MenuModel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // While a popup is open, it gets the keys itself.
    if (!widget || QApplication::activePopupWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                           Qt::AltModifier | Qt::MetaModifier);
    // Only Alt alone with A to Z counts: Alt+Shift+W passes through. The mask above drops other
    // flags, such as the keypad one, before the comparison.
    if (mods != Qt::AltModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z)
        return false;
    QMenuBar* bar = nullptr;
    QAction* menu = mnemonicMenu(widget->window(), key->key(), &bar);
    if (!menu)
        return false;
    // Claimed at the override, so that neither a shortcut nor the window's own keys take it.
    key->accept();
    // The override only claims the key; the menu opens on the key press, so once per stroke, and
    // repeats are swallowed. The call is queued to run after this event has been dealt with, and
    // the QPointers cover a bar or action destroyed in between.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
        QMetaObject::invokeMethod(
            bar,
            [bar = QPointer<QMenuBar>(bar), menu = QPointer<QAction>(menu)] {
                if (bar && menu && bar->isVisible())
                    bar->setActiveAction(menu);
            },
            Qt::QueuedConnection);
    return true;
}

MenuTarget* MenuModel::target() const {
    // A front window that is not a MenuTarget counts as no target, so the pass and the command
    // skip the window step.
    return frontWindow ? dynamic_cast<MenuTarget*>(frontWindow()) : nullptr;
}

void MenuModel::resetAndRaise(MenuItem* item) {
    if (!item->isSeparator())
        item->setEnabled(item->AutoEnable());
    else
        item->setEnabled(false);
    // The hook runs after the reset, so its decision replaces the default, and before the children
    // are visited. Count() is read afresh on each round, so children that a hook adds to its own
    // item are covered in the same pass.
    item->EnableMenu();
    for (int i = 0; i < item->Count(); ++i)
        resetAndRaise(item->Item(i));
}

void MenuModel::runEnablingPass() {
    // Later steps override earlier ones: the items' own hooks, then the registered enablers, then
    // the front window.
    for (int i = 0; i < Count(); ++i)
        resetAndRaise(Item(i));
    for (const auto& enabler : m_enablers)
        enabler();
    MenuTarget* t = target();
    if (t)
        t->enableMenuItems();
    // Every AutoEnable item that has a handler at either level ends the pass enabled, whatever
    // the enabling steps did with it.
    enableBound(this, t);
}

void MenuModel::enableBound(MenuItem* item, const MenuTarget* t) {
    // An item without AutoEnable is left as the steps before set it, even if a handler is bound to
    // its name.
    if (item != this && !item->isSeparator() && item->AutoEnable() &&
        (m_handlers.contains(item->Name()) || (t && t->hasMenuHandler(item->Name()))))
        item->setEnabled(true);
    for (int i = 0; i < item->Count(); ++i)
        enableBound(item->Item(i), t);
}

bool MenuModel::performAction(MenuItem* item) {
    if (!item)
        return false;
    if (item->Action())
        return true;
    if (MenuTarget* t = target(); t && t->menuAction(item->Name()))
        return true;
    auto it = m_handlers.constFind(item->Name());
    // A name may be bound to an empty function, so the stored value is tested before it is called.
    // Returning false means that nobody handled the command.
    return it != m_handlers.constEnd() && *it && (*it)();
}

void MenuModel::bindHandler(const QString& itemName, std::function<bool()> handler) {
    // There is one handler per name; binding a name again replaces the earlier handler.
    m_handlers.insert(itemName, std::move(handler));
}

void MenuModel::addEnabler(std::function<void()> enabler) {
    m_enablers.append(std::move(enabler));
}

bool MenuModel::enabledWithParents(const MenuItem* item) const {
    // A disabled parent blocks the item too, just as its menu could not be opened by hand. The
    // walk stops at the model, whose own state does not count.
    for (const MenuItem* i = item; i && i != this; i = i->Parent())
        if (!i->Enabled())
            return false;
    return true;
}

void MenuModel::chooseFromMenu(MenuItem* item) {
    // No enabling pass is needed here, because opening the submenu has already run one.
    FrameworkServices::atEventBoundary("menu command", [&] { performAction(item); });
}

void MenuModel::chooseByShortcut(MenuItem* item) {
    FrameworkServices::atEventBoundary("menu shortcut", [&] {
        // The shortcut action stays enabled when its item is disabled, and no menu needs to have
        // been opened, so the item's state must be worked out now, before it is tested.
        runEnablingPass();
        if (enabledWithParents(item))
            performAction(item);
    });
}

void MenuModel::menuAboutToShow() {
    FrameworkServices::atEventBoundary("menu enabling", [&] { runEnablingPass(); });
}

static void forEachItem(MenuItem* item, const std::function<void(MenuItem*)>& f) {
    f(item);
    for (int i = 0; i < item->Count(); ++i)
        forEachItem(item->Item(i), f);
}

void MenuModel::itemAttached(MenuItem* item) {
    // The item is already in the list, so the sibling after it marks the place in each bar; with
    // none, nullptr appends it. Only direct children enter the bars, but the shortcuts of the
    // whole subtree are registered, since an item may arrive with children.
    if (item->Parent() == this)
        for (const auto& bar : m_bars)
            if (bar)
                bar->insertAction(Item(IndexOf(item) + 1) ? Item(IndexOf(item) + 1)->action()
                                                          : nullptr,
                                  item->action());
    forEachItem(item, [this](MenuItem* i) {
        for (const auto& w : m_windows)
            if (w)
                w->addAction(i->shortcutAction());
    });
}

void MenuModel::itemDetached(MenuItem* item) {
    if (item->Parent() == this)
        for (const auto& bar : m_bars)
            if (bar)
                bar->removeAction(item->action());
    forEachItem(item, [this](MenuItem* i) {
        for (const auto& w : m_windows)
            if (w)
                w->removeAction(i->shortcutAction());
    });
}

void MenuModel::installShortcuts(QWidget* window) {
    // A window already registered is skipped, so calling this again for it is harmless.
    if (!window || m_windows.contains(window))
        return;
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    // This covers the items present now; itemAttached adds the shortcuts of later ones to each
    // registered window.
    for (int i = 0; i < Count(); ++i)
        forEachItem(Item(i), [window](MenuItem* it) { window->addAction(it->shortcutAction()); });
}

QMenuBar* MenuModel::createMenuBar(QWidget* window) {
    // Every window draws its own bar. Said before the bar is made, Qt does not first look for
    // a desktop-wide menu service on the session bus, a call each window would wait for.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    // Only the top level is added, because each action brings its submenu with it. All bars share
    // these actions, so a state change shows in each of them.
    for (int i = 0; i < Count(); ++i)
        bar->addAction(Item(i)->action());
    m_bars.removeAll(nullptr);
    m_bars.append(bar);
    installShortcuts(window);
    return bar;
}
