// Which controls a bar attaches and what it records for each.
#include "BQButtonBar.h"
#include "SplitterFixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

using namespace splitter_test;
using namespace EdgeLocks;

namespace {
// The list holds non-const pointers, so the lookup needs the cast; the widget itself is not
// touched.
bool attached(const SmartSplitter* s, const QWidget* c) {
    return s->attachedControl.contains(const_cast<QWidget*>(c));
}
// The result also indexes the parallel lists such as attachedControlShouldMove and
// attachedControlMinSizeVisible. It is -1 for a control that is not attached, so check it before
// using it as an index.
int indexIn(const SmartSplitter* s, const QWidget* c) {
    return s->attachedControl.indexOf(const_cast<QWidget*>(c));
}
} // namespace

using SplitterAttach = SplitterTest;

TEST_F(SplitterAttach, NearbyControlsWithinFivePixelsOfEitherLongSide) {
    // The horizontal cases are vertical ones with x and y swapped: {26, 40, 20, 60} mirrors {40,
    // 26, 60, 20}. Along the bar's length the same tolerance applies: a control at y 26 and 20
    // high ends at 46, 4 above the bar's top of 50, and still counts.
    struct Case {
        bool verticalBar;
        QRect control; // window coordinates
        bool attached;
    };
    // Vertical bar at x 100..103, y 50..249; horizontal bar at x 50..249, y 100..103.
    const Case cases[] = {
        {true, {40, 100, 60, 20}, true},   // ends at the bar's left side
        {true, {36, 100, 60, 20}, true},   // 4 pixels short of it
        {true, {35, 100, 60, 20}, false},  // 5 pixels short
        {true, {108, 100, 60, 20}, true},  // starts 4 pixels after the right side
        {true, {109, 100, 60, 20}, false}, // 5 pixels after
        {true, {100, 100, 60, 20}, true},  // starts at the bar's own left edge
        {true, {40, 26, 60, 20}, true},    // bottom edge 4 above the bar's top
        {true, {40, 25, 60, 20}, false},   // bottom edge 5 above
        {true, {40, 255, 60, 20}, false},  // top edge 5 below the bar's bottom
        {true, {40, 254, 60, 20}, true},   // top edge 4 below
        {true, {40, 20, 60, 300}, true},   // spans the whole bar
        {false, {100, 40, 20, 60}, true},  {false, {100, 35, 20, 60}, false},
        {false, {100, 108, 20, 60}, true}, {false, {100, 109, 20, 60}, false},
        {false, {26, 40, 20, 60}, true},   {false, {25, 40, 20, 60}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.verticalBar << " " << k.control.x() << "," << k.control.y());
        // A new window per case keeps the previous case's control and bar out of the search.
        freshWindow();
        // The arguments run left, top, width, height. The bar's longer side makes its direction: 4
        // by 200 is vertical, 200 by 4 horizontal.
        SmartSplitter* s = k.verticalBar ? bar(100, 50, 4, 200) : bar(50, 100, 200, 4);
        QWidget* c = add<QPushButton>("c", k.control.x(), k.control.y(), k.control.width(),
                                      k.control.height());
        s->attachNearbyControls();
        EXPECT_EQ(attached(s, c), k.attached);
        // The thin bar meets its own tests and is left out.
        EXPECT_FALSE(attached(s, s));
    }
}

TEST_F(SplitterAttach, NearbySearchKeepsToTheBarsContainerAndPage) {
    auto* tabs = add<QTabWidget>("tabs", 10, 10, 500, 300);
    QWidget* page0 = new QWidget();
    // Both pages lie at the same place in the window, so position alone can't tell their controls
    // apart.
    QWidget* page1 = new QWidget();
    tabs->addTab(page0, "a");
    tabs->addTab(page1, "b");
    auto* s = new SmartSplitter(page0);
    s->setGeometry(100, 20, 4, 150);
    auto* samePage = new QPushButton(page0);
    // It ends at 40 + 60 = 100, exactly on the bar's left edge, and the button on the other page
    // gets the same geometry. Distance therefore can't be the reason when one is attached and the
    // other is not.
    samePage->setGeometry(40, 50, 60, 20);
    auto* otherPage = new QPushButton(page1);
    otherPage->setGeometry(40, 50, 60, 20);
    // In the window itself at the same window position as samePage.
    const QRect there = RectControl::bounds(samePage);
    auto* outside = add<QPushButton>("outside", there.x(), there.y(), 60, 20);
    s->attachNearbyControls();
    EXPECT_TRUE(attached(s, samePage));
    EXPECT_FALSE(attached(s, otherPage));
    EXPECT_FALSE(attached(s, outside));
    // The page widget in between is skipped: the control's parent counts as the tab widget itself,
    // and the page is told by its index.
    EXPECT_EQ(RectControl::parentControl(samePage), tabs);
    EXPECT_EQ(RectControl::tabPanelIndex(otherPage), 1);
}

