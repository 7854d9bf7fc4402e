// The movement engine: limits, stop zones, snapping, proportion, and what the attached
// controls do when the bar moves.
#include "SplitterFixture.h"
#include "platform/Exceptions.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

using namespace splitter_test;
using namespace EdgeLocks;

namespace {

class SplitterMove : public SplitterTest {
protected:
    // A 4-pixel vertical bar at x 200 with one button after it (so that setPosition works),
    // its limits and offsets then set by hand.
    SmartSplitter* engine(int minLimit, int minOffset, int maxLimit, int maxOffset) {
        SmartSplitter* s = bar(200, 0, 4, 300);
        s->attach(add<QPushButton>("after", 204, 10, 40, 20));
        s->setMinLimit(minLimit);
        s->setMaxLimit(maxLimit);
        s->setMinLimitOffset(minOffset);
        s->setMaxLimitOffset(maxOffset);
        return s;
    }
    static void moveBarTo(SmartSplitter* s, int target) {
        s->moveDistance(target - s->position(), false);
    }
};

} // namespace

TEST_F(SplitterMove, StopZonesSnapOrStopAtEachEnd) {
    struct Case {
        int minLimit, minOffset;
        bool stopAtMin;
        int maxLimit, maxOffset;
        bool stopAtMax;
        int target;
        int expected;
        bool atMin, atMax;
    };
    const Case cases[] = {
        // Past the middle of the min zone the bar collapses onto the limit.
        {0, 100, false, 547, 0, false, 49, 0, true, false},
        {0, 100, false, 547, 0, false, 50, 100, false, false},
        {0, 100, true, 547, 0, false, 49, 100, false, false},
        {0, 100, true, 547, 0, false, -300, 100, false, false},
        // The editor's max side: never past 247 while the stop flag is set.
        {0, 100, true, 547, 300, true, 500, 247, false, false},
        {0, 100, true, 547, 300, false, 398, 547, false, true},
        {0, 100, true, 547, 300, false, 397, 247, false, false},
        // Without a zone, only a move beyond the limit counts as collapsing.
        {0, 0, false, 547, 0, false, -5, 0, true, false},
        {0, 0, false, 547, 0, false, 0, 0, false, false},
        {0, 0, false, 547, 0, false, 600, 547, false, true},
        {0, 0, false, 547, 0, false, 547, 547, false, false},
        // Limits in the wrong order leave the bar at MaxLimit.
        {300, 0, false, 200, 0, false, 250, 200, true, true},
        {300, 0, false, 200, 0, false, 100, 200, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.minLimit << "+" << k.minOffset << " " << k.maxLimit
                                        << "-" << k.maxOffset << " to " << k.target);
        freshWindow();
        SmartSplitter* s = engine(k.minLimit, k.minOffset, k.maxLimit, k.maxOffset);
        s->StopAtMinOffset = k.stopAtMin;
        s->StopAtMaxOffset = k.stopAtMax;
        moveBarTo(s, k.target);
        EXPECT_EQ(s->position(), k.expected);
        EXPECT_EQ(s->atMinLimit, k.atMin);
        EXPECT_EQ(s->atMaxLimit, k.atMax);
    }
}

TEST_F(SplitterMove, UnsetLowerLimitCountsAsZero) {
    SmartSplitter* s = engine(0, 0, 547, 0);
    s->MinLimit = 9999;
    moveBarTo(s, -50);
    EXPECT_EQ(s->MinLimit, 0);
    EXPECT_EQ(s->position(), 0);
}

TEST_F(SplitterMove, MovedIsRaisedForEveryMoveAndRelayoutButNotForNothing) {
    SmartSplitter* s = engine(0, 0, 547, 0);
    QSignalSpy moved(s, &SmartSplitter::Moved);
    s->moveDistance(0, false);
    EXPECT_EQ(moved.count(), 0);
    s->behave();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 0);
    moveBarTo(s, 260);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 60);
    // Against the limit the distance actually applied is reported.
    moveBarTo(s, 900);
    EXPECT_EQ(moved.takeFirst().at(0).toInt(), 547 - 260);
}

