// The menu model: the enabling pass before every command, shortcuts that work without an opened
// menu, the order in which a command is offered, and the notifying item's handler list.
#include "FrameworkFixture.h"
#include "NotifyingMenuItem.h"
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>

namespace {

// Drives the menu model with real key presses and direct calls on the menu bar that the base
// fixture installs for each test. A key press first runs the enabling pass, and the command is
// carried out only if its item and menu come out enabled. The fixture's own item is switched on by
// an enabler that reads a flag, so a test steers the pass by setting that flag. The notifying item
// is tested without a bar or window: its enabling step lets handlers claim it, and its action then
// goes to the claimer.
class MenuModelTest : public FrameworkFixture {
protected:
    void SetUp() override {
        // The base must run first, since it creates the services and the bar used below.
        FrameworkFixture::SetUp();
        auto* edit = new MenuItem(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
        item = new MenuItem(QStringLiteral("EditTranspose"), QStringLiteral("Transpose"),
                            QKeySequence(Qt::CTRL | Qt::Key_T), false);
        // Returning true marks the command as handled; false would offer it to the front window
        // and then the application.
        item->onAction = [this] {
            ++fired;
            return true;
        };
        edit->Append(item);
        services->bar.Append(edit);
        // This step never turns the item off. With allow false the item ends disabled because the
        // pass itself drops the earlier state.
        services->bar.addEnabler([this] {
            if (allow)
                item->setEnabled(true);
        });
    }

    RecordingWindow* activeWindow() {
        auto* w = keep(new RecordingWindow(QStringLiteral("Keys")));
        w->show();
        w->activateWindow();
        // Shortcuts depend on the active window, so wait for activation before any key is sent.
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    MenuItem* item = nullptr;
    bool allow = false;
    int fired = 0;
};

TEST_F(MenuModelTest, TheEnablingPassDecidesWhetherAShortcutFires) {
    RecordingWindow* w = activeWindow();
    // A stale enabled state from before counts for nothing: the pass runs first.
    item->setEnabled(true);
    QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(item->Enabled());

    // No menu was ever opened, yet the shortcut fires once the pass enables the item.
    allow = true;
    QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuModelTest, AShortcutOfADisabledMenuDoesNotFire) {
    RecordingWindow* w = activeWindow();
    allow = true;
    // The item itself is enabled through allow, so only the state of its menu can stop the
    // shortcut. The hook runs within the pass that the key press starts.
    services->bar.Child(QStringLiteral("EditMenu"))->onEnableMenu = [this] {
        services->bar.Child(QStringLiteral("EditMenu"))->setEnabled(false);
    };
    QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
}

TEST_F(MenuModelTest, ATextFieldKeepsItsOwnEditingKeys) {
    auto* copy = new MenuItem(QStringLiteral("EditCopy"), QStringLiteral("&Copy"),
                              QKeySequence(Qt::CTRL | Qt::Key_C), true);
    int copies = 0;
    copy->onAction = [&] { return ++copies, true; };
    services->bar.Child(QStringLiteral("EditMenu"))->Append(copy);
    RecordingWindow* w = activeWindow();
    auto* field = w->place(new QLineEdit(QStringLiteral("text")), 10, 10, 100, 22);
    // A child added to a window already on screen stays hidden until shown, and a hidden field
    // cannot take the focus.
    field->show();
    field->setFocus();
    // The field has the focus and uses Ctrl+C itself, so the enabled menu item with the same
    // shortcut is not run.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies, 0);
    QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(fired, 0) << "disabled";
}

TEST_F(MenuModelTest, ACommandGoesToTheItemThenTheFrontWindowThenTheApplication) {
    auto* plain = new MenuItem(QStringLiteral("FilePrint"), QStringLiteral("Print"));
    services->bar.Child(QStringLiteral("EditMenu"))->Append(plain);
    QStringList calls;
    services->bar.bindHandler(QStringLiteral("FilePrint"), [&] { return calls << "app", true; });
    // No window is open yet, so the application's handler answers.
    EXPECT_TRUE(services->bar.performAction(plain));

    RecordingWindow* w = activeWindow();
    w->AddMenuHandler(QStringLiteral("FilePrint"), [&] { return calls << "window", true; });
    EXPECT_TRUE(services->bar.performAction(plain));

    plain->onAction = [&] { return calls << "item", true; };
    EXPECT_TRUE(services->bar.performAction(plain));

    // A handler that declines passes the command on.
    plain->onAction = [&] { return calls << "item declined", false; };
    // This takes the place of the window's earlier handler; were that one still asked, "window"
    // would show up again in the last call.
    w->AddMenuHandler(QStringLiteral("FilePrint"),
                      [&] { return calls << "window declined", false; });
    EXPECT_TRUE(services->bar.performAction(plain));
    // The first three calls stop at one handler each. The fourth runs through all three levels,
    // giving six entries.
    EXPECT_EQ(calls,
              (QStringList{"app", "window", "item", "item declined", "window declined", "app"}));
}

TEST_F(MenuModelTest, BoundAutoEnableItemsEndThePassEnabled) {
    MenuItem* edit = services->bar.Child(QStringLiteral("EditMenu"));
    auto* appBound = new MenuItem(QStringLiteral("EditCopy"), QStringLiteral("&Copy"));
    auto* windowBound = new MenuItem(QStringLiteral("EditPaste"), QStringLiteral("&Paste"));
    auto* unbound = new MenuItem(QStringLiteral("EditCut"), QStringLiteral("Cu&t"));
    for (MenuItem* i : {appBound, windowBound, unbound})
        edit->Append(i);
    services->bar.bindHandler(QStringLiteral("EditCopy"), [] { return true; });
    // An enabling step that turns all three off.
    services->bar.addEnabler([&] {
        // Items with a handler are enabled after this step has run, otherwise the copy item would
        // stay off.
        for (MenuItem* i : {appBound, windowBound, unbound})
            i->setEnabled(false);
    });
    RecordingWindow* w = activeWindow();
    services->bar.runEnablingPass();
    EXPECT_TRUE(appBound->Enabled());
    // Nothing handles the paste command yet, neither the front window nor the application.
    EXPECT_FALSE(windowBound->Enabled());
    EXPECT_FALSE(unbound->Enabled());

    w->AddMenuHandler(QStringLiteral("EditPaste"), [] { return true; });
    // The new window handler counts from the next pass on, so the pass is run again.
    services->bar.runEnablingPass();
    EXPECT_TRUE(windowBound->Enabled());
    EXPECT_FALSE(unbound->Enabled());
}

TEST_F(MenuModelTest, EveryWindowsBarSharesTheItemsActions) {
    RecordingWindow* a = activeWindow();
    RecordingWindow* b = activeWindow();
    ASSERT_NE(a->menuBarWidget(), nullptr);
    // Both bars hold the same QAction objects in the same order, so one change to an item shows in
    // every window.
    EXPECT_EQ(a->menuBarWidget()->actions(), b->menuBarWidget()->actions());
    item->setEnabled(false);
    EXPECT_FALSE(item->action()->isEnabled());
    // A menu added later reaches the bars that exist already.
    auto* extra = new MenuItem(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    services->bar.Append(extra);
    EXPECT_TRUE(a->menuBarWidget()->actions().contains(extra->action()));
    EXPECT_TRUE(b->menuBarWidget()->actions().contains(extra->action()));
    // Opening a menu runs the pass.
    allow = true;
    // Emitting the signal by hand has the effect of opening the menu without a popup on screen.
    Q_EMIT services->bar.Child(QStringLiteral("EditMenu"))->menu()->aboutToShow();
    EXPECT_TRUE(item->Enabled());
}

// A handler that records when it is asked and claims the item when told to.
class ProbeHandler : public AbstractMenuHandler {
public:
    ProbeHandler(QString name, bool claims, QStringList* log)
        : m_name(std::move(name)), m_claims(claims), m_log(log) {}

protected:
    void EnableMenu(NotifyingMenuItem* item) override {
        *m_log << QStringLiteral("enable ") + m_name;
        // Claiming enables the item and makes this handler the one that receives the action.
        if (m_claims)
            claim(item);
    }
    bool Action(NotifyingMenuItem*) override {
        *m_log << QStringLiteral("action ") + m_name;
        return true;
    }

private:
    QString m_name;
    bool m_claims;
    // Not owned. The tests declare the list before the item and the handlers, so it outlives them.
    QStringList* m_log;
};

TEST(NotifyingMenuItemTest, TheLastClaimingHandlerReceivesTheCommand) {
    QStringList log;
    NotifyingMenuItem item(QStringLiteral("Item"), QStringLiteral("Item"));
    auto a = std::make_shared<ProbeHandler>("A", true, &log);
    auto b = std::make_shared<ProbeHandler>("B", false, &log);
    auto c = std::make_shared<ProbeHandler>("C", true, &log);
    item.AddHandler(a);
    item.AddHandler(b);
    item.AddHandler(c);
    // Start from disabled, so that the enabled state below can only come from a claim.
    item.setEnabled(false);
    item.EnableMenu();
    EXPECT_TRUE(item.Enabled());
    EXPECT_TRUE(item.Action());
    // A's claim does not end the round: B and C are still asked, and C's later claim replaces A's.
    // Only C then gets the action.
    EXPECT_EQ(log, (QStringList{"enable A", "enable B", "enable C", "action C"}));
}

TEST(NotifyingMenuItemTest, TheHandlerListHoldsEachHandlerOnceByIdentity) {
    QStringList log;
    NotifyingMenuItem item;
    auto a = std::make_shared<ProbeHandler>("A", false, &log);
    auto b = std::make_shared<ProbeHandler>("B", false, &log);
    auto c = std::make_shared<ProbeHandler>("C", false, &log);
    // Same name and settings as C but another object, so a search by content would wrongly find
    // it.
    auto twinOfC = std::make_shared<ProbeHandler>("C", false, &log);
    item.AddHandler(a);
    item.AddHandler(a);
    item.AddHandler(b);
    item.AddHandler(c);
    // Four calls leave three handlers, as the second A is ignored.
    EXPECT_EQ(item.handlerCount(), 3);
    EXPECT_EQ(item.IndexOf(twinOfC.get()), -1);
    item.RemoveHandler(b);
    EXPECT_EQ(item.IndexOf(a.get()), 0);
    // Removing B closes the gap, and C moves from index 2 to 1.
    EXPECT_EQ(item.IndexOf(c.get()), 1);
    // Removing a handler that is not in the list changes nothing and does not throw.
    item.RemoveHandler(twinOfC);
    EXPECT_EQ(item.handlerCount(), 2);
    EXPECT_THROW(item.AddHandler(nullptr), DBCModule::RequireException);
    EXPECT_THROW(item.RemoveHandler(nullptr), DBCModule::RequireException);
}

TEST(NotifyingMenuItemTest, WithoutAClaimTheItemIsNotHandled) {
    QStringList log;
    NotifyingMenuItem item;
    // With no handlers at all the action simply reports false.
    EXPECT_FALSE(item.Action());
    item.AddHandler(std::make_shared<ProbeHandler>("A", true, &log));
    // The claim has to happen before the removal, or the second pass would have nothing to forget.
    item.EnableMenu();
    item.RemoveHandler(item.handler(0));
    // The next pass forgets the handler that claimed before.
    item.EnableMenu();
    EXPECT_EQ(item.activeHandler(), nullptr);
    EXPECT_FALSE(item.Action());
}

} // namespace
