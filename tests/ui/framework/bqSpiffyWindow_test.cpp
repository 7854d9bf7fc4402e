// The window base: placement kept in the preference tree, Window-menu membership and the order
// of the events a subclass sees.
#include "FrameworkFixture.h"
#include "RectControl.h"
#include "WindowPlacement.h"
#include "plst_IntegerProperty.h"
#include <QGuiApplication>
#include <QScreen>

namespace {

// Opens and closes windows built on the window base and checks what each one restores, saves and
// reports. Stored placements are text such as "120/85" under the keys w-name-p for the position
// and w-name-s for the size; they are read when the window opens and written when it moves,
// resizes or closes, as far as its two flags allow. Most tests put a value in the preference tree,
// open a window through the fixture's helper and compare its frame or the keys. The rest cover
// menu membership, event order, edge locks and the toolbar.
class WindowBaseTest : public FrameworkFixture {
protected:
    RecordingWindow* open(const QString& prefName, bool position, bool size) {
        auto* w = keep(new RecordingWindow(QStringLiteral("Test"), prefName, position, size));
        // The layout's own place, which a missing or unusable stored value leaves alone.
        w->setLeft(50);
        w->setTop(70);
        w->show();
        settle();
        return w;
    }
};

TEST_F(WindowBaseTest, FirstOpenCreatesNoKeysAndKeepsTheLayoutPlace) {
    RecordingWindow* w = open(QStringLiteral("progressions"), true, true);
    EXPECT_EQ(w->Left(), 50);
    EXPECT_EQ(w->Top(), 70);
    EXPECT_EQ(w->Width(), 240);
    EXPECT_EQ(w->Height(), 160);
    // Opening alone must not store anything; a key appears after a move, a resize or a close.
    EXPECT_FALSE(ovPrefsLayer::preferences()->HasKey(QStringLiteral("w-progressions-p")));
    EXPECT_FALSE(ovPrefsLayer::preferences()->HasKey(QStringLiteral("w-progressions-s")));
    // The place set before showing is not reported as a move, so a subclass doesn't take its own
    // layout for a user's action.
    EXPECT_FALSE(w->events.contains(QStringLiteral("Moved")));
    EXPECT_FALSE(w->events.contains(QStringLiteral("Resized")));
}

TEST_F(WindowBaseTest, MoveResizeAndCloseWriteTheKeys) {
    RecordingWindow* w = open(QStringLiteral("progressions"), true, true);
    w->setLeft(120);
    w->setTop(85);
    // The key is written some time after the move and not inside the setter, so the test waits for
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pref("w-progressions-p") == "120/85"; }, 2000))
        << pref("w-progressions-p").toStdString();
    EXPECT_TRUE(w->events.contains(QStringLiteral("Moved")));
    w->setWidth(547);
    w->setHeight(291);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pref("w-progressions-s") == "547/291"; }, 2000))
        << pref("w-progressions-s").toStdString();
    EXPECT_TRUE(w->events.contains(QStringLiteral("Resized")));

    // Close writes what the window has then, whatever was stored before.
    ovPrefsLayer::setPrefString(QStringLiteral("w-progressions-p"), QStringLiteral("1/1"));
    ovPrefsLayer::setPrefString(QStringLiteral("w-progressions-s"), QStringLiteral("1/1"));
    w->close();
    EXPECT_EQ(pref("w-progressions-p"), "120/85");
    EXPECT_EQ(pref("w-progressions-s"), "547/291");
    EXPECT_EQ(w->events.last(), "Close");
}