TEST_F(SplitterAttach, RecordsSizeOffsetAndStretchByKindOfControl) {
    // One row per kind of control and bar direction. A lockEdges of 0 stands for the plain left
    // and top locks, filled in where the control is placed.
    struct Case {
        const char* what;
        bool verticalBar;
        std::function<QWidget*()> make;
        int lockEdges;
        bool resizes;
        int minSize;
        int offset; // the stop zone the control asks for on its side
    };
    // With a horizontal bar the scroll bar's policy changes the stop zone: a list asks for 66
    // while a horizontal scroll bar is possible and 30 once it is off, a text edit for 46 and 30.
    auto noHScroll = [](QAbstractScrollArea* a) {
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return a;
    };
    // Wrapping makes a label stretch with a horizontal bar, where its height changes, but not with
    // a vertical one. A label that does not wrap stretches with neither.
    auto wrapped = [] {
        auto* l = new QLabel("text");
        l->setWordWrap(true);
        return l;
    };
    // The pixmap is what turns this label into an image well, which stretches with a vertical bar
    // where a text label does not.
    auto image = [] {
        auto* l = new QLabel();
        QPixmap pm(4, 4);
        pm.fill(Qt::red);
        l->setPixmap(pm);
        return l;
    };
    auto frame = [](QFrame::Shape shape) {
        auto* f = new QFrame();
        f->setFrameShape(shape);
        return f;
    };
    // A pair of opposite locks makes a button stretch just when it runs across the bar: left and
    // right with a vertical bar, top and bottom with a horizontal one.
    const int LR = LockLeft | LockRight, TB = LockTop | LockBottom;
    const Case cases[] = {
        {"list", true, [] { return new QListWidget(); }, 0, true, 20, 86},
        {"list h-scroll", false, [] { return new QListWidget(); }, 0, true, 20, 66},
        {"list no h-scroll", false, [&] { return noHScroll(new QListWidget()); }, 0, true, 20, 30},
        {"check box", true, [] { return new QCheckBox(); }, 0, false, 18, 60},
        {"check box", false, [] { return new QCheckBox(); }, 0, false, 2, 30},
        {"radio", true, [] { return new QRadioButton(); }, 0, false, 18, 60},
        {"line edit", true, [] { return new QLineEdit(); }, 0, true, 20, 60},
        {"line edit", false, [] { return new QLineEdit(); }, 0, false, 2, 30},
        {"text edit", true, [] { return new QTextEdit(); }, 0, true, 20, 80},
        {"text edit", false, [] { return new QTextEdit(); }, 0, true, 2, 46},
        {"text edit no h-scroll", false, [&] { return noHScroll(new QTextEdit()); }, 0, true, 2,
         30},
        {"popup", true, [] { return new QComboBox(); }, 0, true, 18, 40},
        {"popup", false, [] { return new QComboBox(); }, 0, false, 2, 30},
        {"label", true, [] { return new QLabel("x"); }, 0, false, 2, 40},
        {"label", false, [] { return new QLabel("x"); }, 0, false, 2, 30},
        {"wrapping label", false, wrapped, 0, true, 2, 30},
        {"wrapping label", true, wrapped, 0, false, 2, 40},
        {"group box", true, [] { return new QGroupBox(); }, 0, true, 28, 100},
        {"page panel", false, [] { return new QStackedWidget(); }, 0, true, 28, 100},
        {"tab panel", true, [] { return new QTabWidget(); }, 0, true, 28, 140},
        {"button", true, [] { return new QPushButton(); }, 0, false, 2, 30},
        {"button locked left and right", true, [] { return new QPushButton(); }, LR, true, 2, 30},
        {"button locked left and right", false, [] { return new QPushButton(); }, LR, false, 2, 30},
        {"button locked top and bottom", false, [] { return new QPushButton(); }, TB, true, 2, 30},
        {"separator", true, [&] { return frame(QFrame::HLine); }, 0, true, 2, 30},
        {"rectangle", true, [&] { return frame(QFrame::Box); }, 0, true, 2, 30},
        {"placard", true, [&] { return frame(QFrame::StyledPanel); }, 0, true, 2, 30},
        {"image well", true, image, 0, true, 2, 30},
        {"canvas", true, [] { return new BQButtonBar(); }, 0, true, 2, 30},
        {"slider", true, [] { return new QSlider(); }, 0, false, 2, 30},
        {"bar across", true, [] { return new SmartSplitter(); }, 0, true, 2, 30},
        {"parallel bar", true, [] { return new SmartSplitter(); }, LR, false, 2, 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.what << (k.verticalBar ? " vertical" : " horizontal"));
        // Offsets build up on a bar as controls are attached, so a shared bar would carry one
        // row's stop zone into the next.
        freshWindow();
        SmartSplitter* s = k.verticalBar ? bar(100, 0, 4, 300) : bar(0, 100, 300, 4);
        QWidget* c = k.make();
        c->setObjectName("c");
        // After the bar; a second bar lies across this one unless it is the parallel case.
        const bool parallel = QLatin1String(k.what) == QLatin1String("parallel bar");
        // The control starts at 104, directly after the bar's 100 + 4, so its stop zone shows up
        // in MaxLimitOffset and it counts as not behind the bar.
        QRect r = k.verticalBar ? QRect(104, 20, 80, 40) : QRect(20, 104, 80, 40);
        // A second bar needs a thin shape, as the 80 by 40 rectangle would not set its direction
        // clearly: 80 by 4 lies across the vertical bar, 4 by 80 beside it.
        if (qobject_cast<SmartSplitter*>(c))
            r = parallel ? QRect(104, 20, 4, 80) : QRect(104, 20, 80, 4);
        // Geometry and locks have to be in place before attach, which derives the recorded size
        // and the stretch flag from them.
        EdgeLocks::placeWidget(c, window.get(), r, k.lockEdges ? k.lockEdges : LockLeft | LockTop);
        s->attach(c);
        const int i = indexIn(s, c);
        // A failed lookup would give -1, and the list accesses below would run out of range, hence
        // the assert.
        ASSERT_GE(i, 0);
        EXPECT_EQ(s->attachedControlShouldResize[i], k.resizes);
        EXPECT_EQ(s->attachedControlMinSizeVisible[i], k.minSize);
        EXPECT_EQ(s->MaxLimitOffset, k.offset);
        EXPECT_FALSE(s->attachedControlBehind[i]);
        EXPECT_TRUE(s->attachedControlShouldMove[i]);
        // The size kept is the one measured across the bar: 80 wide for most vertical cases, 40
        // high for horizontal ones.
        EXPECT_EQ(s->attachedControlSize[i], k.verticalBar ? r.width() : r.height());
    }
}

