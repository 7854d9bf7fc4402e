#pragma once
// Where a window restored from a stored frame may stand and how large it may be: the whole of
// it, the window manager's title bar included, must fit on one screen's available area. A frame
// that does not (another monitor unplugged, a smaller screen, another scale factor since it was
// stored) is reduced to that screen's area where it is larger, though never below the window's
// minimum, and moved as little as it takes onto the screen that shows most of it (or the first
// screen).
#include <QList>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// Room kept for a window manager's title bar, which is not known before the window is shown.
constexpr int kTitleBarHeight = 30;

// The frame a window gets. window: the area of its menu bar and content as stored, in global
// coordinates; minimum: the smallest that area may be; screens: each screen's available area,
// the main screen first. A window whose minimum is larger than the screen keeps its title bar
// at the screen's top left; with no screens known the frame stays as it is.
QRect fittedFrame(const QRect& window, const QSize& minimum, const QList<QRect>& screens);

} // namespace WindowPlacement
