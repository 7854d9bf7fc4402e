// The progression editor's divider: the editor's controls at their design bounds, attached the
// way the editor attaches them, then dragged and resized.
#include "BQBasicPictureButton.h"
#include "BQButtonBar.h"
#include "MetalListBox.h"
#include "SplitterFixture.h"
#include "bqSpiffyWindow.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace splitter_test;
using namespace EdgeLocks;

namespace {

// Checks a one-pixel vertical divider between two lists inside a full editor window. The fixture
// puts the controls at fixed bounds, sets the divider's limits and attaches the controls from its
// Open signal, so a test has to call open() before it reads attachments or drags. Drags go to the
// window as mouse events, and results are read back as control bounds. The tests cover the
// attachment flags, the shifts, the stop zones and the layout after the window is widened.
class EditorWindow : public bqSpiffyWindow {
public:
    // The outer controls touch the edges: proglist ends at 159 + 388 = 547 and the bottom row at
    // 268 + 23 = 291.
    EditorWindow() : bqSpiffyWindow(547, 291) {}
};

class EditorSplitter : public SplitterTest {
protected:
    void SetUp() override {
        SplitterTest::SetUp();
        editor = new EditorWindow();
        editor->setContentMinimumSize(450, 245);
        const int T = LockTop, L = LockLeft, R = LockRight, B = LockBottom;
        put<BQButtonBar>("bb2", 221, 268, 326, 23, L | R | B);
        put<BQButtonBar>("bb1", 61, 268, 99, 23, L | B);
        put<QTableWidget>("proglist", 159, 90, 388, 179, L | T | R | B);
        put<MetalListBox>("grouplist", -1, -1, 161, 270, L | T | B);
        put<BQBasicPictureButton>("addchord", 159, 268, 31, 23, B);
        put<QLabel>("bpmCaption", 269, 61, 31, 17, L | T);
        put<QLineEdit>("editTempo", 230, 60, 36, 20, L | T);
        put<QLineEdit>("composerEdit", 230, 35, 301, 20, L | T | R);
        put<QLineEdit>("titleEdit", 230, 12, 301, 20, L | T | R);
        put<QLabel>("titleCaption", 168, 11, 54, 20, 0);
        put<QLabel>("authorCaption", 168, 36, 54, 20, 0);
        put<QLabel>("tempoCaption", 168, 60, 54, 20, L);
        put<BQBasicPictureButton>("addprog", -1, 268, 31, 23, L | B);
        splitty = put<SmartSplitter>("splitty", 159, -1, 1, 299, T | B);
        put<BQBasicPictureButton>("delprog", 30, 268, 31, 23, L | B);
        put<BQBasicPictureButton>("delchord", 190, 268, 31, 23, B);
        put<QCheckBox>("loopCheckbox", 372, 62, 53, 16, L | T);
        put<QLabel>("loopCaption", 294, 60, 76, 20, L | T);

        // The limits have to be in place before the window is shown, which opens the bar. With the
        // stop flag set the bar goes no further right than 547 - 300 = 247.
        splitty->MaxLimit = 547;
        splitty->MinLimit = 0;
        splitty->MaxLimitOffset = 300;
        splitty->MinLimitOffset = 100;
        splitty->StopAtMinOffset = true;
        splitty->StopAtMaxOffset = true;
        // Has to be connected before open(), since showing the window is what raises the signal.
        QObject::connect(splitty, &SmartSplitter::Open, [this] { splittyOpen(); });
        // Clears the pointer if the window goes away by itself, so the delete in TearDown then
        // acts on null, which does nothing.
        QObject::connect(editor, &QObject::destroyed, [this] { editor = nullptr; });
    }
    void TearDown() override {
        delete editor;
        SplitterTest::TearDown();
    }

    // A locks value of 0 becomes left and top, as for titleCaption and authorCaption. The name is
    // what c() searches by, so it must be unique in the window.
    template <typename W>
    W* put(const char* name, int left, int top, int width, int height, int locks) {
        auto* w = new W();
        w->setObjectName(QLatin1String(name));
        editor->place(w, left, top, width, height, locks ? locks : LockLeft | LockTop);
        return w;
    }
    QWidget* c(const char* name) const {
        return editor->content()->findChild<QWidget*>(QLatin1String(name));
    }