TEST_F(WindowBaseTest, WhichKeysAreWrittenFollowsTheTwoFlags) {
    struct Case {
        const char* name;
        bool position, size;
        const char* positionAfterClose;
        const char* sizeAfterResize;
        const char* sizeAfterClose;
    };
    // The position column shows that close stores the place whenever the position flag is set,
    // even though the window was never moved: 50/70 is the place the helper gave it.
    const Case cases[] = {
        {"neither", false, false, "<none>", "<none>", "<none>"},
        {"position", true, false, "50/70", "<none>", "<none>"},
        // Size alone is saved on resize but neither restored nor saved at close.
        {"sizeonly", false, true, "<none>", "300/200", "300/200"},
        {"both", true, true, "50/70", "300/200", "300/200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = QStringLiteral("w-%1-p").arg(c.name);
        const QString s = QStringLiteral("w-%1-s").arg(c.name);
        RecordingWindow* w = open(QString::fromLatin1(c.name), c.position, c.size);
        w->setWidth(300);
        w->setHeight(200);
        settle();
        EXPECT_EQ(pref(s), c.sizeAfterResize);
        // With the key gone, a size found after closing can only have been written by the close
        // itself.
        ovPrefsLayer::preferences()->Remove(s);
        w->close();
        EXPECT_EQ(pref(p), c.positionAfterClose);
        // Close stores the size only with both flags set, so the condition overrides the table for
        // the size-only row and expects no key there.
        EXPECT_EQ(pref(s), QString::fromLatin1(c.size && c.position ? c.sizeAfterClose : "<none>"));
    }
}

TEST_F(WindowBaseTest, StoredPlacementIsRestoredOnTheNextOpen) {
    ovPrefsLayer::setPrefString(QStringLiteral("w-progressions-p"), QStringLiteral("120/85"));
    ovPrefsLayer::setPrefString(QStringLiteral("w-progressions-s"), QStringLiteral("547/291"));
    RecordingWindow* w = open(QStringLiteral("progressions"), true, true);
    EXPECT_EQ(w->Left(), 120);
    EXPECT_EQ(w->Top(), 85);
    EXPECT_EQ(w->Width(), 547);
    EXPECT_EQ(w->Height(), 291);
    w->close();

    // A window that keeps only its position ignores a stored size.
    RecordingWindow* again = open(QStringLiteral("progressions"), true, false);
    EXPECT_EQ(again->Left(), 120);
    EXPECT_EQ(again->Top(), 85);
    // 240 is the window's own width; the stored 547 must have no effect without the size flag.
    EXPECT_EQ(again->Width(), 240);
}

TEST(WindowPlacementFields, FieldsReadAsTheirLeadingNumbers) {
    // Fields split at "/"; a field without a leading number reads as 0.
    struct Case {
        const char* text;
        QPoint fields;
    };
    // Reading a field stops at the first character that doesn't continue the number, so "4x" gives
    // 4 and "7.9" gives 7. A third field is ignored, and a lacking second one counts as 0.
    const Case cases[] = {
        {"120/85", {120, 85}}, {"300", {300, 0}}, {"abc/def", {0, 0}}, {"", {0, 0}},
        {"12/", {12, 0}},      {"/40", {0, 40}},  {"1/2/3", {1, 2}},   {"4x/5", {4, 5}},
        {"-20/35", {-20, 35}}, {"7.9/8", {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bqSpiffyWindow::placementFields(QString::fromLatin1(c.text)), c.fields);
    }
}

TEST_F(WindowBaseTest, APositionWithExtraFieldsOrTextIsRestoredFromItsNumbers) {
    const struct {
        const char* text;
        // Both fields begin with a number here, which is what a restore needs; trailing letters
        // and further fields do no harm.
        QPoint position;
    } cases[] = {{"180/120/7", {180, 120}}, {"150x/90", {150, 90}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ovPrefsLayer::setPrefString(QStringLiteral("w-fields-p"), QString::fromLatin1(c.text));
        RecordingWindow* w = open(QStringLiteral("fields"), true, false);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QPoint(w->Left(), w->Top()), c.position);
        w->close();
    }
}

TEST_F(WindowBaseTest, ADamagedStoredPositionKeepsTheDefaultPlace) {
    // A field without a number would otherwise move the window to the screen's edge.
    for (const char* text : {"abc/def", "", "300", "12/", "/40", "x1/2", "garbage"}) {
        SCOPED_TRACE(text);
        // Closing stores the window's place again, so each round writes its damaged text afresh
        // before it opens the window.
        ovPrefsLayer::setPrefString(QStringLiteral("w-damaged-p"), QString::fromLatin1(text));
        RecordingWindow* w = open(QStringLiteral("damaged"), true, false);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Left(), 50);
        EXPECT_EQ(w->Top(), 70);
        ovPrefsLayer::preferences()->Remove(QStringLiteral("w-damaged-p"));
        w->close();
    }
}

TEST_F(WindowBaseTest, AStoredSizeThatReadsAsNothingKeepsTheWindowsOwnSize) {
    struct Case {
        const char* text;
        QSize size;
    };
    // A size is used only if both numbers are above zero. "300" lacks a height and "-5/100" has a
    // negative width, so both keep 240 x 160, while the letter after 291 is ignored.
    const Case cases[] = {
        {"547/291x", {547, 291}}, {"300", {240, 160}},  {"abc/def", {240, 160}},
        {"0/0", {240, 160}},      {"/200", {240, 160}}, {"-5/100", {240, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ovPrefsLayer::setPrefString(QStringLiteral("w-sized-s"), QString::fromLatin1(c.text));
        // Both flags are needed, as the size flag alone would not restore any size.
        RecordingWindow* w = open(QStringLiteral("sized"), true, true);
        EXPECT_EQ(QSize(w->Width(), w->Height()), c.size);
        ovPrefsLayer::preferences()->Remove(QStringLiteral("w-sized-s"));
        w->close();
    }
}

TEST_F(WindowBaseTest, AStoredValueOfAnotherTypeIsNoPlacement) {
    // Reading it as text would fail; the window still opens, in its own place.
    ovPrefsLayer::preferences()->Add(QStringLiteral("w-bad-p"), 12);
    RecordingWindow* w = open(QStringLiteral("bad"), true, false);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Left(), 50);
    EXPECT_EQ(w->Top(), 70);
}

TEST_F(WindowBaseTest, AWindowStoredOffEveryScreenComesBackOnOne) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ovPrefsLayer::setPrefString(QStringLiteral("w-lost-p"), QStringLiteral("-1200/80"));
    // At -1200 a window 240 wide ends at -960, completely outside the primary screen, so it has to
    // be moved; its top of 80 can stay.
    RecordingWindow* w = open(QStringLiteral("lost"), true, false);
    EXPECT_GE(w->Left(), screen.left());
    // QRect's right() is the last column inside the rectangle, so the edge itself lies one
    // further.
    EXPECT_LE(w->Left() + w->Width(), screen.right() + 1);
    EXPECT_EQ(w->Top(), 80);

    // Partly off the screen: brought on as far as it takes, no farther.
    w->close();
    ovPrefsLayer::setPrefString(QStringLiteral("w-lost-p"),
                                QStringLiteral("%1/60").arg(screen.right() - 100));
    RecordingWindow* partly = open(QStringLiteral("lost"), true, false);
    // Stored with its left edge 100 pixels before the last column, the window sticks out by 139 of
    // its 240 pixels. It moves left by just that much, until its right edge meets the screen's.
    EXPECT_EQ(partly->Left(), screen.right() + 1 - partly->Width());
    EXPECT_EQ(partly->Top(), 60);
}

// Stored on a larger screen, or at a smaller scale: too large for the screen it opens on.
TEST_F(WindowBaseTest, AStoredFrameLargerThanTheScreenIsReducedToFitOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int titleBar = WindowPlacement::kTitleBarHeight;
    // Across, the frame fits: it starts 100 pixels in and is 200 narrower than the screen. Down,
    // it starts near the bottom and is taller than the screen, so only top and height have to
    // change.
    ovPrefsLayer::setPrefString(
        QStringLiteral("w-big-p"),
        QStringLiteral("%1/%2").arg(screen.left() + 100).arg(screen.bottom() - 80));
    ovPrefsLayer::setPrefString(
        QStringLiteral("w-big-s"),
        QStringLiteral("%1/%2").arg(screen.width() - 200).arg(screen.height() + 124));
    RecordingWindow* w = open(QStringLiteral("big"), true, true);
    // Top() is the top of the content, and the widget itself may begin higher, for a menu bar. The
    // difference has to be left out of the height that the content can get.
    const int bar = w->Top() - w->geometry().top();
    EXPECT_EQ(w->Left(), screen.left() + 100);
    EXPECT_EQ(w->Width(), screen.width() - 200);
    // Title bar and menu bar both have to fit above the content, so they push its top down and are
    // taken off its height in the next check.
    EXPECT_EQ(w->Top(), screen.top() + titleBar + bar);
    EXPECT_EQ(w->Height(), screen.height() - titleBar - bar);
    w->close();
    // What is saved is the frame the window got.
    EXPECT_EQ(
        pref("w-big-s"),
        QStringLiteral("%1/%2").arg(screen.width() - 200).arg(screen.height() - titleBar - bar));
}

TEST_F(WindowBaseTest, WhereWindowsCannotBePlacedOnlyTheSizeIsKept) {
    // Stands in for a window system that doesn't let a program choose where its windows go.
    class Unplaceable : public TestServices {
    public:
        bool windowsCanBePlaced() const override { return false; }
    };
    // The fixture's own pointer is replaced along with the installed services, so the helpers that
    // go through it see the same object as the windows.
    FrameworkServices::install(services = std::make_shared<Unplaceable>());
    ovPrefsLayer::setPrefString(QStringLiteral("w-wl-p"), QStringLiteral("300/300"));
    ovPrefsLayer::setPrefString(QStringLiteral("w-wl-s"), QStringLiteral("400/250"));
    RecordingWindow* w = open(QStringLiteral("wl"), true, true);
    // The stored 300 is ignored and the layout's 50 stays, while the stored size below is applied
    // as usual.
    EXPECT_EQ(w->Left(), 50);
    EXPECT_EQ(w->Width(), 400);
    EXPECT_EQ(w->Height(), 250);
    // A move now must not reach the preferences, neither by itself nor through the close that
    // follows.
    w->setLeft(10);
    settle();
    w->close();
    // The stored position is not overwritten by a position the window system never gave.
    EXPECT_EQ(pref("w-wl-p"), "300/300");
    EXPECT_EQ(pref("w-wl-s"), "400/250");

    // A size larger than the screen is reduced to it all the same.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ovPrefsLayer::setPrefString(
        QStringLiteral("w-wl-s"),
        QStringLiteral("%1/%2").arg(screen.width() + 500).arg(screen.height() + 500));
    w = open(QStringLiteral("wl"), true, true);
    EXPECT_EQ(w->Width(), screen.width());
    // The height loses the title bar and anything above the content, even though the window's
    // position is left alone.
    EXPECT_EQ(w->Height(), screen.height() - WindowPlacement::kTitleBarHeight -
                               (w->Top() - w->geometry().top()));
}