TEST_F(SplitterMove, ProportionPlacesTheBarAndStaysThroughResizes) {
    window->resize(404, 300);
    SmartSplitter* s = bar(100, 0, 4, 300);
    // Offsets given as -1 count as set and become 0: no stop zones.
    s->MinLimitOffset = -1;
    s->MaxLimitOffset = -1;
    s->attach(add<QPushButton>("before", 4, 10, 96, 20));
    show();
    s->behave();
    ASSERT_EQ(s->proportionMin, 0);
    ASSERT_EQ(s->proportionMax, 400);
    s->setProportion(0.5);
    EXPECT_EQ(s->position(), 200);
    EXPECT_DOUBLE_EQ(s->proportion(), 0.5);
    s->setProportion(2);
    EXPECT_EQ(s->position(), 400);
    EXPECT_TRUE(s->atMaxLimit);
    EXPECT_DOUBLE_EQ(s->proportion(), 1.0);

    s->StayProportional = true;
    s->setProportion(0.25);
    EXPECT_EQ(s->position(), 100);
    EXPECT_FALSE(s->atMaxLimit);
    resizeWindow(804, 300);
    s->behave();
    EXPECT_EQ(s->MaxLimit, 800);
    EXPECT_EQ(s->position(), 200);
    EXPECT_DOUBLE_EQ(s->proportion(), 0.25);
    // Back to the fraction it had when it opened.
    s->resetPosition();
    EXPECT_EQ(s->position(), 200);
}

TEST_F(SplitterMove, ProportionOfTheWrongKindIsReportedAndIgnored) {
    SmartSplitter* s = engine(0, 0, 400, 0);
    s->setProportion(0.5);
    ASSERT_EQ(s->position(), 200);
    s->showWarningsDialogs = true;
    s->setProportion(QVariant(5));
    EXPECT_EQ(s->position(), 200);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "The value type passed to the SmartSplitter 'splitty' method "
                        "'setProportion' is not a single or double.\n\nProportion must be "
                        "referenced as a single or double - double is preferred as that is how "
                        "it is referenced internally.");
    // Whole numbers 0 and 1 are fractions too.
    s->setProportion(QVariant(1));
    EXPECT_EQ(s->position(), 400);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(SplitterMove, SnappedBarFollowsItsLimitWhenTheWindowGrows) {
    SmartSplitter* s = bar(300, 0, 4, 300);
    auto* list = add<QListWidget>("list", 100, 10, 200, 200);
    s->attach(list);
    show();
    s->setMaxLimitOffset(100);
    ASSERT_EQ(s->MaxLimit, 596);
    s->setPosition(580);
    EXPECT_EQ(s->position(), 596);
    EXPECT_TRUE(s->atMaxLimit);
    EXPECT_EQ(boundsOf(list).width(), 496);

    resizeWindow(700, 400);
    s->behave();
    EXPECT_EQ(s->MaxLimit, 696);
    EXPECT_EQ(s->position(), 696);
    EXPECT_TRUE(s->atMaxLimit);
    EXPECT_EQ(boundsOf(list).width(), 596);

    // A drag back out of the zone's outer half lets go: it stops at the zone's inner edge.
    pressAt({697, 150});
    moveTo({630, 150});
    releaseAt({630, 150});
    EXPECT_FALSE(s->atMaxLimit);
    EXPECT_EQ(s->position(), 596);
    EXPECT_EQ(boundsOf(list).width(), 496);
}