TEST_F(SplitterAttach, SidesBoundingControlsAndStopZones) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    auto* farLeft = add<QPushButton>("farLeft", 10, 10, 50, 20);
    auto* nearLeft = add<QPushButton>("nearLeft", 100, 40, 100, 20);
    auto* shortRight = add<QPushButton>("shortRight", 204, 10, 50, 20);
    auto* longRight = add<QListWidget>("longRight", 204, 40, 300, 200);
    // On the left the nearer button goes first and on the right the farther list, so neither the
    // first nor the last control attached can pass for the outermost one. The casts give the
    // initializer list a single element type.
    for (QWidget* c : {static_cast<QWidget*>(nearLeft), static_cast<QWidget*>(farLeft),
                       static_cast<QWidget*>(longRight), static_cast<QWidget*>(shortRight)})
        s->attach(c);
    // The outermost edge on a side decides: farLeft starts at 10 against 100, and longRight ends
    // at 504 against 254.
    EXPECT_EQ(s->minAttachedControl, farLeft);
    EXPECT_EQ(s->maxAttachedControl, longRight);
    const int before = indexIn(s, nearLeft);
    EXPECT_TRUE(s->attachedControlBehind[before]);
    // A control before the bar stays where it is when the bar moves, while one after it travels
    // along.
    EXPECT_FALSE(s->attachedControlShouldMove[before]);
    // A button before the bar asks for 30, the list after it for 86.
    EXPECT_EQ(s->MinLimitOffset, 30);
    // The button attached after the list asks for 30 and does not lower the 86 already there: the
    // largest request on a side wins.
    EXPECT_EQ(s->MaxLimitOffset, 86);
}

