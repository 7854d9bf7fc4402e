// The Window menu: its fixed items, one item per open window with the check mark on the front
// one, removal at close, and Zoom.
#include "FrameworkFixture.h"
#include "NotifyingMenuItem.h"
#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Checks the shared Window menu against the windows that are open. Showing a window adds an item
// after the five fixed ones, along with handlers on Zoom and Minimize, and closing or destroying
// the window takes them out again. Texts, check marks and enabled states are brought up to date by
// the menu bar's enabling pass, so the tests run that pass before they read them. Choosing an item
// is imitated by a pass followed by triggering its action.
class WindowMenuTest : public FrameworkFixture {
protected:
    RecordingWindow* openWindow(const QString& title) {
        auto* w = keep(new RecordingWindow(title));
        w->show();
        return w;
    }

    // Window items start at index 5, right after the fixed ones; a change in the number of fixed
    // items has to be followed here and in the checks below.
    QStringList windowItemTexts() {
        QStringList texts;
        for (int i = 5; i < windowMenu().Count(); ++i)
            texts << windowMenu().Item(i)->Text();
        return texts;
    }

    QList<bool> windowItemChecks() {
        QList<bool> checks;
        for (int i = 5; i < windowMenu().Count(); ++i)
            checks << windowMenu().Item(i)->Checked();
        return checks;
    }

    // What choosing an item from the opened menu does: the pass, then the shared action.
    void choose(MenuItem* item) {
        // The pass has to come first, because it settles which handler is active and whether the
        // item is enabled, and a disabled action ignores the trigger.
        services->bar.runEnablingPass();
        item->action()->trigger();
    }
};

TEST_F(WindowMenuTest, AFreshMenuHoldsTheFixedItems) {
    WindowMenuItem menu;
    const char* names[] = {"WindowZoomWindow", "WindowMinimizeWindow", "WindowSeparator1",
                           "WindowBringAllToFront", "WindowSeparator3"};
    const char* texts[] = {"Zoom Window", "Minimize Window", "-", "Bring All To Front", "-"};
    ASSERT_EQ(menu.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.Item(i)->Name(), names[i]);
        EXPECT_EQ(menu.Item(i)->Text(), texts[i]);
        EXPECT_NE(dynamic_cast<NotifyingMenuItem*>(menu.Item(i)), nullptr);
    }
    EXPECT_EQ(menu.WindowMinimizeWindow()->KeyShortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // Bring All To Front has its one handler from the start, while Zoom and Minimize gain one with
    // each listed window.
    EXPECT_EQ(menu.WindowBringAllToFront()->handlerCount(), 1);
}

TEST_F(WindowMenuTest, ThreeWindowsAreListedInOrderWithTheFrontOneChecked) {
    const QString longTitle = QStringLiteral("A window title of forty characters, yes");
    ASSERT_EQ(longTitle.size(), 39);
    RecordingWindow* a = openWindow(QStringLiteral("Chord Browser"));
    // The added mark makes the title 40 characters long, well over the limit, and the item is
    // expected to show its first 31.
    RecordingWindow* b = openWindow(longTitle + QStringLiteral("!"));
    RecordingWindow* c = openWindow(QStringLiteral("Reverse Lookup"));
    settle();
    services->bar.runEnablingPass();
    EXPECT_EQ(windowItemTexts(), (QStringList{QStringLiteral("Chord Browser"), longTitle.left(31),
                                              QStringLiteral("Reverse Lookup")}));
    EXPECT_EQ(windowItemChecks(), (QList<bool>{false, false, true}));

    // Choosing a window's item brings it to the front; the next pass moves the check mark.
    choose(windowMenu().Item(5));
    EXPECT_EQ(ovWindowList::frontmost(), a);
    services->bar.runEnablingPass();
    EXPECT_EQ(windowItemChecks(), (QList<bool>{true, false, false}));

    // A title changed while open shows at the next pass.
    b->setWindowTitle(QStringLiteral("Renamed"));
    services->bar.runEnablingPass();
    EXPECT_EQ(windowMenu().Item(6)->Text(), "Renamed");

    // Closing one removes its item and only its handlers.
    b->close();
    EXPECT_EQ(windowItemTexts(),
              (QStringList{QStringLiteral("Chord Browser"), QStringLiteral("Reverse Lookup")}));
    // Three windows gave three handlers; closing one leaves two, which belong to the windows still
    // listed.
    EXPECT_EQ(windowMenu().WindowZoomWindow()->handlerCount(), 2);
    EXPECT_EQ(windowMenu().WindowMinimizeWindow()->handlerCount(), 2);
    EXPECT_TRUE(windowMenu().isListed(a));
    EXPECT_TRUE(windowMenu().isListed(c));
}

TEST_F(WindowMenuTest, AddingTwiceListsOnceAndRemovingAnUnlistedWindowChangesNothing) {
    RecordingWindow* a = openWindow(QStringLiteral("Same"));
    RecordingWindow* b = openWindow(QStringLiteral("Same"));
    // The window was already listed when it was shown, so this call must add neither an item nor a
    // handler: 5 fixed items and 2 windows make 7.
    windowMenu().AddWindowToMenu(a);
    EXPECT_EQ(windowMenu().Count(), 7);
    EXPECT_EQ(windowMenu().WindowZoomWindow()->handlerCount(), 2);
    // Equal titles are allowed, but the item names have to differ so that each item can be told
    // apart.
    EXPECT_NE(windowMenu().Item(5)->Name(), windowMenu().Item(6)->Name());

    QWidget stranger;
    windowMenu().RemoveWindowFromMenu(&stranger);
    EXPECT_EQ(windowMenu().Count(), 7);
    EXPECT_THROW(windowMenu().AddWindowToMenu(nullptr), DBCModule::RequireException);
    (void)b;
}