TEST_F(SplitterMove, ControlsHideBelowTheirSizeAndComeBackOnlyIfMeantToBeSeen) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    s->MinLimitOffset = -1;
    auto* list = add<QListWidget>("list", 100, 10, 100, 100);
    auto* button = add<QPushButton>("button", 150, 150, 50, 20);
    s->attach(list);
    s->attach(button);
    s->setAttachedControlShouldResize(button, true);
    s->setMinLimit(0);
    show();
    struct Step {
        int position;
        int listWidth;
        bool listShown, buttonShown;
    };
    // The list spans 100 to the bar, the button 150 to the bar.
    const Step steps[] = {
        {120, 20, true, false}, {119, 19, false, false}, {152, 52, true, true},
        {151, 51, true, false}, {99, -1, false, false},  {160, 60, true, true},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.position);
        s->setPosition(k.position);
        EXPECT_EQ(RectControl::Width(list), k.listWidth);
        EXPECT_EQ(RectControl::isVisible(list), k.listShown);
        EXPECT_EQ(RectControl::isVisible(button), k.buttonShown);
    }
    s->setAttachedControlNormallyVisible(list, false);
    s->setPosition(110);
    s->setPosition(160);
    EXPECT_FALSE(RectControl::isVisible(list));
}

TEST_F(SplitterMove, ControlThatKeepsItsPlaceHidesWhileTheBarCoversIt) {
    struct Case {
        bool verticalBar;
        bool before;
        int position;
        bool shown;
    };
    // The fixed control spans 100..149 on the axis; the bar is 4 thick.
    const Case cases[] = {
        {true, true, 149, true},   {true, true, 148, false},  {false, true, 148, true},
        {false, true, 147, false}, {true, false, 97, true},   {true, false, 98, false},
        {false, false, 98, true},  {false, false, 99, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.verticalBar << k.before << " at " << k.position);
        freshWindow();
        const int start = k.before ? 170 : 60;
        SmartSplitter* s = k.verticalBar ? bar(start, 0, 4, 300) : bar(0, start, 300, 4);
        QWidget* fixed = k.verticalBar ? add<QPushButton>("fixed", 100, 10, 50, 20)
                                       : add<QPushButton>("fixed", 10, 100, 20, 50);
        s->attach(fixed);
        s->setAttachedControlShouldMove(fixed, false);
        s->setAttachedControlShouldResize(fixed, false);
        s->setMinLimit(0);
        s->setMaxLimit(500);
        s->setMinLimitOffset(0);
        s->setMaxLimitOffset(0);
        show();
        s->setPosition(k.position);
        EXPECT_EQ(RectControl::isVisible(fixed), k.shown);
    }
}

TEST_F(SplitterMove, ControlReachingOutOfItsContainerHides) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    s->MaxLimit = 550;
    auto* group = add<QGroupBox>("group", 204, 20, 200, 150);
    auto* inner = add<QLineEdit>("inner", 150, 30, 40, 20, LockLeft | LockTop, group);
    s->attach(group);
    show();
    s->setPosition(205);
    EXPECT_TRUE(RectControl::isVisible(inner));
    s->setPosition(220);
    EXPECT_EQ(boundsOf(group), QRect(224, 20, 180, 150));
    EXPECT_FALSE(RectControl::isVisible(inner));
    s->setPosition(200);
    EXPECT_TRUE(RectControl::isVisible(inner));
}