    // What the editor's Open handler of its bar does.
    void splittyOpen() {
        // Picks up what touches the bar: bb1, proglist, grouplist and addchord, which therefore
        // lead the expected table. Attaching bb1 and addchord again below adds no second entry.
        splitty->attachNearbyControls();
        splitty->attach(c("bb1"));
        splitty->setAttachedControlShouldResize(c("bb1"), true);
        splitty->attach(c("bb2"));
        splitty->setAttachedControlShouldResize(c("bb2"), true);
        splitty->attach(c("addchord"));
        splitty->setAttachedControlShouldResize(c("addchord"), false);
        splitty->attach(c("delchord"));
        splitty->setAttachedControlShouldResize(c("delchord"), false);
        splitty->attach(c("titleCaption"));
        splitty->setAttachedControlShouldResize(c("titleCaption"), false);
        // No flag is set for the two wide edits, so they keep the default from attach(), which the
        // flags test expects to be resizing.
        splitty->attach(c("titleEdit"));
        splitty->attach(c("authorCaption"));
        splitty->setAttachedControlShouldResize(c("authorCaption"), false);
        splitty->attach(c("composerEdit"));
        for (const char* n : {"tempoCaption", "loopCaption", "bpmCaption", "editTempo",
                              "loopCheckbox", "editTempo"})
            splitty->attach(c(n));
        for (const char* n : {"editTempo", "loopCaption", "bpmCaption"})
            splitty->setAttachedControlShouldResize(c(n), false);
    }

