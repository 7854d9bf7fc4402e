// The bar's look: the grey fill, the drag outline, the grips and the cursor.
#include "RectControl.h"
#include "SmartSplitter.h"
#include "SplitterGreys.h"
#include "platform/NumberText.h"
#include <QPainter>

namespace {
const QColor kFill(166, 166, 166);
}

// A bar that is not yet initialised counts as normal, whatever the state of its window.
bool SmartSplitter::drawsNormalColours() const {
    return (isActiveWindow() && isEnabled()) || !initializedSmartSplitter;
}

void SmartSplitter::setConceal(bool b) {
    conceal = b;
    initializeSmartSplitter();
    update();
}

void SmartSplitter::assignCursor() {
    // A concealed or disabled bar gives no hint that it can be dragged. A vertical bar moves
    // sideways, hence the horizontal split cursor for it.
    if (conceal || !isEnabled())
        unsetCursor();
    else
        setCursor(isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

// Turns a type into the three fields drawHandle reads: shape, size and number of grips. Type 0
// chooses by the bar's size at the time of the call, so a later change of size needs another call
// to be taken into account.
void SmartSplitter::setHandleType(int t) {
    initializeSmartSplitter();
    switch (t) {
    case 0: {
        const int thick = thickness();
        const int length = isVertical ? RectControl::Height(this) : RectControl::Width(this);
        handleDimple =
            RectControl::hasMetalFrame(this) &&
            RectControl::kindOf(RectControl::parentControl(this)) != RectControl::Kind::TabPanel;
        handleLarge = false;
        handleCount = 3;
        if (!handleDimple) {
            // For plain bars, 13 thick and 121 long gives two large grips, 12 thick gives three
            // small ones and 9 thick gives two small ones.
            if (thick >= 13 && length >= 121) {
                handleLarge = true;
                handleCount = 2;
            } else if (thick < 10) {
                handleCount = 2;
            }
        } else if (thick >= 6 && length >= 21) {
            handleLarge = true;
            handleCount = 1;
        }
        break;
    }
    case 1:
        handleDimple = false;
        handleLarge = false;
        handleCount = 3;
        break;
    case 2:
        handleDimple = false;
        handleLarge = true;
        handleCount = 2;
        break;
    case 3:
        handleDimple = true;
        handleLarge = false;
        handleCount = 3;
        break;
    case 4:
        handleDimple = true;
        handleLarge = true;
        handleCount = 1;
        break;
    default:
        // An unknown type leaves no grips, so drawHandle stops after the fill.
        handleCount = 0;
        break;
    }
    update();
}

void SmartSplitter::drawHandle(QPainter& g) {
    if (conceal)
        return;
    const int w = width();
    const int h = height();
    // The grey goes down first so that the outline and the grips stay visible on it.
    g.fillRect(0, 0, w, h, kFill);
    const int cx = platform::toInt32(w / 2.0);
    const int cy = platform::toInt32(h / 2.0);
    const int top = RectControl::Top(this);
    const int t = top < 0 ? top : 0;
    // With live dragging off the attached controls do not follow the mouse, so the outline marks
    // the bar itself during the drag.
    if (DisableLiveDrag && mouseDownTriggered) {
        g.fillRect(1, t + 1, w - 2, h - t - 2, kFill);
        g.setPen(colorMedium);
        g.setBrush(Qt::NoBrush);
        if (w > 0 && h - t > 0)
            g.drawRect(0, t, w - 1, h - t - 1);
    }
    if (handleCount <= 0)
        return;
    // Half the distance between two grips. Dimples need more room than lines, and large grips more
    // than small ones.
    const double s = handleDimple ? (handleLarge ? 5.0 : 3.0) : (handleLarge ? 1.5 : 1.0);
    const double last = handleCount * s;
    // Each step moves at least one pixel, so the walk ends for every count.
    for (int i = platform::toInt32(s - last); i <= last; i = platform::toInt32(i + 2 * s)) {
        if (!handleDimple) {
            if (isVertical)
                drawBar(g, cx + i, cy);
            else
                drawBar(g, cx, cy + i);
        } else {
            if (isVertical)
                drawDimple(g, cx, cy - i);
            else
                drawDimple(g, cx - i, cy);
        }
    }
}

void SmartSplitter::drawBar(QPainter& g, int x, int y) {
    const bool normal = drawsNormalColours();
    const QColor light = normal ? colorLight : colorLightDisabled;
    const QColor medium = normal ? colorMedium : colorMediumDisabled;
    const QColor dark = normal ? colorDark : colorDarkDisabled;
    // Reach to either side of the centre, so a large grip is 19 pixels long and a small one 11.
    const int L = handleLarge ? 9 : 5;
    if (!isVertical) {
        if (!handleLarge) {
            g.setPen(dark);
            g.drawLine(x - L, y, x + L, y);
        } else {
            // The large grip is a light line with a medium one a pixel before it, closed at both
            // ends, which gives it a raised look. The small grip is a single dark line.
            g.setPen(light);
            g.drawLine(x - L, y, x + L, y);
            g.setPen(medium);
            g.drawLine(x - L, y - 1, x + L, y - 1);
            g.drawLine(x - L, y - 1, x - L, y);
            g.drawLine(x + L, y - 1, x + L, y);
        }
    } else {
        if (!handleLarge) {
            g.setPen(dark);
            g.drawLine(x, y - L, x, y + L);
        } else {
            g.setPen(light);
            g.drawLine(x, y - L, x, y + L);
            g.setPen(medium);
            g.drawLine(x - 1, y - L, x - 1, y + L);
            g.drawLine(x - 1, y - L, x, y - L);
            g.drawLine(x - 1, y + L, x, y + L);
        }
    }
}

void SmartSplitter::drawDimple(QPainter& g, int x, int y) {
    // Single pixels and short diagonals would blur with smoothing on.
    g.setRenderHint(QPainter::Antialiasing, false);
    if (!handleLarge) {
        // Not the same test as drawsNormalColours: an enabled bar in an inactive window gets the
        // lighter greys here, each raised by 0.2, so 0.44 becomes 0.64. An initialised bar that is
        // disabled keeps the darker set.
        const bool lighter = (!isActiveWindow() && isEnabled()) || !initializedSmartSplitter;
        const double b = lighter ? 0.2 : 0.0;
        g.fillRect(x - 1, y - 1, 3, 3, SplitterGreys::grey(b + (backgroundDark ? 0.68 : 0.8)));
        g.setPen(SplitterGreys::grey(b + 0.44));
        g.drawLine(x - 1, y, x, y - 1);
        g.setPen(SplitterGreys::grey(b + 0.6));
        g.drawLine(x, y + 1, x + 1, y);
        g.setPen(SplitterGreys::grey(b + 0.3));
        g.drawPoint(x, y);
        return;
    }
    const auto& table = drawsNormalColours() ? dimplePixelValue : dimplePixelValueDisabled;
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column) {
            // The table is read by column first and counts from 1. A negative value leaves the
            // pixel as it is. Columns 1 to 5 land on x - 2 to x + 2, which centres the pattern on
            // the point.
            const double v = table[column][row];
            if (v >= 0) {
                g.setPen(SplitterGreys::grey(v));
                g.drawPoint(x - 3 + column, y - 3 + row);
            }
        }
    }
}