TEST_F(WindowBaseTest, EventsComeInTheirOrderAndTheWindowIsListedMeanwhile) {
    RecordingWindow* w = open(QStringLiteral("order"), true, false);
    // The save flags are set while the window is still hidden, and Open comes after it has become
    // visible. A subclass can rely on that order.
    EXPECT_EQ(w->events.value(0), "SetPrefSave visible=0");
    EXPECT_EQ(w->events.value(1), "Open visible=1");
    EXPECT_TRUE(windowMenu().isListed(w));
    w->close();
    // The window leaves the menu during close(), without waiting for the object to be deleted.
    EXPECT_FALSE(windowMenu().isListed(w));
    EXPECT_EQ(w->events.last(), "Close");
}

// The item's state follows the front window. The base step turns the item off, and a subclass can
// turn it on again in its own EnableMenuItems, so the state has to be worked out anew in each
// pass.
TEST_F(WindowBaseTest, EnablingStepDisablesExportProgressionUnlessTheWindowEnablesIt) {
    class Editor : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;

    protected:
        // The override is reached through the pass that the menu bar runs, not by a direct call
        // from the test.
        void EnableMenuItems() override {
            FrameworkServices::current().fileExportProgression()->setEnabled(true);
        }
    };
    MenuItem* exportItem = services->bar.Find(QStringLiteral("FileExportprogression"));
    ASSERT_NE(exportItem, nullptr);
    services->bar.runEnablingPass();
    EXPECT_TRUE(exportItem->Enabled()) << "no window: the item enables itself";

    RecordingWindow* plain = open(QString(), false, false);
    services->bar.runEnablingPass();
    EXPECT_FALSE(exportItem->Enabled());

    auto* editor = keep(new Editor(QStringLiteral("Progressions")));
    editor->show();
    services->bar.runEnablingPass();
    EXPECT_TRUE(exportItem->Enabled());

    // The editor is still open but no longer in front, so its wish to enable the item doesn't
    // count any more.
    plain->Show();
    services->bar.runEnablingPass();
    EXPECT_FALSE(exportItem->Enabled());
}

