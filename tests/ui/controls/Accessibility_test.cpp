// What a screen reader finds on the drawn controls: each control's name and role, the actions
// it offers, a press through accessibility doing what a click does, and the texts that follow
// the controls' state.
#include "BQBasicPictureButton.h"
#include "BQButtonBar.h"
#include "ControlsTestSupport.h"
#include "MetalListBox.h"
#include "PlasticButtonClass.h"
#include "PlayPauseButton.h"
#include "StripeHeader.h"
#include "bqSpiffyPopup.h"
#include "ovHelpBook.h"
#include "ovHelpButton.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include "ovLittlePlayButton.h"
#include "ovToolboxButton.h"
#include "support/AccessibilityRecorder.h"
#include <QAbstractItemView>
#include <QTest>
#include <QToolBar>
#include <functional>

using namespace controls_test;

// Readable failures.
static void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}

namespace {

// The tests compare these by exact text. Qt's functions return the untranslated action names, so
// the comparison does not depend on the locale.
const QString kPress = QAccessibleActionInterface::pressAction();
const QString kToggle = QAccessibleActionInterface::toggleAction();
const QString kMenu = QAccessibleActionInterface::showMenuAction();

// Logs the signal by name, in the order the signals come.
template <typename W, typename S>
void logSignal(W* w, void (S::*signal)(), QStringList* log, const char* name) {
    // The widget is also the context object, so the connection ends with it. The list is held by
    // pointer and has to be alive whenever the widget signals. S is deduced apart from W, so a
    // signal declared in a base class can be passed too.
    QObject::connect(w, signal, w, [log, name] { *log << QString::fromLatin1(name); });
}

// One row of the name-and-role table. The control is built by a function, so it comes into being
// when its row is reached, and the raw pointer it returns is handed to show(), which gives it a
// parent. The actions are compared as a list, so their order counts.
struct ControlCase {
    const char* what;
    std::function<QWidget*()> make;
    QSize size;
    QAccessible::Role role;
    const char* name;
    QStringList actions;
};

} // namespace

// Fixture that stacks controls in one real window and listens to accessibility events meanwhile.
// GoogleTest builds a new one for each test, so the window, the event list and the next free
// position start afresh.
class ControlAccessibility : public ControlsTest {
protected:
    // The controls go first, while the recorder and whatever the base class set up still exist.
    // The URL opener is static state that would outlive the test, so a stub installed by a test is
    // cleared here.
    void TearDown() override {
        board.reset();
        ovHelpBook::setUrlOpener({});
        ControlsTest::TearDown();
    }
    // Shows the control on a board of its own, below the ones shown before; the board owns it.
    QWidget* show(QWidget* control, const QSize& size) {
        if (!board) {
            board = std::make_unique<QWidget>();
            board->resize(400, 900);
        }
        // Setting the parent comes first because it moves the widget to the parent's origin and
        // hides it. Geometry set earlier would lose its position, and a child added to a window
        // already on screen stays hidden until its own show().
        control->setParent(board.get());
        control->setGeometry(20, nextTop, size.width(), size.height());
        // Leaves a gap of 10 below the control: the first one, 25 high at top 10, puts the next at
        // 45. The 15 controls of the name-and-role table end with nextTop at 586, inside the
        // board's 900.
        nextTop += size.height() + 10;
        control->show();
        board->show();
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(board.get()));
        return control;
    }
    // Its events pile up through the whole test unless cleared, so a count covers everything since
    // the last clear. Being declared before the board, it is also destroyed after it.
    AccessibilityRecorder reader;
    std::unique_ptr<QWidget> board;
    int nextTop = 10;
};

