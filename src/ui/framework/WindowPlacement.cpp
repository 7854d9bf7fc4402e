#include "WindowPlacement.h"
#include <algorithm>

namespace WindowPlacement {
namespace {

long long area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

// The length a side keeps on a screen of `room`: reduced to the room, but not below `least`
// (nor grown to it: a window never comes back larger than it was stored).
int fittedLength(int length, int room, int least) {
    return std::min(length, std::max(room, least));
}

// The start of a span of `length` kept as near `start` as fits within [low, low + room).
int fittedStart(int start, int length, int low, int room) {
    return std::clamp(start, low, std::max(low, low + room - length));
}

} // namespace

QRect fittedFrame(const QRect& window, const QSize& minimum, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return window;
    const QRect whole = window.adjusted(0, -kTitleBarHeight, 0, 0);
    for (const QRect& s : screens)
        if (s.contains(whole))
            return window;
    QRect target = screens.first();
    long long best = 0;
    for (const QRect& s : screens)
        if (const long long shown = area(whole & s); shown > best) {
            best = shown;
            target = s;
        }
    const int width = fittedLength(window.width(), target.width(), minimum.width());
    const int height =
        fittedLength(window.height(), target.height() - kTitleBarHeight, minimum.height());
    const int left = fittedStart(whole.left(), width, target.left(), target.width());
    const int top =
        fittedStart(whole.top(), height + kTitleBarHeight, target.top(), target.height());
    return QRect(left, top + kTitleBarHeight, width, height);
}

} // namespace WindowPlacement