TEST_F(WindowBaseTest, OpeningFailsLoudlyWithoutAWindowMenu) {
    services->bar.Remove(services->bar.Child(QStringLiteral("WindowMenu")));
    auto* w = keep(new RecordingWindow(QStringLiteral("Lonely")));
    // The failure has to come before the window appears; otherwise a window that no menu lists
    // would stay on the screen.
    EXPECT_THROW(w->show(), platform::NilObjectException);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(WindowBaseTest, ControlsKeepTheirDistanceToTheEdgesTheyAreLockedTo) {
    using namespace EdgeLocks;
    auto* w = keep(new RecordingWindow(QStringLiteral("Locks")));
    struct Case {
        const char* name;
        int edges;
        QRect after; // once the 240 x 160 content has grown by 60 x 40
    };
    // Locking one side moves the control and locking both sides stretches it. With 60 more across,
    // "right" goes from 10 to 70, and "stretch" widens from 30 to 90. Without a lock on an axis,
    // or with just the left or top one, nothing changes there, which is why "stretch across" keeps
    // its height of 40.
    const Case cases[] = {
        {"unlocked", 0, {10, 20, 30, 40}},
        {"left top", LockLeft | LockTop, {10, 20, 30, 40}},
        {"right", LockRight | LockTop, {70, 20, 30, 40}},
        {"right bottom", LockRight | LockBottom, {70, 60, 30, 40}},
        {"stretch", LockAll, {10, 20, 90, 80}},
        {"stretch across", LockLeft | LockRight, {10, 20, 90, 40}},
    };
    QList<QWidget*> controls;
    // All controls start from the same rectangle, so any difference afterwards comes from the
    // locks alone.
    for (const Case& c : cases)
        controls << w->place(new QWidget, 10, 20, 30, 40, c.edges);
    w->show();
    w->setWidth(300);
    w->setHeight(200);
    settle();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(controls[i]->geometry(), cases[i].after);
    }
    // A control the program moves keeps its new distances from then on.
    controls[2]->move(100, 20);
    // Moved to 100, the control ends at 130, which is 170 from the right edge of a content 300
    // wide. At 320 it has to end at 150, so its left is 120; the old distance would have given 90.
    w->setWidth(320);
    settle();
    EXPECT_EQ(controls[2]->x(), 120);
}