TEST_F(ControlAccessibility, EveryControlHasANameAndARole) {
    // Besides the plain defaults, the table pins down where a name comes from when there are
    // several sources: a name set by the owner, a caption, a tool tip or the selected row.
    const ControlCase cases[] = {
        {"plastic button, by its caption",
         [] {
             auto* b = new PlasticButtonClass;
             b->Caption = "Play";
             return b;
         },
         {75, 25},
         QAccessible::Button,
         "Play",
         {kPress}},
        {"plastic button, named by its owner",
         [] {
             auto* b = new PlasticButtonClass;
             // The caption is set as well, to show that the owner's accessible name wins over it.
             b->Caption = "OK";
             b->setAccessibleName("Save the progression");
             return b;
         },
         {75, 25},
         QAccessible::Button,
         "Save the progression",
         {kPress}},
        {"picture button, named by its owner",
         [] {
             auto* b = new BQBasicPictureButton;
             b->setAccessibleName("Add");
             return b;
         },
         {23, 23},
         QAccessible::Button,
         "Add",
         {kPress}},
        {"picture button, by its tool tip",
         [] {
             // No accessible name is set here, so the expected name can come from the tool tip
             // alone.
             auto* b = new BQBasicPictureButton;
             b->setToolTip("Delete");
             return b;
         },
         {23, 23},
         QAccessible::Button,
         "Delete",
         {kPress}},
        {"left inversion arrow",
         [] {
             auto* b = new ovInversionButton;
             // Set before the control is shown. The next row leaves the field at its default and
             // expects the opposite name, "Invert up".
             b->pointingLeft = true;
             return b;
         },
         {35, 25},
         QAccessible::Button,
         "Invert down",
         {kPress}},
        {"right inversion arrow",
         [] { return new ovInversionButton; },
         {35, 25},
         QAccessible::Button,
         "Invert up",
         {kPress}},
        {"toolbox button",
         [] { return new ovToolboxButton; },
         {35, 25},
         QAccessible::ButtonMenu,
         "Tools",
         {kPress}},
        {"info button",
         [] { return new ovInfoButton; },
         {35, 25},
         QAccessible::Button,
         "Chord information",
         {kPress}},
        {"help button",
         [] { return new ovHelpButton; },
         {20, 20},
         QAccessible::Button,
         "Help",
         {kPress}},
        {"little play button",
         [] { return new ovLittlePlayButton; },
         {62, 25},
         QAccessible::Button,
         "Play",
         {kPress, kToggle}},
        {"stripe header",
         [] {
             auto* h = new StripeHeader;
             h->caption = "Notes";
             return h;
         },
         {200, 22},
         QAccessible::Heading,
         "Notes",
         {}},
        {"button bar", [] { return new BQButtonBar; }, {200, 23}, QAccessible::Whitespace, "", {}},
        {"popup, named by its owner",
         [] {
             auto* p = new bqSpiffyPopup;
             p->AddRow("C");
             // Row "C" is selected, yet the expected name is "Root": a label from the owner is not
             // replaced by the selection.
             p->setListIndex(0);
             p->setAccessibleName("Root");
             return p;
         },
         {85, 20},
         QAccessible::ComboBox,
         "Root",
         {kMenu, kPress}},
        {"popup without a label, by its selection",
         [] {
             auto* p = new bqSpiffyPopup;
             p->AddRow("Minor 7");
             p->setListIndex(0);
             return p;
         },
         {85, 20},
         QAccessible::ComboBox,
         "Minor 7",
         {kMenu, kPress}},
        {"metal list box",
         [] {
             auto* l = new MetalListBox;
             l->setAccessibleName("Progressions");
             return l;
         },
         {150, 100},
         QAccessible::List,
         "Progressions",
         {}},
    };
    for (const ControlCase& c : cases) {
        QWidget* w = show(c.make(), c.size);
        EXPECT_EQ(AccessibilityRecorder::of(w)->role(), c.role) << c.what;
        EXPECT_EQ(AccessibilityRecorder::text(w, QAccessible::Name), QString(c.name)) << c.what;
        // List equality checks order as well as content, so the popups must offer the menu action
        // before the press.
        EXPECT_EQ(AccessibilityRecorder::actions(w), c.actions) << c.what;
    }
}