TEST_F(SplitterAttach, OffsetsTheLayoutGaveStay) {
    struct Case {
        int layoutMinOffset;
        int expectedMinOffset;
        bool propSet;
    };
    // Zero means that no offset was given, so the list's own 86 is taken. Any other value counts
    // as given: 20 is kept although it is less than 86, and -10 is raised to 0 yet still marked as
    // set.
    const Case cases[] = {{100, 100, true}, {-10, 0, true}, {0, 86, false}, {20, 86, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.layoutMinOffset);
        freshWindow();
        SmartSplitter* s = bar(200, 0, 4, 300);
        // This has to precede attach, since attaching is what settles whether the offset was
        // given.
        s->MinLimitOffset = k.layoutMinOffset;
        s->attach(add<QListWidget>("list", 20, 20, 180, 200));
        EXPECT_EQ(s->minLimitOffsetPropSet, k.propSet);
        // A given offset is left as it is (raised to 0 when negative), even below what the
        // control asks for.
        EXPECT_EQ(s->MinLimitOffset, k.propSet ? std::max(0, k.layoutMinOffset) : 86);
    }
}

TEST_F(SplitterAttach, IgnoresNilItselfLinesAndRepeats) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    auto* line = add<QFrame>("line", 204, 10, 50, 2);
    // Without the declared kind this frame would be judged by its class and shape, and frames are
    // otherwise attachable.
    RectControl::declareKind(line, RectControl::Kind::Line);
    auto* b = add<QPushButton>("b", 204, 40, 50, 20);
    s->attach(nullptr);
    s->attach(s);
    s->attach(line);
    s->attach(b);
    s->attach(b);
    // Five calls leave one entry: nil, the bar itself, the line and the second request for b add
    // nothing, and all of it without a message.
    EXPECT_EQ(s->attachedControl.size(), 1);
    EXPECT_TRUE(shown.isEmpty());
    // The warning switch is cleared at initialization; set again it reports the repeat.
    s->showWarningsDialogs = true;
    s->attach(b);
    EXPECT_EQ(s->attachedControl.size(), 1);
    // These lists are read with the index of attachedControl. If a refused request still appended
    // to one of them, the flags of controls attached later would be read from the wrong place.
    for (auto* list :
         {&s->attachedControlShouldMove, &s->attachedControlShouldResize, &s->attachedControlBehind,
          &s->attachedControlShouldCenter, &s->attachedControlNormallyVisible})
        EXPECT_EQ(list->size(), 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "The control 'b' is already attached to smartSplitter 'splitty'.   This "
                        "attach request will be ignored.");
}

TEST_F(SplitterAttach, ContainerBringsItsControlsWhichTravelWithIt) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    auto* group = add<QGroupBox>("group", 204, 20, 200, 150);
    // The position is relative to the group, so in the window this button starts at 204 + 10 =
    // 214.
    auto* inner = add<QPushButton>("inner", 10, 30, 80, 20, LockLeft | LockTop, group);
    auto* leftGroup = add<QGroupBox>("leftGroup", 20, 20, 180, 150);
    auto* reaching = add<QLineEdit>("reaching", 100, 30, 77, 20, LockLeft | LockTop, leftGroup);
    // This one ends at 20 + 10 + 60 = 90 in the window, far from the group's edge at 200, so it
    // keeps its width.
    auto* shortOne = add<QLineEdit>("shortOne", 10, 60, 60, 20, LockLeft | LockTop, leftGroup);
    s->attach(group);
    s->attach(leftGroup);
    ASSERT_TRUE(attached(s, inner));
    const int i = indexIn(s, inner);
    // The group carries its children when it moves. If the bar moved them as well, they would
    // shift twice.
    EXPECT_FALSE(s->attachedControlShouldMove[i]);
    EXPECT_FALSE(s->attachedControlShouldResize[i]);
    // The group box's own stop zone is 100, and its contents can't bring the side below that.
    EXPECT_GE(s->MaxLimitOffset, 100);
    // Before the bar an inner control stretches only when it reaches to within 5 pixels of its
    // container's far edge (177 + 20 + 100 = 197 against 200).
    EXPECT_TRUE(s->attachedControlShouldResize[indexIn(s, reaching)]);
    EXPECT_FALSE(s->attachedControlShouldResize[indexIn(s, shortOne)]);

    show();
    const QRect innerBefore = boundsOf(inner);
    // The bar goes from 200 to 250, so the group follows to 250 + 4 = 254 and its button shifts by
    // the same 50.
    s->setPosition(250);
    EXPECT_EQ(boundsOf(group).left(), 254);
    EXPECT_EQ(boundsOf(inner), innerBefore.translated(50, 0));

    // Letting go of a container lets go of its contents.
    s->unAttach(group, false);
    EXPECT_FALSE(attached(s, group));
    EXPECT_FALSE(attached(s, inner));
    // The line edit belongs to the other group and is not affected.
    EXPECT_TRUE(attached(s, reaching));
}

