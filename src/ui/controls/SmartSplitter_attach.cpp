// Finding and attaching the controls the bar carries, and what is recorded for each.
#include "EdgeLocks.h"
#include "RectControl.h"
#include "SmartSplitter.h"
#include "platform/MessageHook.h"
#include <cmath>

using RectControl::Kind;

namespace {

// Pixels of slack for the edge tests. The comparisons are strict, so a gap of 4 still counts as
// touching and a gap of 5 does not.
constexpr int kTolerance = 5;

bool isOneOf(Kind k, std::initializer_list<Kind> kinds) {
    for (Kind x : kinds)
        if (k == x)
            return true;
    return false;
}

// The extent of a and b along one axis: [near, near + size).
bool overlapsAcross(long long sNear, long long sSize, long long kNear, long long kSize) {
    // Added up as long long, so a far edge beyond the int range does not overflow.
    const long long sFar = sNear + sSize;
    const long long kFar = kNear + kSize;
    // One edge of the control within the bar's length is enough. For a bar from 100 to 300, a
    // control from 120 to 160 passes because 95 < 120 < 305.
    const bool nearInside = sNear - kTolerance < kNear && kNear < sFar + kTolerance;
    const bool farInside = sNear - kTolerance < kFar && kFar < sFar + kTolerance;
    // Catches the control that is longer than the bar at both ends, whose edges both fail the
    // tests above: 50 to 400 against a bar from 100 to 300.
    const bool spans = kNear - kTolerance < sNear && sFar < kFar + kTolerance;
    return nearInside || farInside || spans;
}

bool touchesAlong(long long sNear, long long sSize, long long kNear, long long kSize) {
    // The first test takes a control ending at the bar, the second one starting where the bar
    // ends. A control from 50 to 197 touches a bar at 200, since 3 < 5. The distance is absolute,
    // so a slight overlap counts too.
    return std::fabs(double(sNear - (kNear + kSize))) < kTolerance ||
           std::fabs(double((sNear + sSize) - kNear)) < kTolerance;
}

} // namespace

// Gives the index shared by the parallel lists, or -1. Null is turned away first because an entry
// may itself be null, as adjustAttachedControls allows for, and a null argument would then match
// it.
int SmartSplitter::indexOfAttached(const QWidget* c) const {
    if (!c)
        return -1;
    for (int i = 0; i < attachedControl.size(); ++i)
        if (attachedControl[i] == c)
            return i;
    return -1;
}

bool SmartSplitter::controlCommonlyHasEmbeddedControls(const QWidget* c) {
    return isOneOf(RectControl::kindOf(c),
                   {Kind::TabPanel, Kind::PagePanel, Kind::GroupBox, Kind::Canvas, Kind::Rectangle,
                    Kind::EditField, Kind::Listbox});
}

// The result is an extent along the axis the bar moves on. adjustAttachedControls compares with
// <=, so a group box with 28 is shown at 28 and hidden at 27.
int SmartSplitter::suggestMinSizeControlShouldBeVisible(const QWidget* c) const {
    const Kind k = RectControl::kindOf(c);
    if (k == Kind::Listbox)
        return 20;
    if (isVertical && isOneOf(k, {Kind::CheckBox, Kind::RadioButton}))
        return 18;
    if (isVertical && k == Kind::EditField)
        return 20;
    if (isVertical && k == Kind::PopupMenu)
        return 18;
    if (isOneOf(k, {Kind::GroupBox, Kind::PagePanel, Kind::TabPanel}))
        return 28;
    return 2;
}

// The result is a candidate for MinLimitOffset or MaxLimitOffset; attach keeps the largest on each
// side. The cases depend on direction: a list box gives 86 for a vertical bar, but for a
// horizontal one it needs a horizontal scroll bar to give 66, and otherwise falls through to 30.
int SmartSplitter::suggestOffsetSizeForControl(const QWidget* c) const {
    const Kind k = RectControl::kindOf(c);
    if (k == Kind::TabPanel)
        return 140;
    if (isOneOf(k, {Kind::GroupBox, Kind::PagePanel}))
        return 100;
    if (k == Kind::Listbox && isVertical)
        return 86;
    if (k == Kind::Listbox && !isVertical && RectControl::hasScrollBarHorizontal(c))
        return 66;
    if (k == Kind::EditField && isVertical)
        return RectControl::hasScrollBarVertical(c) ? 80 : 60;
    if (k == Kind::EditField && !isVertical && RectControl::isMultiLine(c) &&
        RectControl::hasScrollBarHorizontal(c))
        return 46;
    if (isVertical && isOneOf(k, {Kind::CheckBox, Kind::RadioButton}))
        return 60;
    if (isVertical && isOneOf(k, {Kind::PopupMenu, Kind::StaticText}))
        return 40;
    return 30;
}