TEST_F(WindowMenuTest, AWindowDestroyedWithoutClosingLeavesTheMenu) {
    // Not handed to keep(), because the test deletes the window itself.
    auto* w = new RecordingWindow(QStringLiteral("Gone"));
    w->show();
    EXPECT_EQ(windowMenu().Count(), 6);
    // Nothing calls close() here, so the menu has to notice the destruction by itself.
    delete w;
    EXPECT_EQ(windowMenu().Count(), 5);
    EXPECT_EQ(windowMenu().WindowZoomWindow()->handlerCount(), 0);

    // Any window, not only ours.
    auto* plain = new QWidget;
    windowMenu().AddWindowToMenu(plain);
    EXPECT_EQ(windowMenu().Count(), 6);
    delete plain;
    EXPECT_EQ(windowMenu().Count(), 5);
    // A handler left behind would refer to a destroyed window, and the pass is where it would be
    // asked about it.
    EXPECT_NO_THROW(services->bar.runEnablingPass());
}

TEST_F(WindowMenuTest, ZoomFillsTheScreenAndASecondZoomRestoresTheFrame) {
    RecordingWindow* back = openWindow(QStringLiteral("Behind"));
    RecordingWindow* w = openWindow(QStringLiteral("Front"));
    w->setLeft(100);
    w->setTop(120);
    settle();
    const QRect before(w->Left(), w->Top(), w->Width(), w->Height());
    const QRect behind(back->Left(), back->Top(), back->Width(), back->Height());
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();

    NotifyingMenuItem* zoom = windowMenu().WindowZoomWindow();
    choose(zoom);
    settle();
    // The zoomed frame starts at (5, 45) and ends exactly at the screen's right and bottom edges,
    // since the same 5 and 45 are taken off its size.
    EXPECT_EQ(QRect(w->Left(), w->Top(), w->Width(), w->Height()),
              QRect(5, 45, screen.width() - 5, screen.height() - 45));
    // Each listed window has its own Zoom handler, so this makes sure that the one for the window
    // behind did not act.
    EXPECT_EQ(QRect(back->Left(), back->Top(), back->Width(), back->Height()), behind);

    // Moving the zoomed window by hand does not matter: Zoom restores the saved frame.
    w->setLeft(30);
    choose(zoom);
    settle();
    EXPECT_EQ(QRect(w->Left(), w->Top(), w->Width(), w->Height()), before);
}

TEST_F(WindowMenuTest, ZoomAndMinimizeApplyOnlyToTheFrontWindow) {
    NotifyingMenuItem* zoom = windowMenu().WindowZoomWindow();
    NotifyingMenuItem* bringAll = windowMenu().WindowBringAllToFront();
    services->bar.runEnablingPass();
    EXPECT_FALSE(zoom->Enabled());
    EXPECT_FALSE(bringAll->Enabled()) << "no window open";

    RecordingWindow* w = openWindow(QStringLiteral("Only"));
    // Without a zoom box the front window's handler turns Zoom down, yet Minimize stays available,
    // so the two are decided separately.
    w->setZoomIcon(false);
    services->bar.runEnablingPass();
    EXPECT_FALSE(zoom->Enabled()) << "no zoom box";
    EXPECT_TRUE(windowMenu().WindowMinimizeWindow()->Enabled());
    EXPECT_TRUE(bringAll->Enabled());

    w->setZoomIcon(true);
    services->bar.runEnablingPass();
    EXPECT_TRUE(zoom->Enabled());
    // Looks at the handler that claimed the item: it has to be the zoom handler of the front
    // window, not just any handler that enables the item.
    auto claimed = std::dynamic_pointer_cast<ZoomWindowMenuHandler>(zoom->activeHandler());
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->windowRef(), w);
}

TEST_F(WindowMenuTest, CtrlMMinimizesTheFrontWindowWithoutOpeningTheMenu) {
    RecordingWindow* back = openWindow(QStringLiteral("Back"));
    RecordingWindow* front = openWindow(QStringLiteral("Front"));
    front->activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so going on without
    // activation would make the key press meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));
    QTest::keyClick(front, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return front->isMinimized(); }, 2000));
    EXPECT_FALSE(back->isMinimized());
}

TEST_F(WindowMenuTest, BringAllToFrontKeepsTheOrderAndShowsTheFrontWindow) {
    RecordingWindow* a = openWindow(QStringLiteral("A"));
    RecordingWindow* b = openWindow(QStringLiteral("B"));
    settle();
    const QList<QWidget*> before = ovWindowList::windows();
    choose(windowMenu().WindowBringAllToFront());
    // Raising windows one by one in the wrong order would reverse the stack, so the whole list is
    // compared and not just the front window.
    EXPECT_EQ(ovWindowList::windows(), before);
    EXPECT_EQ(ovWindowList::frontmost(), b);
    (void)a;
}

TEST(WindowMenuText, CutsAtThirtyOneCharactersNeverInsideOne) {
    struct Case {
        QString title, listed;
    };
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // outside the BMP
    // The limit counts characters, not QString units. The clef takes two units, so 30 letters and
    // one clef are 31 characters in 32 units; cutting at 31 units would leave half a clef. The
    // second clef is the 32nd character and is dropped.
    const Case cases[] = {
        {QString(31, QLatin1Char('x')), QString(31, QLatin1Char('x'))},
        {QString(40, QLatin1Char('y')), QString(31, QLatin1Char('y'))},
        {QString(), QString()},
        {QString(30, QLatin1Char('z')) + clef + clef, QString(30, QLatin1Char('z')) + clef},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowMenuText(c.title), c.listed);
}

} // namespace
