// The preferences window: the pane it opens on, switching panes from the toolbar with the
// window taking each pane's height, and its life cycle (saved position, file written at close).
#include "PrefsFixture.h"
#include "bqSpiffyPopup.h"
#include "ovPrefKeys.h"
#include <QFile>
#include <QPropertyAnimation>
#include <QSlider>

namespace {

// Drives the preferences window through its toolbar, the preference store and its close, with one
// table of panes as the expected answers for several tests. Each PaneCase ties the id used in
// "lastpref" and on the toolbar button to the caption, the index in thepanels() and the window
// height. Tests get the window from prefs(), trigger buttons through the fixture, then read back
// geometry, pushed buttons and stored values. Where a test needs a second window, it closes the
// first and delivers its deferred deletion before calling prefs() again.
struct PaneCase {
    const char* id;
    const char* caption;
    int page;
    int height;
};
// The rows stand in toolbar order, which is not page order: "app" is the first button but page 1,
// while "playback" is the second button and page 0.
const PaneCase kPanes[] = {
    {"app", "General", 1, 110},     {"playback", "Playback", 0, 210},
    {"spell", "Spellings", 4, 150}, {"midi", "MIDI Device", 3, 160},
    {"update", "Updates", 2, 110},
};

TEST_F(PrefsTest, OpensOnPlaybackWhenNoPaneIsStoredAndStoresIt) {
    newPrefs* w = prefs();
    EXPECT_EQ(w->thepanels()->currentIndex(), 0);
    EXPECT_EQ(w->Height(), 210);
    EXPECT_EQ(w->Width(), 380);
    EXPECT_EQ(pushed(), QStringList{QStringLiteral("playback")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(stored("lastpref"), QStringLiteral("playback"));
}

TEST_F(PrefsTest, OpensOnTheStoredPaneAtItsHeightWithoutAnimation) {
    // With five seconds to run, a resize at opening would still be far from its end when the
    // content height is read below, so an animated opening fails the test.
    ovGlobalToolbox::setSmoothResizeDuration(5000);
    for (const PaneCase& c : kPanes) {
        SCOPED_TRACE(c.id);
        ovPrefsLayer::setPrefString(QStringLiteral("lastpref"), QLatin1String(c.id));
        newPrefs* w = prefs();
        EXPECT_EQ(w->thepanels()->currentIndex(), c.page);
        EXPECT_EQ(w->Height(), c.height);
        EXPECT_EQ(w->content()->height(), c.height); // drawn at that height, not animating
        EXPECT_EQ(pushed(), QStringList{QLatin1String(c.id)});
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
        w->close();
        // Delivers the deferred deletion now, so that the next turn builds a new window and reads
        // its own "lastpref".
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrefsTest, AnUnknownStoredPaneShowsPlaybackAtTheDesignHeightWithNoButtonPushed) {
    ovPrefsLayer::setPrefString(QStringLiteral("lastpref"), QStringLiteral("colours"));
    newPrefs* w = prefs();
    EXPECT_EQ(w->thepanels()->currentIndex(), 0);
    // 220 is the height of none of the five panes. Had the unknown id been treated as "playback",
    // page 0 would look the same but the height would be 210.
    EXPECT_EQ(w->Height(), 220);
    EXPECT_TRUE(pushed().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
    // The first click repairs the height.
    button(QStringLiteral("midi"))->trigger();
    EXPECT_EQ(w->Height(), 160);
}

TEST_F(PrefsTest, ToolbarHoldsTheFivePaneButtonsInOrder) {
    PrefsToolbar* bar = prefs()->PrefsToolbar1();
    // Fatal on a mismatch, because the loop below dereferences item(0) to item(4).
    ASSERT_EQ(bar->itemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        PrefsToolbarButton* b = bar->item(i);
        EXPECT_EQ(b->pane, QLatin1String(kPanes[i].id));
        EXPECT_EQ(b->text(), QLatin1String(kPanes[i].caption));
        EXPECT_EQ(b->objectName(), QLatin1String(kPanes[i].caption));
        EXPECT_TRUE(b->isCheckable());
        EXPECT_FALSE(b->icon().isNull());
    }
    // Nothing offers to hide or move the toolbar.
    EXPECT_FALSE(bar->isMovable());
    EXPECT_EQ(bar->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST_F(PrefsTest, EachButtonShowsItsPaneAtItsHeightAndTitlesTheWindow) {
    newPrefs* w = prefs();
    // Taken before any button is triggered, so a resize that moves the top left corner shows up.
    // The height changes at every step: from 210 to 110, 210, 150, 160 and 110.
    const int left = w->Left();
    const int top = w->Top();
    for (const PaneCase& c : kPanes) {
        SCOPED_TRACE(c.id);
        button(QLatin1String(c.id))->trigger();
        EXPECT_EQ(w->thepanels()->currentIndex(), c.page);
        EXPECT_EQ(w->Height(), c.height);
        EXPECT_EQ(w->Width(), 380);
        EXPECT_EQ(w->Left(), left);
        EXPECT_EQ(w->Top(), top);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(pushed(), QStringList{QLatin1String(c.id)});
    }
    // The button of the pane already shown keeps it and titles the window again.
    w->setWindowTitle(QStringLiteral("x"));
    // The loop ended on "update", so this button is already pushed. Triggering a checkable button
    // again could release it, and the placeholder title "x" shows that the caption really is set a
    // second time.
    button(QStringLiteral("update"))->trigger();
    EXPECT_EQ(w->thepanels()->currentIndex(), 2);
    EXPECT_EQ(pushed(), QStringList{QStringLiteral("update")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Updates"));
    // Choosing a pane does not store it: "lastpref" is only read.
    EXPECT_EQ(stored("lastpref"), QStringLiteral("playback"));
}

TEST_F(PrefsTest, AnimatedPaneChangeReportsTheFinalSizeAtOnceAndKeepsTheTopLeftCorner) {
    newPrefs* w = prefs();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const int left = w->Left();
    const int top = w->Top();
    // Set only after the window has opened, and long enough that the checks below run while the
    // resize from 210 to 110 is still under way.
    ovGlobalToolbox::setSmoothResizeDuration(5000);
    button(QStringLiteral("update"))->trigger();
    // The animation has only begun, yet the window reports where it ends.
    auto* running = w->findChild<QPropertyAnimation*>(QStringLiteral("smoothResize"));
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->state(), QAbstractAnimation::Running);
    EXPECT_EQ(w->Height(), 110);
    EXPECT_EQ(w->Width(), 380);
    EXPECT_EQ(w->Left(), left);
    EXPECT_EQ(w->Top(), top);
    // Height() gives the target of the animation, while the content follows its progress: still
    // above 110 here, on its way down from 210.
    EXPECT_GT(w->content()->height(), 110);

    // A pane picked meanwhile starts from that final frame.
    ovGlobalToolbox::setSmoothResizeDuration(50);
    // Interrupts the resize to 110 with one to 150. Height() must answer 150 at once, and the
    // content gets up to three seconds to arrive there.
    button(QStringLiteral("spell"))->trigger();
    EXPECT_EQ(w->Height(), 150);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->content()->height() == 150; }, 3000));
    EXPECT_EQ(w->Height(), 150);
    EXPECT_EQ(w->Top(), top);
    EXPECT_EQ(w->Left(), left);
}

TEST_F(PrefsTest, ClosingWritesThePreferenceFileEvenWithoutChanges) {
    const QString path = ovPrefsLayer::prefsFilePath();
    prefs();
    // Opening comes first so that the defaults are read. With the file removed after that, one
    // found at the end must have been written since, although no control was touched.
    QFile::remove(path);
    prefs()->close();
    ASSERT_TRUE(QFile::exists(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Every default the window read is in the file.
    for (const char* key : {"lastpref", "keycolor", "instrument", "noteLength", "RLMidiListen"})
        EXPECT_TRUE(text.contains(QByteArray("<key>") + key + "</key>")) << key;
}

TEST_F(PrefsTest, ANewWindowAfterClosingReadsTheStoreAgainAndOpensOnTheStoredPane) {
    newPrefs* w = prefs();
    button(QStringLiteral("midi"))->trigger();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(newPrefs::existing(), nullptr);
    // Changed while no window exists, so only a window that reads the store when it is built can
    // show row 2 below.
    ovPrefsLayer::setPrefInteger(QStringLiteral("keysize"), 2);

    newPrefs* again = prefs();
    EXPECT_NE(again, nullptr);
    // Page 0 rather than 3: the MIDI pane was shown last, but choosing it left "lastpref" at
    // "playback".
    EXPECT_EQ(again->thepanels()->currentIndex(), 0);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(control<bqSpiffyPopup>("keysize")->ListIndex(), 2);
}

TEST_F(PrefsTest, ShowingTheOpenWindowAgainKeepsItsControlsAndWhatTheyShow) {
    newPrefs* w = prefs();
    button(QStringLiteral("spell"))->trigger();
    QSlider* volume = control<QSlider>("velSlide");
    volume->setValue(77);
    newPrefs::instance()->Show();
    EXPECT_EQ(newPrefs::instance(), w);
    // The same pointer means the slider was not rebuilt, and the value 77 below means it was not
    // loaded afresh either.
    EXPECT_EQ(control<QSlider>("velSlide"), volume);
    EXPECT_EQ(volume->value(), 77);
    EXPECT_EQ(w->thepanels()->currentIndex(), 4);
}

TEST_F(PrefsTest, OnlyThePositionIsSavedNeverTheSize) {
    newPrefs* w = prefs();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->setLeft(140);
    w->setTop(160);
    // Runs the event loop for a moment so that the move can reach the window before closing saves
    // its position, written as left/top.
    QTest::qWait(50);
    w->close();
    EXPECT_EQ(stored("w-prefs-p"), QStringLiteral("140/160"));
    EXPECT_EQ(stored("w-prefs-s"), QStringLiteral("<none>"));
}

TEST_F(PrefsTest, AToolbarOutsideThePreferencesWindowSwitchesNothing) {
    newPrefs* w = prefs();
    // Built without a parent, so no preferences window lies above its button. The open window must
    // stay on page 0 even though "update" is a real pane id.
    PrefsToolbar stray;
    auto* b = new PrefsToolbarButton(QStringLiteral("Updates"), QStringLiteral("update"), nullptr,
                                     nullptr);
    stray.append(b);
    b->trigger();
    EXPECT_EQ(w->thepanels()->currentIndex(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
}

} // namespace