bool SmartSplitter::suggestWhetherControlShouldResize(const QWidget* c) const {
    if (auto* other = qobject_cast<const SmartSplitter*>(c)) {
        // Width against height tells how the other bar runs. One 8 wide and 300 tall is parallel
        // to a vertical bar and keeps its thickness; a bar running crosswise goes on to the tests
        // below.
        if ((RectControl::Width(other) < RectControl::Height(other)) == isVertical)
            return false;
    }
    const int locks = RectControl::locks(c);
    // The pair of locks along the axis of movement. Both bits must be set; a single locked edge
    // leaves the decision to the kind of control.
    const int both = isVertical ? (EdgeLocks::LockLeft | EdgeLocks::LockRight)
                                : (EdgeLocks::LockTop | EdgeLocks::LockBottom);
    if ((locks & both) == both)
        return true;
    const Kind k = RectControl::kindOf(c);
    if (isOneOf(k, {Kind::Separator, Kind::Rectangle, Kind::Placard, Kind::ImageWell, Kind::Canvas,
                    Kind::Listbox}))
        return true;
    // With a horizontal bar the change is in height, which is of use to a field with several lines
    // but not to one with a single line.
    if (k == Kind::EditField && (isVertical || RectControl::isMultiLine(c)))
        return true;
    if (k == Kind::StaticText && !isVertical && RectControl::isMultiLine(c))
        return true;
    if (k == Kind::PopupMenu && isVertical)
        return true;
    return isOneOf(k, {Kind::GroupBox, Kind::PagePanel, Kind::TabPanel});
}

// Attaches the controls that share the bar's parent and page, lie alongside it and touch it.
// Controls inside a container that qualifies come in through attach itself.
void SmartSplitter::attachNearbyControls() {
    initializeSmartSplitter();
    QWidget* win = windowArea();
    if (!win)
        return;
    const QWidget* myParent = RectControl::parentControl(this);
    const Kind parentKind = RectControl::kindOf(myParent);
    const bool onPages = myParent && isOneOf(parentKind, {Kind::TabPanel, Kind::PagePanel});
    const QRect s = RectControl::bounds(this);
    const std::vector<QWidget*> all = RectControl::controls(win);
    // QPointer copies, so that a control deleted while attach is at work on another one reads as
    // null and is skipped.
    std::vector<QPointer<QWidget>> list(all.begin(), all.end());
    for (const QPointer<QWidget>& k : list) {
        if (!k)
            continue;
        if (RectControl::parentControl(k) != myParent)
            continue;
        // Controls on different pages of one panel can occupy the same place, so position alone
        // would pick up controls from another page.
        if (onPages && RectControl::tabPanelIndex(k) != RectControl::tabPanelIndex(this))
            continue;
        const QRect b = RectControl::bounds(k);
        bool overlap, contact;
        // A vertical bar is compared by top and height for overlap and by left and width for
        // contact; a horizontal bar swaps the two.
        if (isVertical) {
            overlap = overlapsAcross(s.top(), s.height(), b.top(), b.height());
            contact = touchesAlong(s.left(), s.width(), b.left(), b.width());
        } else {
            overlap = overlapsAcross(s.left(), s.width(), b.left(), b.width());
            contact = touchesAlong(s.top(), s.height(), b.top(), b.height());
        }
        // Both are needed: a control may line up with the bar's edge yet lie wholly above its end.
        // A bar thinner than 5 passes both tests against itself, and attach drops it.
        if (overlap && contact)
            attach(k);
    }
}

