#pragma once
// Our own front-to-back list of the program's windows, which Qt does not keep: "the frontmost
// window" for the menus, the Window menu's check mark and where MIDI notes go. A tracked window
// is listed while it is visible (minimised counts as visible); showing or activating it puts
// it in front, hiding or closing takes it out.
#include <QList>

class QWidget;

namespace ovWindowList {

// Starts following a top-level window; the window base does this for every window.
void track(QWidget* window);

// The listed windows, the frontmost first.
QList<QWidget*> windows();
int count();
// The frontmost listed window, or nullptr.
QWidget* frontmost();
// The frontmost window that is not a palette (Qt::Tool), or nullptr.
QWidget* frontmostNonFloating();

// Puts the window in front of the list (it must be tracked and visible).
void bringToFront(QWidget* window);

} // namespace ovWindowList
