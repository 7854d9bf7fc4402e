/*
 * Builds the toolbar from checkable actions in an exclusive group and turns a click into a change
 * of pane. The click goes from actionTriggered through Action to newPrefs::setPane, which calls
 * back into selectItemWithPane to push the button. Checking a button in code does not trigger it,
 * so the path ends there.
 */
#include "PrefsToolbar.h"
#include "ControlFont.h"
#include "newPrefs.h"
#include "ovGlobalToolbox_windows.h"
#include <QActionGroup>
#include <QPixmap>

PrefsToolbarButton::PrefsToolbarButton(const QString& caption, const QString& pane_,
                                       const Catalogue::Picture& picture,
                                       const Catalogue::Picture& mask, QObject* parent)
    : QAction(caption, parent), pane(pane_) {
    // Action uses this object name as the window title, so renaming the object changes the title
    // too.
    setObjectName(caption);
    // A picture without a mask is used as it is; a mask alone gives no icon.
    if (picture && mask)
        setIcon(QPixmap::fromImage(*ovGlobalToolbox::maskedPic(picture, mask)));
    else if (picture)
        setIcon(QPixmap::fromImage(*picture));
    setCheckable(true);
}

PrefsToolbar::PrefsToolbar(QWidget* parent) : QToolBar(parent), group(new QActionGroup(this)) {
    setObjectName(QStringLiteral("PrefsToolbar1"));
    // A window toolbar: it stays where it is, and nothing offers to hide it.
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    toggleViewAction()->setEnabled(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setFont(ControlFont::make(QStringLiteral("System"), 11));
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (auto* button = qobject_cast<PrefsToolbarButton*>(a))
            Action(button);
    });
}

void PrefsToolbar::append(PrefsToolbarButton* button) {
    // The toolbar becomes the owner, so the button is destroyed with it. The group keeps the order
    // of the append calls, which is the index that item takes.
    button->setParent(this);
    group->addAction(button);
    addAction(button);
}

int PrefsToolbar::itemCount() const {
    return group->actions().size();
}

PrefsToolbarButton* PrefsToolbar::item(int index) const {
    const QList<QAction*> items = group->actions();
    return index >= 0 && index < items.size() ? qobject_cast<PrefsToolbarButton*>(items[index])
                                              : nullptr;
}

void PrefsToolbar::selectItemWithPane(const QString& pane) {
    // An id that matches no button leaves the pushed one as it is.
    for (int i = 0; i < itemCount(); ++i)
        if (PrefsToolbarButton* b = item(i); b && b->pane.compare(pane, Qt::CaseInsensitive) == 0)
            b->setChecked(true);
}

void PrefsToolbar::Action(PrefsToolbarButton* item) {
    // Asks for the existing window because instance would build one. A toolbar that sits in
    // another window does nothing.
    newPrefs* prefs = newPrefs::existing();
    if (!item || !prefs || window() != prefs)
        return;
    prefs->setPane(item->pane, false);
    prefs->setWindowTitle(item->objectName());
}