    // A failed ASSERT only leaves this helper, so the calling test would still go on.
    void open() {
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    // A drag of the bar in content coordinates, by mouse.
    void dragBar(int fromX, int toX) {
        QWidget* area = editor->content();
        // fromX has to be the bar's current left edge, since the bar is one pixel wide. The drag
        // takes two moves: from 159 to 209 it passes 184.
        const QPoint from(fromX, 150);
        QTest::mousePress(editor, Qt::LeftButton, {}, area->mapTo(editor, from));
        QTest::mouseMove(editor, area->mapTo(editor, QPoint((fromX + toX) / 2, 150)));
        QTest::mouseMove(editor, area->mapTo(editor, QPoint(toX, 150)));
        QTest::mouseRelease(editor, Qt::LeftButton, {}, area->mapTo(editor, QPoint(toX, 150)));
    }

    EditorWindow* editor = nullptr;
    SmartSplitter* splitty = nullptr;
};

// One row of the attachment list, whose parallel arrays share an index. behind marks a control
// left of the bar, and minSize is the smallest extent at which it is still shown.
struct Recorded {
    const char* name;
    bool behind, moves, resizes;
    int minSize;
};

} // namespace

TEST_F(EditorSplitter, AttachesTheEditorsControlsWithTheirFlags) {
    open();
    // Order matters, as rows are compared by index: first the touching controls, then the rest in
    // the order splittyOpen names them.
    const Recorded expected[] = {
        {"bb1", true, false, true, 2},
        {"proglist", false, true, true, 20},
        {"grouplist", true, false, true, 20},
        {"addchord", false, true, false, 2},
        {"bb2", false, true, true, 2},
        {"delchord", false, true, false, 2},
        {"titleCaption", false, true, false, 2},
        {"titleEdit", false, true, true, 20},
        {"authorCaption", false, true, false, 2},
        {"composerEdit", false, true, true, 20},
        {"tempoCaption", false, true, false, 2},
        {"loopCaption", false, true, false, 2},
        {"bpmCaption", false, true, false, 2},
        {"editTempo", false, true, false, 20},
        {"loopCheckbox", false, true, false, 18},
    };
    ASSERT_EQ(splitty->attachedControl.size(), int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const Recorded& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(splitty->attachedControl[i]->objectName(), QLatin1String(e.name));
        EXPECT_EQ(splitty->attachedControlBehind[i], e.behind);
        EXPECT_EQ(splitty->attachedControlShouldMove[i], e.moves);
        EXPECT_EQ(splitty->attachedControlShouldResize[i], e.resizes);
        EXPECT_EQ(splitty->attachedControlMinSizeVisible[i], e.minSize);
        EXPECT_FALSE(splitty->attachedControlShouldCenter[i]);
    }
    // The window gave both offsets, so nothing attached widened them.
    EXPECT_EQ(splitty->MinLimitOffset, 100);
    EXPECT_EQ(splitty->MaxLimitOffset, 300);
    EXPECT_TRUE(splitty->isVertical);
}

TEST_F(EditorSplitter, DragRightWidensTheLeftPaneAndShiftsOrNarrowsTheRight) {
    open();
    QSignalSpy moved(splitty, &SmartSplitter::Moved);
    dragBar(159, 209);
    EXPECT_EQ(boundsOf(splitty).left(), 209);
    struct Expect {
        const char* name;
        QRect bounds;
    };
    // The bar moves by 50. titleEdit goes from 230 to 280 and narrows from 301 to 251, so its
    // right edge stays at 531. addprog is not attached and keeps its place.
    const Expect expected[] = {
        {"grouplist", {-1, -1, 211, 270}},    {"bb1", {61, 268, 149, 23}},
        {"proglist", {209, 90, 338, 179}},    {"bb2", {271, 268, 276, 23}},
        {"addchord", {209, 268, 31, 23}},     {"delchord", {240, 268, 31, 23}},
        {"titleCaption", {218, 11, 54, 20}},  {"titleEdit", {280, 12, 251, 20}},
        {"composerEdit", {280, 35, 251, 20}}, {"editTempo", {280, 60, 36, 20}},
        {"loopCheckbox", {422, 62, 53, 16}},  {"addprog", {-1, 268, 31, 23}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(boundsOf(c(e.name)), e.bounds);
    }
    // The drag arrives in more than one step, so the distances are summed and only the total is
    // fixed.
    int total = 0;
    for (const QList<QVariant>& args : moved)
        total += args.at(0).toInt();
    EXPECT_EQ(total, 50);
}

TEST_F(EditorSplitter, StopZonesHoldTheBarBetween98And247) {
    open();
    // grouplist (left -1) bounds the bar below at -2; the layout's MaxLimit 547 stays.
    struct Case {
        int target;
        int expected;
    };
    // Each row starts where the previous one left the bar. 500 is held at 547 - 300 = 247 and 0 at
    // -2 + 100 = 98.
    const Case cases[] = {{500, 247}, {247, 247}, {246, 246}, {0, 98}, {98, 98}, {150, 150}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target);
        dragBar(boundsOf(splitty).left(), k.target);
        EXPECT_EQ(boundsOf(splitty).left(), k.expected);
        EXPECT_EQ(splitty->MinLimit, -2);
        EXPECT_EQ(splitty->MaxLimit, 547);
        EXPECT_FALSE(splitty->atMinLimit || splitty->atMaxLimit);
        // The left pane always ends at the bar, the chord list always starts at it.
        EXPECT_EQ(boundsOf(c("grouplist")).right() + 1, k.expected + 1);
        EXPECT_EQ(boundsOf(c("proglist")).left(), k.expected);
        EXPECT_EQ(boundsOf(c("proglist")).right() + 1, 547);
    }
}

TEST_F(EditorSplitter, WindowResizeKeepsBothPanesJoinedAtTheBar) {
    open();
    dragBar(159, 200);
    // The extra 153 pixels go to the right pane: proglist grows from 347 to 500 wide while the bar
    // stays at 200.
    editor->setWidth(700);
    splitty->behave();
    QApplication::processEvents();
    EXPECT_EQ(boundsOf(splitty).left(), 200);
    EXPECT_EQ(boundsOf(c("proglist")), QRect(200, 90, 500, 179));
    EXPECT_EQ(boundsOf(c("grouplist")), QRect(-1, -1, 202, 270));
    // titleEdit began with its right edge at 531, 16 short of 547, and its right lock keeps that
    // gap.
    EXPECT_EQ(boundsOf(c("titleEdit")).right() + 1, 700 - 16);
    EXPECT_EQ(boundsOf(c("bb2")).right() + 1, 700);
    // A drag after the resize works from the new layout.
    dragBar(200, 150);
    EXPECT_EQ(boundsOf(c("proglist")), QRect(150, 90, 550, 179));
    EXPECT_EQ(boundsOf(c("bb1")), QRect(61, 268, 90, 23));
}