// Adds one entry to each of the parallel lists, then widens the limits and offsets to suit the
// control. What it decides about moving and resizing are defaults that the setters below can
// change.
void SmartSplitter::attach(QWidget* c) {
    initializeSmartSplitter();
    if (!c || c == this || RectControl::kindOf(c) == Kind::Line)
        return;
    bool embedded = false;
    QWidget* container = RectControl::parentControl(c);
    // One pass answers two questions: whether the parent is attached, which makes c embedded, and
    // whether c is a duplicate. A duplicate returns before anything has been appended.
    for (int j = 0; j < attachedControl.size(); ++j) {
        if (container && container == attachedControl[j])
            embedded = true;
        if (c == attachedControl[j]) {
            if (showWarningsDialogs)
                platform::showMessageBox(
                    QStringLiteral("The control '") + c->objectName() +
                    QStringLiteral("' is already attached to smartSplitter '") + objectName() +
                    QStringLiteral("'.   This attach request will be ignored."));
            return;
        }
    }
    // Eight lists are filled in the same order, and index i must mean the same control in each. A
    // new list has to be added here, in unAttach and in unAttachAllControls.
    attachedControl.append(c);
    attachedControlNormallyVisible.append(RectControl::isVisible(c));
    attachedControlShouldCenter.append(false);
    attachedControlMinSizeVisible.append(suggestMinSizeControlShouldBeVisible(c));
    attachedControlSize.append(extent(c));
    // True for a control to the left of a vertical bar or above a horizontal one. An equal near
    // edge counts as not behind.
    const bool behind = nearEdge(c) < nearEdge(this);
    bool shouldMove = false;
    bool shouldResize = false;
    if (behind) {
        if (!embedded) {
            shouldResize = suggestWhetherControlShouldResize(c);
        } else {
            const long long containerFar = (long long)nearEdge(container) + extent(container);
            const long long far = (long long)nearEdge(c) + extent(c);
            // An inner control grows with its container when their far edges nearly meet. In a
            // container ending at 200, one ending at 197 follows and one ending at 150 keeps its
            // size.
            shouldResize =
                std::llabs(containerFar - far) < kTolerance && suggestWhetherControlShouldResize(c);
        }
    } else if (!embedded) {
        // Ahead of the bar, moving and resizing together keep the far edge in place. An embedded
        // control here gets neither flag, as its container has an entry of its own.
        shouldResize = suggestWhetherControlShouldResize(c);
        shouldMove = true;
    }
    attachedControlBehind.append(behind);
    attachedControlShouldMove.append(shouldMove);
    attachedControlShouldResize.append(shouldResize);
    if (behind)
        setMinAttachedControl(c, true);
    else
        setMaxAttachedControl(c, true);

    const int offset = suggestOffsetSizeForControl(c);
    // The offset can grow but not shrink, and an offset set as a property is left alone. A control
    // suggesting 30 followed by a list box suggesting 86 ends at 86.
    if (behind && !minLimitOffsetPropSet)
        MinLimitOffset = std::max(MinLimitOffset, offset);
    if (!behind && !maxLimitOffsetPropSet)
        MaxLimitOffset = std::max(MaxLimitOffset, offset);

    // Runs after c has been added, since the inner controls count as embedded by finding c in the
    // list. Nested containers are handled by the recursion.
    if (!doNotAttachEmbeddedControls && controlCommonlyHasEmbeddedControls(c)) {
        const std::vector<QWidget*> all = RectControl::controls(windowArea());
        std::vector<QPointer<QWidget>> list(all.begin(), all.end());
        for (const QPointer<QWidget>& inner : list)
            if (inner && RectControl::parentControl(inner) == c)
                attach(inner);
    }
}

// With b true, c takes over if its far edge lies further out: against 400, a control ending at 390
// is ignored. With b false, c is taken unconditionally, null included.
void SmartSplitter::setMaxAttachedControl(QWidget* c, bool b) {
    initializeSmartSplitter();
    if (!b || !maxAttachedControl ||
        (c && (long long)nearEdge(c) + extent(c) >
                  (long long)nearEdge(maxAttachedControl) + extent(maxAttachedControl)))
        maxAttachedControl = c;
    refreshDebugCanvas(true);
}