// Builds two controls per case from the same function, clicks one with the mouse and works the
// other through accessibility, then compares what they signalled and how they look afterwards.
TEST_F(ControlAccessibility, PressDoesWhatAClickDoes) {
    struct Case {
        const char* what;
        // Builds the control and logs what it tells its owner.
        std::function<QWidget*(QStringList*)> make;
        QSize size;
        // Picks the part of the control to hit. On the little play button, 62 wide, x = 45 falls
        // in the right half and plays, while x = 10 falls in the left half and switches the loop.
        QPoint click;
        // The accessible counterpart of the click point: the little play button has kPress for its
        // play half and kToggle for its loop half.
        QString action;
    };
    const Case cases[] = {
        {"plastic button",
         [](QStringList* log) {
             auto* b = new PlasticButtonClass;
             b->Caption = "Play";
             logSignal(b, &PlasticButtonClass::Action, log, "Action");
             return b;
         },
         {75, 25},
         {37, 12},
         kPress},
        {"picture button",
         [](QStringList* log) {
             auto* b = new BQBasicPictureButton;
             logSignal(b, &BQBasicPictureButton::MouseDown, log, "MouseDown");
             logSignal(b, &BQBasicPictureButton::MouseUp, log, "MouseUp");
             logSignal(b, &BQBasicPictureButton::Action, log, "Action");
             return b;
         },
         {23, 23},
         {11, 11},
         kPress},
        {"inversion arrow",
         [](QStringList* log) {
             auto* b = new ovInversionButton;
             logSignal(b, &ovInversionButton::Action, log, "Action");
             return b;
         },
         {35, 25},
         {17, 12},
         kPress},
        {"toolbox button",
         [](QStringList* log) {
             auto* b = new ovToolboxButton;
             logSignal(b, &ovToolboxButton::MouseDown, log, "MouseDown");
             logSignal(b, &ovToolboxButton::MouseUp, log, "MouseUp");
             return b;
         },
         {35, 25},
         {17, 12},
         kPress},
        {"info button",
         [](QStringList* log) {
             auto* b = new ovInfoButton;
             logSignal(b, &ovInfoButton::MouseDown, log, "MouseDown");
             logSignal(b, &ovInfoButton::MouseUp, log, "MouseUp");
             return b;
         },
         {35, 25},
         {17, 12},
         kPress},
        {"help button",
         [](QStringList* log) {
             auto* b = new ovHelpButton;
             b->topicAnchor = "metronome";
             logSignal(b, &ovHelpButton::Action, log, "Action");
             return b;
         },
         {20, 20},
         {10, 10},
         kPress},
        {"little play button, play half",
         [](QStringList* log) {
             auto* b = new ovLittlePlayButton;
             // Both signals are logged, so a press that sent the wrong one, or both, would show in
             // the comparison.
             logSignal(b, &ovLittlePlayButton::PlayPressed, log, "PlayPressed");
             logSignal(b, &ovLittlePlayButton::PausePressed, log, "PausePressed");
             return b;
         },
         {62, 25},
         {45, 12},
         kPress},
        {"little play button, loop half",
         [](QStringList* log) {
             auto* b = new ovLittlePlayButton;
             // logSignal takes signals without arguments, so this one is connected by hand. The
             // new state goes into the text, which makes the comparison cover the value as well as
             // the signal.
             QObject::connect(b, &ovLittlePlayButton::LoopChanged, b,
                              [log](bool on) { *log << QStringLiteral("LoopChanged %1").arg(on); });
             return b;
         },
         {62, 25},
         {10, 12},
         kToggle},
    };
    // The help button is pressed in this test. The stub reports success for any URL and opens
    // nothing.
    ovHelpBook::setUrlOpener([](const QUrl&) { return true; });
    for (const Case& c : cases) {
        QStringList clicked, pressed;
        QWidget* byMouse = show(c.make(&clicked), c.size);
        controls_test::press(byMouse, c.click);
        controls_test::release(byMouse, c.click);
        // grab() renders the widget by itself, so the two pictures can be compared although the
        // controls sit at different heights on the board.
        const QImage clickedLook = byMouse->grab().toImage();

        // A second control is needed because the first has already changed state: toggling the
        // loop again on the same button would report the opposite value.
        QWidget* byReader = show(c.make(&pressed), c.size);
        AccessibilityRecorder::act(byReader, c.action);

        // Without this, a control that signalled nothing either way would pass, since two empty
        // lists are equal.
        EXPECT_FALSE(clicked.isEmpty()) << c.what;
        EXPECT_EQ(pressed, clicked) << c.what;
        // And the button is left at rest, as after the click.
        EXPECT_EQ(byReader->grab().toImage(), clickedLook) << c.what;
    }
}

TEST_F(ControlAccessibility, DisabledButtonsOfferNoPressAndTakeNone) {
    QStringList log;
    auto* plastic = new PlasticButtonClass;
    plastic->Caption = "Play";
    logSignal(plastic, &PlasticButtonClass::Action, &log, "plastic");
    show(plastic, {75, 25});
    // Disabled after being shown, through the control's own Disable(); the arrow below goes
    // through QWidget's setEnabled(). The press is tried on both, even though the plastic button
    // no longer lists it.
    plastic->Disable();
    EXPECT_EQ(AccessibilityRecorder::actions(plastic), QStringList());
    AccessibilityRecorder::act(plastic, kPress);

    auto* arrow = new ovInversionButton;
    logSignal(arrow, &ovInversionButton::Action, &log, "arrow");
    show(arrow, {35, 25});
    arrow->setEnabled(false);
    EXPECT_TRUE(AccessibilityRecorder::of(arrow)->state().disabled);
    AccessibilityRecorder::act(arrow, kPress);

    EXPECT_EQ(log, QStringList());
    // Shows that the arrow's connection works, so the empty log above means a refused press and
    // not a missing connection. The single entry afterwards also shows that the refused press was
    // not kept for later.
    arrow->setEnabled(true);
    AccessibilityRecorder::act(arrow, kPress);
    EXPECT_EQ(log, QStringList{"arrow"});
}

