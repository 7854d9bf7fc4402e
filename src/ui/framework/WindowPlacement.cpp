#include "WindowPlacement.h"
#include <algorithm>

namespace WindowPlacement {
namespace {

QRect titleBarOf(const QRect& window) {
    return QRect(window.left(), window.top() - kTitleBarHeight, window.width(), kTitleBarHeight);
}

bool grabbable(const QRect& titleBar, const QList<QRect>& screens) {
    const int needed = std::min(kGripWidth, titleBar.width());
    for (const QRect& s : screens) {
        const QRect shown = titleBar & s;
        if (shown.height() == titleBar.height() && shown.width() >= needed)
            return true;
    }
    return false;
}

long long area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

} // namespace

QPoint reachableContentPosition(const QRect& window, int menuBarHeight,
                                const QList<QRect>& screens) {
    const QPoint content = window.topLeft() + QPoint(0, menuBarHeight);
    if (screens.isEmpty() || grabbable(titleBarOf(window), screens))
        return content;
    const QRect whole = window.adjusted(0, -kTitleBarHeight, 0, 0);
    QRect target = screens.first();
    long long best = 0;
    for (const QRect& s : screens)
        if (const long long shown = area(whole & s); shown > best) {
            best = shown;
            target = s;
        }
    // At its size, as near as it can stay to where it was; a window larger than the screen
    // keeps its title bar at the screen's top left.
    const int left = std::clamp(whole.left(), target.left(),
                                std::max(target.left(), target.right() + 1 - whole.width()));
    const int top = std::clamp(whole.top(), target.top(),
                               std::max(target.top(), target.bottom() + 1 - whole.height()));
    return QPoint(left, top + kTitleBarHeight + menuBarHeight);
}

} // namespace WindowPlacement