// A hidden control may be given an extent below 1 (a splitter collapses a pane so): the window
// layer keeps it, and the locks work from it, so the far edge keeps its distance to the
// window's edge through every later resize.
TEST_F(WindowBaseTest, LockedControlsKeepAnExtentBelowZeroTheyWereGiven) {
    using namespace EdgeLocks;
    struct Case {
        const char* name;
        bool across;       // the width and left, or the height and top
        // The pane starts as wide as the window allows, 181 + 519 = 700, and is collapsed to left
        // 701 and width -1, so its far edge is still 700. At 800 the width becomes 99, and at 600
        // it becomes -101. Going down, the same happens from 500 to 600 and then to 400.
        int grown, shrunk; // the window's extent along that axis after each resize
        int extentGrown, extentShrunk;
    } cases[] = {
        {"across", true, 800, 600, 99, -101},
        {"down", false, 600, 400, 99, -101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = keep(new RecordingWindow(QStringLiteral("Collapsed")));
        w->show();
        w->setWidth(700);
        w->setHeight(500);
        settle();
        // Placed after the resize, so its distances are taken from a content of 700 x 500 and the
        // pane reaches the right and bottom edges exactly.
        QWidget* pane = w->place(new QWidget, 181, 80, 519, 420, LockAll);
        // Collapsed onto the window's far edge: one pixel beyond it, 1 pixel less than nothing.
        pane->hide();
        if (c.across) {
            // Set through RectControl, because a widget's own size can't go below zero and the -1
            // would be lost.
            RectControl::setWidth(pane, -1);
            RectControl::setLeft(pane, 701);
        } else {
            RectControl::setHeight(pane, -1);
            RectControl::setTop(pane, 501);
        }
        const auto resize = [&](int extent) {
            if (c.across)
                w->setWidth(extent);
            else
                w->setHeight(extent);
            settle();
        };
        // Reads the extent that the window layer remembers, which may be negative; widgetExtent
        // below reads what the widget really has.
        const auto extent = [&] {
            return c.across ? RectControl::Width(pane) : RectControl::Height(pane);
        };
        // Left plus width, or top plus height, stays equal to the window's extent even when the
        // extent is negative: 701 - 101 = 600.
        const auto farEdge = [&] {
            return c.across ? RectControl::Left(pane) + RectControl::Width(pane)
                            : RectControl::Top(pane) + RectControl::Height(pane);
        };
        const auto widgetExtent = [&] { return c.across ? pane->width() : pane->height(); };
        resize(c.grown);
        EXPECT_EQ(extent(), c.extentGrown);
        EXPECT_EQ(farEdge(), c.grown);
        EXPECT_EQ(widgetExtent(), c.extentGrown);
        resize(c.shrunk);
        EXPECT_EQ(extent(), c.extentShrunk);
        EXPECT_EQ(farEdge(), c.shrunk);
        EXPECT_EQ(widgetExtent(), 0) << "the widget itself is never less than nothing";
        // The other axis follows its own locks.
        const QRect bounds = RectControl::bounds(pane);
        // Neither resize touched this axis, so start and extent have to be exactly those the pane
        // was placed with.
        EXPECT_EQ(c.across ? bounds.top() : bounds.left(), c.across ? 80 : 181);
        EXPECT_EQ(c.across ? bounds.height() : bounds.width(), c.across ? 420 : 519);
    }
}

} // namespace

