// The movement engine: limits, stop zones, snapping, proportion, and the re-layout of the
// attached controls after each move.
#include "CanvasSmartSplitterDebugger.h"
#include "EdgeLocks.h"
#include "RectControl.h"
#include "SmartSplitter.h"
#include "platform/Exceptions.h"
#include "platform/MessageHook.h"
#include "platform/NumberText.h"
#include <cmath>
#include <limits>

namespace {

// Positions are worked out in long long and brought back through here, so a sum past the int range
// stops at its end instead of wrapping round.
int saturate(long long v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A marker in MinLimit, not a position: assignLimits and moveDistance both replace it with 0
// before using the limit.
constexpr int kNoLowerLimit = 9999;

} // namespace

void SmartSplitter::assignLimits() {
    if (MinLimit == kNoLowerLimit)
        MinLimit = 0;
    if (minAttachedControl) {
        // At this limit the bar ends exactly where the control begins: with the control at 100 and
        // a thickness of 8, the limit is 92 and the bar covers 92 to 100.
        const int v = saturate((long long)nearEdge(minAttachedControl) - thickness());
        // Set even when MinLimit is fixed by property, so the proportion still refers to the
        // attached control.
        proportionMin = v;
        if (!minLimitPropSet)
            MinLimit = v;
    }
    const int extentNow = windowExtent();
    if (!maxAttachedControl) {
        // With no control to measure, the limit follows the window: 600 becomes 700 when the
        // window grows from 900 to 1000.
        proportionMax = saturate((long long)MaxLimit + extentNow - windowSizeLast);
        if (!maxLimitPropSet)
            MaxLimit = proportionMax;
    } else {
        proportionMax =
            saturate((long long)nearEdge(maxAttachedControl) + extent(maxAttachedControl));
        if (!maxLimitPropSet)
            MaxLimit = proportionMax;
    }
    // Stored after the growth has been used above. A second call at the same size then adds
    // nothing.
    windowSizeLast = extentNow;
}

// Turns the wished distance into the one the limits and stop zones allow, moves the bar and passes
// the real distance on to the attached controls. byResize marks a new layout rather than a move
// asked for by distance.
void SmartSplitter::moveDistance(int distance, bool byResize) {
    initializeSmartSplitter();
    const long long pos = nearEdge(this);
    long long d = distance;
    if (MinLimit == kNoLowerLimit)
        MinLimit = 0;
    // The distance passed in is replaced. With a range of 100 to 500 and a proportion of 0.25 the
    // target is 200, so a bar at 180 moves by 20.
    if (byResize && StayProportional)
        d = platform::toInt32(double(proportionMin) +
                              (double(proportionMax) - double(proportionMin)) * proportionValue -
                              double(pos));

    const long long minL = MinLimit, maxL = MaxLimit;
    const long long minOff = MinLimitOffset, maxOff = MaxLimitOffset;
    // The offset zone is split in half. With a limit of 100 and an offset of 40, a target of 119
    // snaps to 100, while 125 is pushed out to 140. A bar already at the limit stays there through
    // a resize. StopAtMinOffset rules out the snap, and 119 then also becomes 140.
    const bool snapMin =
        double(pos + d) < double(minL) + double(minOff) / 2.0 || (atMinLimit && byResize);
    if (snapMin && !StopAtMinOffset) {
        atMinLimit = true;
        d = minL - pos;
    } else {
        atMinLimit = false;
        if (pos + d < minL + minOff)
            d = minL + minOff - pos;
    }
    // The mirror image at the upper end, working on the distance as the lower zone left it. With a
    // limit of 500 and an offset of 40, 485 goes to 500 and 470 back to 460.
    const bool snapMax =
        double(pos + d) > double(maxL) - double(maxOff) / 2.0 || (atMaxLimit && byResize);
    if (snapMax && !StopAtMaxOffset) {
        atMaxLimit = true;
        d = maxL - pos;
    } else {
        atMaxLimit = false;
        if (pos + d > maxL - maxOff)
            d = maxL - maxOff - pos;
    }
    // Needed when the offsets are larger than the range. With limits 100 and 120 and both offsets
    // 40, a target of 110 snaps to 100, is pushed to 80 by the upper zone and comes back to 100
    // here.
    if (pos + d < minL)
        d = minL - pos;
    if (pos + d > maxL)
        d = maxL - pos;

    double q = (double(pos + d) - proportionMin) / (double(proportionMax) - proportionMin);
    if (std::isnan(q)) // a zero range with the bar on its one point
        q = 0.0;
    // A zero range with the bar off its point divides to an infinity, which ends here as 0 or 1.
    proportionValue = std::clamp(q, 0.0, 1.0);

    // The limit flags and the proportion are already up to date. A resize goes on even without
    // movement, as the controls still need a new layout.
    if (d == 0 && !byResize)
        return;
    const int moved = saturate(d);
    setNearEdge(this, saturate(pos + d));
    if (mouseDownTriggered && Debug && debugCanvas)
        debugCanvas->clearP();
    // Without live dragging an ordinary move shifts the bar alone and Moved is not emitted; the
    // controls have to be brought along afterwards, as setPosition does.
    if (!DisableLiveDrag) {
        adjustAttachedControls(moved, byResize);
        Q_EMIT Moved(moved);
    } else if (byResize) {
        adjustAttachedControls(moved, byResize);
    }
}

void SmartSplitter::adjustAttachedControls(int distance, bool byResize) {
    const long long barPos = nearEdge(this);
    const long long barThick = thickness();
    const int t = isVertical ? 1 : 2;
    // Handlers and sibling bars may change the list on the way: every index is checked anew.
    for (int i = 0; i < attachedControl.size(); ++i) {
        QWidget* c = attachedControl[i];
        if (!c)
            continue;
        long long nearV = nearEdge(c);
        long long ext = extent(c);
        // value(i) returns a default for an index past the end, so a list that has become shorter
        // is harmless here.
        const bool behind = attachedControlBehind.value(i);
        const bool move = attachedControlShouldMove.value(i);
        const bool resize = attachedControlShouldResize.value(i);
        // Centres the control in the space on its side. With the bar at 200, 10 thick, an upper
        // limit of 500 and an extent of 50, the result is 210 + 145 - 25 = 330, which leaves 120
        // on either side.
        if (attachedControlShouldCenter.value(i)) {
            if (!behind)
                nearV = platform::toInt32(double(barPos + barThick) +
                                          double(MaxLimit - barPos - barThick) / 2.0 -
                                          double(ext) / 2.0);
            else
                nearV = platform::toInt32(double(MinLimit) + double(barThick) / 2.0 +
                                          double(barPos - MinLimit) / 2.0 - double(ext) / 2.0);
        } else {
            if (move)
                nearV += distance;
            // For a move of 20, a control behind grows by 20. One ahead shrinks by 20 while its
            // near edge moves by 20, so its far edge stays.
            if (resize)
                ext += behind ? distance : -(long long)distance;
        }
        const int newNear = saturate(nearV);
        const int newExt = saturate(ext);
        // Hidden before it is given an extent below 1.
        if (newExt < 1 && RectControl::isVisible(c))
            c->setVisible(false);
        if (extent(c) != newExt)
            setExtent(c, newExt);
        if (nearEdge(c) != newNear)
            setNearEdge(c, newNear);

        bool show = newExt >= 1 && attachedControlMinSizeVisible.value(i) <= newExt;
        // A control that neither moves nor resizes is hidden once the bar slides over it. For a
        // vertical bar from 200 to 210, one ahead may start at 209 but is hidden at 208.
        if (!move && !resize) {
            const long long cNear = nearEdge(c);
            const long long cFar = cNear + extent(c);
            if (!behind && cNear < barPos + barThick - t)
                show = false;
            if (behind && barPos + t < cFar)
                show = false;
        }
        // A control reaching outside its parent is hidden instead of being shown cut off. Other
        // bars are exempt.
        if (!qobject_cast<SmartSplitter*>(c)) {
            if (const QWidget* parent = RectControl::parentControl(c)) {
                const QRect p = RectControl::bounds(parent);
                const QRect b = RectControl::bounds(c);
                const long long pRight = (long long)p.x() + RectControl::Width(parent);
                const long long pBottom = (long long)p.y() + RectControl::Height(parent);
                if (b.x() < p.x() || pRight < (long long)b.x() + RectControl::Width(c) ||
                    b.y() < p.y() || pBottom < (long long)b.y() + RectControl::Height(c))
                    show = false;
            }
        }
        if (show) {
            if (!RectControl::isVisible(c) && attachedControlNormallyVisible.value(i))
                c->setVisible(true);
        } else if (RectControl::isVisible(c)) {
            c->setVisible(false);
        }
        if (debugCanvas)
            debugCanvas->markControl(c);
    }
    // Parallel bars in the list recompute after a direct move. behave comes back here with
    // byResize true and stops, so two bars attached to each other do not call one another
    // endlessly.
    if (byResize)
        return;
    for (int i = 0; i < attachedControl.size(); ++i) {
        auto* sibling = qobject_cast<SmartSplitter*>(attachedControl[i].data());
        if (sibling && sibling->isVertical == isVertical)
            sibling->behave();
    }
}

void SmartSplitter::setMaxLimit(int n) {
    initializeSmartSplitter();
    MaxLimit = n;
    // Dropped so that assignLimits does not take the limit from the control again; from now on it
    // works from MaxLimit and the window's growth.
    maxAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimit(int n) {
    initializeSmartSplitter();
    MinLimit = n;
    minAttachedControl = nullptr;
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(int n) {
    initializeSmartSplitter();
    MaxLimitOffset = std::max(n, 0);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(int n) {
    initializeSmartSplitter();
    MinLimitOffset = std::max(n, 0);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMinLimitOffset(QWidget* c) {
    initializeSmartSplitter();
    assignLimits();
    if (!c)
        throw platform::NilObjectException();
    // Puts the stop at the control's far edge: with a limit of 92 and a control from 100 to 150
    // the offset is 58, and 92 + 58 = 150. The limits are refreshed first, as the offset is
    // measured from them.
    MinLimitOffset = saturate((long long)nearEdge(c) + extent(c) - MinLimit);
    refreshDebugCanvas(true);
}

void SmartSplitter::setMaxLimitOffset(QWidget* c) {
    initializeSmartSplitter();
    assignLimits();
    if (!c)
        throw platform::NilObjectException();
    // The thickness is added so that the bar stops in front of the control. With a limit of 500, a
    // control at 400 and a thickness of 8, the offset is 108 and the bar covers 392 to 400.
    MaxLimitOffset = saturate((long long)MaxLimit - nearEdge(c) + thickness());
    refreshDebugCanvas(true);
}

void SmartSplitter::resetPosition() {
    initializeSmartSplitter();
    if (StayProportional) {
        setProportion(proportionAtOpen);
        return;
    }
    const int lock = isVertical ? EdgeLocks::LockRight : EdgeLocks::LockBottom;
    // A bar locked to the far edge goes back to its distance from that edge: opened at 300 in a
    // window of 1000, it returns to 500 in one of 1200.
    if (RectControl::locks(this) & lock)
        setPosition(saturate((long long)positionAtOpen + windowExtent() - windowSizeAtOpen));
    else
        setPosition(positionAtOpen);
}

void SmartSplitter::setPosition(int p) {
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setPosition")))
        return;
    const int old = nearEdge(this);
    moveDistance(saturate((long long)p - old), false);
    // moveDistance has left the controls behind in this mode. The distance is measured from where
    // the bar really stopped, which limits and snapping may have changed.
    if (DisableLiveDrag)
        adjustAttachedControls(saturate((long long)nearEdge(this) - old), true);
    refreshDebugCanvas(true);
}

void SmartSplitter::setProportion(const QVariant& v) {
    initializeSmartSplitter();
    if (warningIfNonAttached(QStringLiteral("setProportion")))
        return;
    const int type = v.typeId();
    const bool floating = type == QMetaType::Double || type == QMetaType::Float;
    if (showWarningsDialogs && !floating) {
        const int whole = v.toInt();
        // The whole numbers 0 and 1 are exact as proportions and pass. Another whole number is
        // refused while dialogs are on; with them off it is converted and the move is limited
        // later.
        if (whole != 0 && whole != 1) {
            platform::showMessageBox(
                QStringLiteral("The value type passed to the SmartSplitter '") + objectName() +
                QStringLiteral("' method 'setProportion' is not a single or double.\n\n"
                               "Proportion must be referenced as a single or double - double "
                               "is preferred as that is how it is referenced internally."));
            return;
        }
    }
    proportionValue = v.toDouble();
    // Cleared because behave counts as a resize, and a set flag would hold the bar at its limit
    // instead of moving it to the new proportion.
    atMinLimit = false;
    atMaxLimit = false;
    const bool stay = StayProportional;
    // moveDistance works from proportionValue just when this is set, so it is switched on for the
    // one call and then restored.
    StayProportional = true;
    behave();
    StayProportional = stay;
    refreshDebugCanvas(true);
}

// Lays everything out again for the present window size. The limits must come first, as
// moveDistance measures against them; a distance of 0 with byResize true refreshes the controls
// even if the bar stays put.
void SmartSplitter::behave() {
    initializeSmartSplitter();
    assignLimits();
    moveDistance(0, true);
    refreshDebugCanvas(false);
}