TEST_F(SplitterAttach, CentringAndStretchingExcludeEachOther) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    // The limit is given directly so that the span to centre in is known without showing the
    // window.
    s->MaxLimit = 596;
    auto* b = add<QLineEdit>("b", 204, 20, 100, 20);
    s->attach(b);
    ASSERT_TRUE(s->attachedControlShouldResize[0]);
    // The control moves in this very call. The span from 204 to 596 has its middle at 400, so a
    // width of 100 puts the left edge at 350.
    s->setAttachedControlShouldCenter(b, true);
    EXPECT_FALSE(s->attachedControlShouldResize[0]);
    // Centred at once between the bar's far edge (204) and the given MaxLimit.
    EXPECT_EQ(boundsOf(b), QRect(204 + (596 - 204) / 2 - 50, 20, 100, 20));
    // The exclusion works in both directions: whichever of the two was asked for last clears the
    // other.
    s->setAttachedControlShouldResize(b, true);
    EXPECT_FALSE(s->attachedControlShouldCenter[0]);
}

TEST_F(SplitterAttach, OpenHandlerThatAttachesReplacesTheNearbySearch) {
    for (bool handlerAttaches : {true, false}) {
        SCOPED_TRACE(handlerAttaches);
        freshWindow();
        SmartSplitter* s = bar(200, 0, 4, 300);
        // It ends at 150 + 50 = 200, on the bar, so a nearby search is bound to find it. The other
        // button at 400 is out of reach and can get attached just through the handler.
        auto* touching = add<QPushButton>("touching", 150, 20, 50, 20);
        auto* far = add<QPushButton>("far", 400, 20, 50, 20);
        int opens = 0;
        // The handler calls attach while the bar is still opening. That nested call must not open
        // the bar a second time, which the counter would show.
        QObject::connect(s, &SmartSplitter::Open, [&] {
            ++opens;
            if (handlerAttaches)
                s->attach(far);
        });
        // Used before its window shows, the bar opens at that moment, and only then.
        s->attach(nullptr);
        // Even a nil request, which attaches nothing, is enough to open the bar.
        EXPECT_EQ(opens, 1);
        show();
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(attached(s, far), handlerAttaches);
        // When the handler attached something the search is skipped altogether, so the touching
        // button stays out. When it attached nothing the search runs and picks that button up.
        EXPECT_EQ(attached(s, touching), !handlerAttaches);
    }
}

TEST_F(SplitterAttach, ClosingTheWindowLetsGoOfEverything) {
    SmartSplitter* s = bar(200, 0, 4, 300);
    auto* before = add<QPushButton>("before", 150, 10, 50, 20);
    show();
    // No attach call was made: showing the window opened the bar, and its search took the touching
    // button. Without this check the empty lists at the end would prove nothing.
    ASSERT_TRUE(attached(s, before));
    QSignalSpy closed(s, &SmartSplitter::Close);
    window->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(s->attachedControl.isEmpty());
    // The parallel lists have to empty together with attachedControl, or their indexes would no
    // longer agree.
    EXPECT_TRUE(s->attachedControlBehind.isEmpty());
    EXPECT_EQ(s->minAttachedControl, nullptr);
    // Letting go does not move or resize the control.
    EXPECT_EQ(boundsOf(before), QRect(150, 10, 50, 20));
}
