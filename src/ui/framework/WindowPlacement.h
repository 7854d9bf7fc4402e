#pragma once
// Where a window restored from a stored place may stand: its title bar (the window manager's,
// above the menu bar and content) must lie within some screen's available area, over enough
// of its width to grab it; otherwise the window is moved, at its size, onto the screen that
// shows most of it (or the first screen) so that it does.
#include <QList>
#include <QPoint>
#include <QRect>

namespace WindowPlacement {

// Room kept for a window manager's title bar, which is not known before the window is shown.
constexpr int kTitleBarHeight = 30;
// How much of the title bar's width must be on a screen to grab it (all of it when narrower).
constexpr int kGripWidth = 64;

// The top left of the content area. window: the area of menu bar and content, in global
// coordinates; menuBarHeight: the part of it above the content; screens: each screen's
// available area, the main screen first.
QPoint reachableContentPosition(const QRect& window, int menuBarHeight,
                                const QList<QRect>& screens);

} // namespace WindowPlacement