namespace {

TEST_F(WindowBaseTest, LockedControlsFollowASizeRestoredBeforeTheWindowShows) {
    using namespace EdgeLocks;
    ovPrefsLayer::setPrefString(QStringLiteral("w-grown-s"), QStringLiteral("300/200"));
    auto* w =
        keep(new RecordingWindow(QStringLiteral("Grown"), QStringLiteral("grown"), true, true));
    // Placed while the content still has its own size of 240 x 160; the stored 300 x 200 arrives
    // when the window shows. The locks must take their distances from the earlier size, or the
    // controls would end up in the wrong place.
    QWidget* corner = w->place(new QWidget, 200, 110, 30, 40, LockRight | LockBottom);
    QWidget* stretched = w->place(new QWidget, 10, 20, 220, 130, LockAll);
    w->show();
    settle();
    // Stops the test if the size was not restored, since the geometry below would then say nothing
    // about the locks.
    ASSERT_EQ(QSize(w->Width(), w->Height()), QSize(300, 200));
    // The content grew by 60 x 40, so the corner control moves from (200, 110) to (260, 150), and
    // the stretched one below grows from 220 x 130 to 280 x 170.
    EXPECT_EQ(corner->geometry(), QRect(260, 150, 30, 40));
    EXPECT_EQ(stretched->geometry(), QRect(10, 20, 280, 170));
}

} // namespace

namespace {

TEST_F(WindowBaseTest, AToolbarLiesOutsideTheContentAreaWhichKeepsItsSizeAndPlace) {
    RecordingWindow* w = open(QStringLiteral("tb"), false, false);
    const QRect before(w->Left(), w->Top(), w->Width(), w->Height());
    auto* bar = new QWidget;
    bar->setMinimumHeight(40);
    // The toolbar is created without a parent and becomes a child of the window here, so from then
    // on it is deleted along with the window.
    w->setToolbar(bar);
    settle();
    EXPECT_EQ(w->Width(), before.width());
    EXPECT_EQ(w->Height(), before.height());
    EXPECT_EQ(w->content()->height(), before.height());
    EXPECT_EQ(bar->parentWidget(), w);
    // The content starts below the toolbar, which spans the window.
    EXPECT_EQ(w->content()->y(), bar->geometry().bottom() + 1);
    EXPECT_EQ(bar->width(), w->width());
    // Top() keeps meaning the top of the content on the screen, so it lies below the widget's own
    // top by whatever stands above the content.
    EXPECT_EQ(w->Top(), w->geometry().y() + w->content()->y());
    // Height is that of the content too: the window becomes 100 high plus the space that the
    // toolbar takes, and the toolbar loses nothing.
    w->setHeight(100);
    EXPECT_EQ(w->content()->height(), 100);
    EXPECT_EQ(w->height(), 100 + w->content()->y());
}

} // namespace