TEST_F(ControlAccessibility, PopupReportsItsSelection) {
    auto* popup = new bqSpiffyPopup;
    // The "-" row acts as a separator but still takes up index 2, so "E" is at index 3.
    for (const char* row : {"C", "Db/C#", "-", "E"})
        popup->AddRow(row);
    popup->setAccessibleName("Root");
    show(popup, {85, 20});
    // A new popup selects nothing.
    EXPECT_EQ(AccessibilityRecorder::text(popup, QAccessible::Value), "");

    // The steps build on each other: setListIndex(1) gives "Db/C#", moveDown() skips index 2 and
    // lands on "E" at 3, the next one wraps to "C" at 0, and jumpTo() returns to "E". Reordering
    // them changes the expected values.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* value;
    } steps[] = {
        {"by index", [popup] { popup->setListIndex(1); }, "Db/C#"},
        {"down over the separator", [popup] { popup->moveDown(); }, "E"},
        {"down, wrapping", [popup] { popup->moveDown(); }, "C"},
        {"by text", [popup] { popup->jumpTo("E"); }, "E"},
    };
    for (const auto& s : steps) {
        // Cleared per step, so the counts below belong to this one change.
        reader.events.clear();
        s.change();
        EXPECT_EQ(AccessibilityRecorder::text(popup, QAccessible::Value), QString(s.value))
            << s.what;
        EXPECT_EQ(AccessibilityRecorder::text(popup, QAccessible::Description), QString(s.value))
            << s.what;
        // The owner's label stays put while value and description follow the selection.
        EXPECT_EQ(AccessibilityRecorder::text(popup, QAccessible::Name), "Root") << s.what;
        const auto changes = reader.eventsOf(popup, QAccessible::ValueChanged);
        // Fatal on purpose, because changes[0] is read next.
        ASSERT_EQ(changes.size(), 1) << s.what;
        EXPECT_EQ(changes[0].value.toString(), QString(s.value)) << s.what;
        EXPECT_EQ(reader.eventsOf(popup, QAccessible::DescriptionChanged).size(), 1) << s.what;
    }
}

TEST_F(ControlAccessibility, PopupMenuActionOpensTheRows) {
    auto* popup = new bqSpiffyPopup;
    popup->AddRow("C");
    popup->AddRow("D");
    show(popup, {85, 20});
    AccessibilityRecorder::act(popup, kMenu);
    EXPECT_TRUE(popup->view()->isVisible());
    // Closes the opened list before TearDown destroys the popup.
    popup->hidePopup();
}

TEST_F(ControlAccessibility, TextsFollowTheControlsState) {
    // The three controls share one recorder; eventsOf() filters by widget, so their counts do not
    // mix.
    auto* play = new ovLittlePlayButton;
    show(play, {62, 25});
    auto* info = new ovInfoButton;
    show(info, {35, 25});
    auto* plastic = new PlasticButtonClass;
    plastic->Caption = "Play";
    show(plastic, {75, 25});

    EXPECT_EQ(AccessibilityRecorder::text(play, QAccessible::Description), "Loop off");
    // Both fields are assigned directly, and the events are expected after the single update()
    // that follows: one for the name and one for the description.
    play->isPlaying = true;
    play->isLooped = true;
    play->update();
    EXPECT_EQ(AccessibilityRecorder::text(play, QAccessible::Name), "Pause");
    EXPECT_EQ(AccessibilityRecorder::text(play, QAccessible::Description), "Loop on");
    EXPECT_EQ(reader.eventsOf(play, QAccessible::NameChanged).size(), 1);
    EXPECT_EQ(reader.eventsOf(play, QAccessible::DescriptionChanged).size(), 1);
    // A repaint without a change tells the reader nothing new.
    play->update();
    // The events have not been cleared, so a total still at 1 means the second update() added
    // none.
    EXPECT_EQ(reader.eventsOf(play, QAccessible::NameChanged).size(), 1);

    EXPECT_TRUE(AccessibilityRecorder::of(info)->state().checkable);
    EXPECT_FALSE(AccessibilityRecorder::of(info)->state().checked);
    info->setLit(true);
    EXPECT_TRUE(AccessibilityRecorder::of(info)->state().checked);
    // Setting the same value again must not report another change, hence one StateChanged for two
    // calls.
    info->setLit(true);
    EXPECT_EQ(reader.eventsOf(info, QAccessible::StateChanged).size(), 1);

    plastic->setCaption("Stop");
    EXPECT_EQ(AccessibilityRecorder::text(plastic, QAccessible::Name), "Stop");
    // Counts from the button's creation, so neither the first caption nor showing the button may
    // have raised a name change.
    EXPECT_EQ(reader.eventsOf(plastic, QAccessible::NameChanged).size(), 1);
}