// The counterpart for the lower side, where the smallest near edge wins.
void SmartSplitter::setMinAttachedControl(QWidget* c, bool b) {
    initializeSmartSplitter();
    if (!b || !minAttachedControl || (c && nearEdge(c) < nearEdge(minAttachedControl)))
        minAttachedControl = c;
    refreshDebugCanvas(true);
}

void SmartSplitter::setAttachedControlMinSizeVisible(QWidget* c, int n) {
    const int i = indexOfAttached(c);
    if (i < 0)
        return warningForControlNotAttached(c, QStringLiteral("setAttachedControlMinSizeVisible"));
    attachedControlMinSizeVisible[i] = n;
}

void SmartSplitter::setAttachedControlShouldResize(QWidget* c, bool b) {
    const int i = indexOfAttached(c);
    if (i < 0)
        return warningForControlNotAttached(c, QStringLiteral("setAttachedControlShouldResize"));
    // Resizing and centring exclude each other, so switching one on switches the other off.
    // Switching one off does not bring the other back.
    attachedControlShouldResize[i] = b;
    if (b)
        attachedControlShouldCenter[i] = false;
}

void SmartSplitter::setAttachedControlShouldMove(QWidget* c, bool b) {
    const int i = indexOfAttached(c);
    if (i < 0)
        return warningForControlNotAttached(c, QStringLiteral("setAttachedControlShouldMove"));
    attachedControlShouldMove[i] = b;
}

void SmartSplitter::setAttachedControlShouldCenter(QWidget* c, bool b) {
    const int i = indexOfAttached(c);
    if (i < 0)
        return warningForControlNotAttached(c, QStringLiteral("setAttachedControlShouldCenter"));
    attachedControlShouldCenter[i] = b;
    if (b)
        attachedControlShouldResize[i] = false;
    // Centring takes effect at once. The limits are refreshed first because the centre is worked
    // out from them, and a distance of 0 leaves the moving and resizing controls where they are.
    assignLimits();
    adjustAttachedControls(0, false);
}

void SmartSplitter::setAttachedControlNormallyVisible(QWidget* c, bool b) {
    const int i = indexOfAttached(c);
    if (i < 0)
        return warningForControlNotAttached(c, QStringLiteral("setAttachedControlNormallyVisible"));
    // Lets adjustAttachedControls show the control again once there is room. With false it can
    // still be hidden but is not brought back.
    attachedControlNormallyVisible[i] = b;
}

// With b true a control that is not attached is passed over silently. The recursion relies on
// this, as a child may have been detached already.
void SmartSplitter::unAttach(QWidget* c, bool b) {
    const int i = indexOfAttached(c);
    if (i < 0) {
        if (!b)
            warningForControlNotAttached(c, QStringLiteral("unAttach"));
        return;
    }
    // The same index must go from each list, or the later entries would describe the wrong
    // controls.
    attachedControl.removeAt(i);
    attachedControlNormallyVisible.removeAt(i);
    attachedControlShouldCenter.removeAt(i);
    attachedControlMinSizeVisible.removeAt(i);
    attachedControlSize.removeAt(i);
    attachedControlBehind.removeAt(i);
    attachedControlShouldMove.removeAt(i);
    attachedControlShouldResize.removeAt(i);
    if (controlCommonlyHasEmbeddedControls(c)) {
        const std::vector<QWidget*> all = RectControl::controls(windowArea());
        std::vector<QPointer<QWidget>> list(all.begin(), all.end());
        for (const QPointer<QWidget>& inner : list)
            if (inner && RectControl::parentControl(inner) == c)
                unAttach(inner, true);
    }
}

void SmartSplitter::unAttachAllControls() {
    attachedControl.clear();
    attachedControlNormallyVisible.clear();
    attachedControlShouldCenter.clear();
    attachedControlMinSizeVisible.clear();
    attachedControlSize.clear();
    attachedControlBehind.clear();
    attachedControlShouldMove.clear();
    attachedControlShouldResize.clear();
    // Without this, assignLimits would go on taking its limits from controls that are no longer
    // attached.
    minAttachedControl = nullptr;
    maxAttachedControl = nullptr;
}