TEST_F(SplitterMove, WithoutLiveDragOnlyTheBarMovesUntilRelease) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    s->DisableLiveDrag = true;
    auto* after = add<QLineEdit>("after", 204, 20, 200, 20);
    s->attach(after);
    show();
    QSignalSpy moved(s, &SmartSplitter::Moved);
    pressAt({201, 150});
    moveTo({221, 150});
    moveTo({241, 150});
    EXPECT_EQ(s->position(), 240);
    EXPECT_EQ(boundsOf(after), QRect(204, 20, 200, 20));
    EXPECT_EQ(moved.count(), 0);
    releaseAt({241, 150});
    EXPECT_EQ(boundsOf(after), QRect(244, 20, 160, 20));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 40);

    // setPosition moves the controls at once, without the event.
    s->setPosition(220);
    EXPECT_EQ(boundsOf(after), QRect(224, 20, 180, 20));
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(SplitterMove, MouseEventsReachTheWindowUnlessTheBarIsConcealed) {
    SmartSplitter* s = bar(200, 0, 6, 300);
    s->attach(add<QLineEdit>("after", 206, 20, 200, 20));
    show();
    QSignalSpy down(s, &SmartSplitter::MouseDown);
    QSignalSpy dragged(s, &SmartSplitter::MouseDrag);
    QSignalSpy up(s, &SmartSplitter::MouseUp);
    QSignalSpy moved(s, &SmartSplitter::Moved);
    s->setConceal(true);
    drag({203, 100}, {{230, 100}});
    EXPECT_EQ(s->position(), 200);
    EXPECT_EQ(down.count() + dragged.count() + up.count() + moved.count(), 0);

    s->setConceal(false);
    // A step that does not move the mouse relative to the bar still reports the drag.
    drag({203, 100}, {{213, 100}, {213, 120}});
    EXPECT_EQ(s->position(), 210);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(dragged.count(), 2);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), 3);
    EXPECT_FALSE(s->mouseDownTriggered);
}

TEST_F(SplitterMove, ParallelBarsAttachedToADraggedBarAreLaidOutAgain) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    s->MaxLimit = 500;
    s->MaxLimitOffset = -1;
    auto* second = add<SmartSplitter>("second", 204, 0, 4, 300);
    second->MinLimitOffset = -1;
    second->MaxLimitOffset = -1;
    second->attach(add<QPushButton>("b", 300, 20, 40, 20));
    // Opened by that attach, the second bar found the first one against its left side.
    ASSERT_EQ(second->minAttachedControl, s);
    s->attach(second);
    show();
    QSignalSpy relaid(second, &SmartSplitter::Moved);
    s->setPosition(220);
    EXPECT_EQ(boundsOf(second).left(), 224);
    // Laid out once by the first bar's move; its own re-layout moves nothing.
    ASSERT_EQ(relaid.count(), 1);
    EXPECT_EQ(relaid.at(0).at(0).toInt(), 0);
}

TEST_F(SplitterMove, OffsetsFromControls) {
    SmartSplitter* s = engine(10, 0, 500, 0);
    auto* left = add<QPushButton>("left", 10, 10, 80, 20);
    auto* right = add<QPushButton>("right", 400, 10, 60, 20);
    s->setMinLimitOffset(left);
    EXPECT_EQ(s->MinLimitOffset, 80);
    s->setMaxLimitOffset(right);
    EXPECT_EQ(s->MaxLimitOffset, 500 - 400 + 4);
    EXPECT_THROW(s->setMinLimitOffset(static_cast<QWidget*>(nullptr)),
                 platform::NilObjectException);
    EXPECT_EQ(s->MinLimitOffset, 80);
}

TEST_F(SplitterMove, ResetKeepsTheDistanceToALockedEdge) {
    for (bool lockedRight : {false, true}) {
        SCOPED_TRACE(lockedRight);
        freshWindow();
        SmartSplitter* s = bar(300, 0, 4, 300, lockedRight ? LockRight | LockTop : LockLeft);
        s->attach(add<QPushButton>("before", 200, 10, 100, 20));
        show();
        s->setPosition(250);
        resizeWindow(700, 400);
        s->resetPosition();
        EXPECT_EQ(s->position(), lockedRight ? 400 : 300);
    }
}

