#pragma once
// One named entry of the program's menu model: caption, shortcut, enabled and checked state and
// its children. Every window's menu bar shows the same item through one shared QAction, so the
// state set here shows in all of them at once.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class MenuModel;

class MenuItem : public QObject {
    Q_OBJECT
public:
    explicit MenuItem(const QString& name = {}, const QString& text = {},
                      const QKeySequence& shortcut = {}, bool autoEnable = true);
    ~MenuItem() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }

    // The caption; "&" marks the mnemonic and the text "-" makes a separator.
    QString Text() const { return m_text; }
    void setText(const QString& text);
    bool isSeparator() const { return m_text == QLatin1String("-"); }

    QKeySequence KeyShortcut() const { return m_shortcut; }
    void setKeyShortcut(const QKeySequence& shortcut);

    // An item with AutoEnable starts every enabling pass enabled, any other starts it disabled.
    bool AutoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool on) { m_autoEnable = on; }

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    bool Checked() const { return m_checked; }
    void setChecked(bool on);

    MenuItem* Parent() const { return m_parent; }
    int Count() const { return static_cast<int>(m_children.size()); }
    MenuItem* Item(int index) const;
    int IndexOf(const MenuItem* child) const;
    // The direct child of that name, or nullptr.
    MenuItem* Child(const QString& name) const;
    // The first item of that name anywhere below this one, or nullptr.
    MenuItem* Find(const QString& name) const;

    // Takes ownership of the child.
    void Append(MenuItem* child);
    void Insert(int index, MenuItem* child);
    // Removes and destroys the child (later, so that a child may remove itself from its own
    // command).
    void Remove(int index);
    void Remove(MenuItem* child);

    // The model this item belongs to, or nullptr while it hangs in no menu bar.
    MenuModel* model() const;

    // Optional per-item hooks, for items that need no class of their own.
    std::function<void()> onEnableMenu;
    std::function<bool()> onAction;

    // The action every menu bar shows; it opens the submenu when the item has children.
    QAction* action() const { return m_action; }
    QMenu* menu() const { return m_menu; }
    // An always-enabled, invisible action carrying the shortcut; windows hold it so that a
    // shortcut fires (after an enabling pass) whether or not its menu was ever opened.
    QAction* shortcutAction() const { return m_shortcutAction; }

    // Raised for every item during each enabling pass (after the AutoEnable reset).
    virtual void EnableMenu();
    // Raised when the user chooses the item; true when the command was handled.
    virtual bool Action();

private:
    void refreshAction();
    void attachChild(int index, MenuItem* child);
    void ensureMenu();

    QString m_text;
    QKeySequence m_shortcut;
    bool m_autoEnable = true;
    bool m_enabled = true;
    bool m_checked = false;
    MenuItem* m_parent = nullptr;
    std::vector<MenuItem*> m_children;
    QAction* m_action = nullptr;
    QAction* m_shortcutAction = nullptr;
    QMenu* m_menu = nullptr;
};

// What a window offers the menu model: its own enabling step and its handlers by item name.
class MenuTarget {
public:
    virtual ~MenuTarget() = default;
    virtual void enableMenuItems() {}
    // True when the window handled the command of the named item.
    virtual bool menuAction(const QString& /*itemName*/) { return false; }
    // True when the window has a handler of its own for the named item.
    virtual bool hasMenuHandler(const QString& /*itemName*/) const { return false; }
};