TEST_F(ControlAccessibility, ListRowsReadAndSelectLikeClicks) {
    auto* list = new MetalListBox;
    list->addItems({"Blues", "Ballad", "Bossa"});
    show(list, {150, 100});
    QAccessibleInterface* i = AccessibilityRecorder::of(list);
    // Fatal, because child(1) is dereferenced below.
    ASSERT_EQ(i->childCount(), 3);
    EXPECT_EQ(i->child(1)->text(QAccessible::Name), "Ballad");
    QAccessibleActionInterface* row = i->child(1)->actionInterface();
    ASSERT_NE(row, nullptr);
    row->doAction(kToggle);
    // Read straight after doAction(), without running posted events: selecting a row takes effect
    // within the call. Child 1 and list index 1 are the same row, "Ballad".
    EXPECT_EQ(list->ListIndex(), 1);
}

// Requests a press on three buttons, then disables one and deletes another before the event loop
// gets its turn. What counts is the button's state when the press is carried out, not when it was
// requested.
TEST_F(ControlAccessibility, PressRunsFromTheEventLoopOnlyOnAButtonStillThere) {
    QStringList log;
    auto* kept = new ovInversionButton;
    logSignal(kept, &ovInversionButton::Action, &log, "kept");
    show(kept, {35, 25});
    auto* disabled = new ovInversionButton;
    logSignal(disabled, &ovInversionButton::Action, &log, "disabled");
    show(disabled, {35, 25});
    auto* gone = new ovInversionButton;
    logSignal(gone, &ovInversionButton::Action, &log, "gone");
    show(gone, {35, 25});

    for (QWidget* b : {static_cast<QWidget*>(kept), static_cast<QWidget*>(disabled),
                       static_cast<QWidget*>(gone)})
        AccessibilityRecorder::of(b)->actionInterface()->doAction(kPress);
    // The reader's call returns before the press is carried out.
    EXPECT_EQ(log, QStringList());
    disabled->setEnabled(false);
    // Deleting a child also takes it off its parent's list, so the board will not delete it a
    // second time.
    delete gone;
    // Delivers the waiting events at once, without entering an event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, QStringList{"kept"});
}

TEST_F(ControlAccessibility, ToolbarPlayPauseButtonReadsItsFaceAndPresses) {
    auto* bar = new QToolBar;
    auto* play = new PlayPauseButton(bar);
    // PlayPauseButton is an action, not a widget. The toolbar creates the widget that stands for
    // it, and that widget is what the reader sees, so it is fetched from the bar below.
    bar->addAction(play);
    show(bar, {200, 40});
    int triggered = 0;
    QObject::connect(play, &QAction::triggered, [&triggered] { ++triggered; });
    QWidget* item = bar->widgetForAction(play);
    ASSERT_NE(item, nullptr);

    EXPECT_EQ(AccessibilityRecorder::of(item)->role(), QAccessible::Button);
    EXPECT_EQ(AccessibilityRecorder::text(item, QAccessible::Name), "Play");
    AccessibilityRecorder::act(item, kPress);
    // The toolbar's button shows itself pressed a moment first, then clicks.
    EXPECT_TRUE(QTest::qWaitFor([&triggered] { return triggered > 0; }, 10000));
    // The wait ends at the first trigger or after ten seconds; this checks that the one press had
    // not triggered twice by then.
    EXPECT_EQ(triggered, 1);

    // Drops whatever the press reported, so the name change below must come from setPlaying().
    reader.events.clear();
    play->setPlaying(true);
    EXPECT_EQ(AccessibilityRecorder::text(item, QAccessible::Name), "Pause");
    // Asks for at least one event rather than an exact count, unlike the checks on the drawn
    // controls.
    EXPECT_FALSE(reader.eventsOf(item, QAccessible::NameChanged).isEmpty());
}