TEST_F(SplitterMove, LayoutLimitsStayWhileUnsetOnesAreDerived) {
    struct Case {
        int layoutMin, layoutMax;
        int min, max; // after the derivation at opening
    };
    // The list before the bar starts at 40 (bar 4 thick), the one after it ends at 450.
    const Case cases[] = {{0, 0, 36, 450}, {5, 0, 5, 450}, {0, 500, 36, 500}, {5, 500, 5, 500}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.layoutMin << " " << k.layoutMax);
        freshWindow();
        SmartSplitter* s = bar(200, 0, 4, 300);
        s->MinLimit = k.layoutMin;
        s->MaxLimit = k.layoutMax;
        add<QListWidget>("before", 40, 10, 160, 100);
        add<QListWidget>("after", 204, 10, 246, 100);
        show();
        EXPECT_EQ(s->attachedControl.size(), 2);
        EXPECT_EQ(s->MinLimit, k.min);
        EXPECT_EQ(s->MaxLimit, k.max);
        EXPECT_EQ(s->proportionMin, 36);
        EXPECT_EQ(s->proportionMax, 450);
        EXPECT_DOUBLE_EQ(s->proportionAtOpen, (200.0 - 36) / (450 - 36));
    }
}

TEST_F(SplitterMove, ControlTheBarHidFollowsItsLocksFromWhereTheBarLeftIt) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    s->MaxLimit = 560;
    s->MaxLimitOffset = -1;
    auto* list = add<QListWidget>("list", 204, 10, 200, 100, LockLeft | LockRight | LockTop);
    s->attach(list);
    show();
    s->setPosition(390);
    ASSERT_FALSE(RectControl::isVisible(list));
    // Moved again while hidden, then the window grows: it stretches from its new place.
    s->setPosition(395);
    ASSERT_EQ(boundsOf(list), QRect(399, 10, 5, 100));
    resizeWindow(700, 400);
    s->behave();
    EXPECT_EQ(boundsOf(list), QRect(399, 10, 105, 100));
    EXPECT_TRUE(RectControl::isVisible(list));
}

TEST_F(SplitterMove, BarWithNothingAttachedStillMovesAndDraws) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    show();
    ASSERT_TRUE(s->attachedControl.isEmpty());
    s->behave();
    drag({201, 100}, {{251, 100}});
    EXPECT_EQ(s->position(), 250);
    s->setHandleType(0);
    window->grab();

    // A bar outside any window has nothing to attach and goes on working.
    SmartSplitter alone;
    alone.resize(4, 100);
    alone.attachNearbyControls();
    alone.behave();
    alone.setPosition(50);
    alone.setDebug(false);
    EXPECT_TRUE(alone.attachedControl.isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

// A bar snapped onto its upper limit, the pane's far edge, collapses the pane after it below
// nothing; through the window's resizes and the re-layouts that follow them the pane keeps that
// extent and its far edge stays on the window's edge, where the bar follows it.
TEST_F(SplitterMove, APaneCollapsedOntoTheFarEdgeStaysThereThroughResizes) {
    struct Case {
        const char* name;
        bool vertical;
        int grown, shrunk; // the window's extent across the bar after each resize
    } cases[] = {
        {"vertical bar", true, 800, 600},
        {"horizontal bar", false, 600, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshWindow();
        window->resize(700, 500);
        SmartSplitter* s = c.vertical ? bar(177, 0, 4, 500) : bar(0, 76, 700, 4);
        auto* pane = add<QListWidget>("pane", 181, 80, 519, 420, LockAll);
        s->attach(pane);
        show();
        const auto extent = [&] {
            return c.vertical ? RectControl::Width(pane) : RectControl::Height(pane);
        };
        const auto farEdge = [&] {
            return (c.vertical ? RectControl::Left(pane) : RectControl::Top(pane)) + extent();
        };
        s->setPosition(c.vertical ? 700 : 500);
        ASSERT_TRUE(s->atMaxLimit);
        const int collapsed = extent();
        ASSERT_EQ(collapsed, -4);
        ASSERT_FALSE(RectControl::isVisible(pane));
        for (const int size : {c.grown, c.shrunk}) {
            SCOPED_TRACE(size);
            resizeWindow(c.vertical ? size : 700, c.vertical ? 500 : size);
            s->behave();
            EXPECT_EQ(s->position(), size);
            EXPECT_EQ(extent(), collapsed);
            EXPECT_EQ(farEdge(), size);
            EXPECT_FALSE(RectControl::isVisible(pane));
        }
    }
}
