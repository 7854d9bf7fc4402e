/*
 * Holds the tree of menu entries and copies each entry's state into two QActions, one that menus
 * display and one that only carries the shortcut. Setters store the value first and then push it
 * to the actions, so the item's own fields decide what is shown. Triggering either action climbs
 * to the root of the tree and, if that is a MenuModel, hands it the item; outside a model nothing
 * happens. Attaching and removing keep the child list, the Qt parent, the submenu and the model's
 * windows in step.
 */
#include "MenuItem.h"
#include "MenuModel.h"
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

MenuItem::MenuItem(const QString& name, const QString& text, const QKeySequence& shortcut,
                   bool autoEnable)
    : m_text(text), m_shortcut(shortcut), m_autoEnable(autoEnable) {
    setObjectName(name);
    m_action = new QAction(this);
    m_shortcutAction = new QAction(this);
    m_shortcutAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_action, &QAction::triggered, this, [this] {
        if (MenuModel* m = model())
            m->chooseFromMenu(this);
        refreshAction(); // Qt toggles a checkable action by itself; the item's state rules
    });
    connect(m_shortcutAction, &QAction::triggered, this, [this] {
        if (MenuModel* m = model())
            m->chooseByShortcut(this);
    });
    refreshAction();
}

MenuItem::~MenuItem() {
    // The submenu is created without a parent, so the item must delete it. The two actions and the
    // child items are Qt children and go with the QObject base.
    delete m_menu;
}

void MenuItem::setText(const QString& text) {
    m_text = text;
    refreshAction();
}

void MenuItem::setKeyShortcut(const QKeySequence& shortcut) {
    m_shortcut = shortcut;
    refreshAction();
}

void MenuItem::setEnabled(bool on) {
    m_enabled = on;
    m_action->setEnabled(on);
}

void MenuItem::setChecked(bool on) {
    m_checked = on;
    refreshAction();
}

void MenuItem::refreshAction() {
    m_action->setSeparator(isSeparator());
    // The shortcut is shown after a tab, which the menus draw as the shortcut column; the
    // display action itself carries none, so a shortcut never depends on its enabled state.
    // A separator keeps its "-" for the code that walks the menu, but shows no text.
    QString caption = isSeparator() ? QString() : m_text;
    if (!m_shortcut.isEmpty() && !isSeparator())
        caption += QLatin1Char('\t') + m_shortcut.toString(QKeySequence::NativeText);
    m_action->setText(caption);
    if (m_menu)
        m_menu->setTitle(m_text);
    // A QAction shows a check mark only while it is checkable. An item that was never checked
    // stays uncheckable; once checked, it keeps the property and loses only the mark.
    if (m_checked)
        m_action->setCheckable(true);
    m_action->setChecked(m_checked);
    m_action->setEnabled(m_enabled);
    m_shortcutAction->setShortcut(m_shortcut);
}

MenuItem* MenuItem::Item(int index) const {
    // Callers rely on nullptr for an index outside the list: Remove ignores it, and the model
    // takes it to mean that no sibling follows.
    if (index < 0 || index >= Count())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int MenuItem::IndexOf(const MenuItem* child) const {
    for (int i = 0; i < Count(); ++i)
        if (m_children[static_cast<size_t>(i)] == child)
            return i;
    return -1;
}

MenuItem* MenuItem::Child(const QString& name) const {
    for (MenuItem* c : m_children)
        if (c->Name() == name)
            return c;
    return nullptr;
}

MenuItem* MenuItem::Find(const QString& name) const {
    // The search goes depth first, so with duplicate names a match deep inside an earlier child
    // wins over a later sibling.
    for (MenuItem* c : m_children) {
        if (c->Name() == name)
            return c;
        if (MenuItem* found = c->Find(name))
            return found;
    }
    return nullptr;
}

// Runs when the first child arrives, so an item without children keeps a plain action that
// triggers a command. Showing the submenu starts an enabling pass, which brings its items up to
// date before they are seen.
void MenuItem::ensureMenu() {
    if (m_menu)
        return;
    m_menu = new QMenu(m_text);
    m_action->setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        if (MenuModel* m = model())
            m->menuAboutToShow();
    });
}

void MenuItem::attachChild(int index, MenuItem* child) {
    if (!child || child == this)
        return;
    if (child->m_parent)
        child->m_parent->m_children.erase(child->m_parent->m_children.begin() +
                                          child->m_parent->IndexOf(child));
    // The index is clamped after the child has left its old parent, because a move within the same
    // parent shortens the list. Appending A to A, B, C asks for index 3, which becomes 2 and gives
    // B, C, A.
    index = std::clamp(index, 0, Count());
    child->m_parent = this;
    child->setParent(this);
    m_children.insert(m_children.begin() + index, child);
    // The model itself has no submenu; its direct children go into the windows' menu bars through
    // itemAttached below.
    if (!dynamic_cast<MenuModel*>(this)) {
        ensureMenu();
        QAction* before = index + 1 < Count() ? Item(index + 1)->action() : nullptr;
        m_menu->insertAction(before, child->action());
    }
    // This comes last because the model reads the child's parent and its place in the list.
    if (MenuModel* m = model())
        m->itemAttached(child);
}

void MenuItem::Append(MenuItem* child) {
    attachChild(Count(), child);
}

void MenuItem::Insert(int index, MenuItem* child) {
    attachChild(index, child);
}

void MenuItem::Remove(int index) {
    MenuItem* child = Item(index);
    if (!child)
        return;
    MenuModel* m = model();
    m_children.erase(m_children.begin() + index);
    if (m_menu)
        m_menu->removeAction(child->action());
    // The child's parent is still set here, since the model uses it to tell whether the item sits
    // directly in the menu bars.
    if (m)
        m->itemDetached(child);
    child->m_parent = nullptr;
    child->setParent(nullptr);
    child->deleteLater();
}

void MenuItem::Remove(MenuItem* child) {
    // For nullptr or an item that is not a child, IndexOf gives -1 and the call does nothing.
    Remove(IndexOf(child));
}

MenuModel* MenuItem::model() const {
    // The root is looked up on each call and not stored, so moving a whole subtree leaves nothing
    // to update.
    const MenuItem* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return dynamic_cast<MenuModel*>(const_cast<MenuItem*>(top));
}

void MenuItem::EnableMenu() {
    if (onEnableMenu)
        onEnableMenu();
}

bool MenuItem::Action() {
    // Without a hook the item reports the command as unhandled, which lets the model offer it to
    // the front window and the bound handlers.
    return onAction ? onAction() : false;
}
