// The setting controls: what each shows on an empty store and for stored values, what each
// change writes, and how the open windows follow.
#include "PrefsFixture.h"
#include "StripeHeader.h"
#include "bqSpiffyPopup.h"
#include "infoWin.h"
#include "ovChord.h"
#include "ovInstrumentMenu.h"
#include "ovKeyboardCanvas.h"
#include "ovWindowList.h"
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

namespace {

// The browser's lit keys' labels, in key order.
QStringList labels(const MainWindow* browser) {
    QStringList out;
    // Keys count from 1, and a state other than the text 0 counts as lit.
    for (int k = 1; k <= ovKeyboardCanvas::kKeys; ++k)
        if (browser->kk()->sequenceStates[k] != QLatin1String("0"))
            out << browser->kk()->sequenceText[k];
    return out;
}

TEST_F(PrefsTest, AnEmptyStoreShowsEveryDefaultAndThenHoldsIt) {
    // Called for its effect: the window is created here and reads the store.
    prefs();
    auto* keycolor = control<bqSpiffyPopup>("keycolor");
    // The separator takes up row 6, which puts Graphite at row 7. The stored number is the row
    // itself, separator included, so the default 4 shows Blue.
    EXPECT_EQ(keycolor->ListCount(), 8);
    EXPECT_EQ(keycolor->List(6), QStringLiteral("-"));
    EXPECT_EQ(keycolor->List(7), QStringLiteral("Graphite"));
    EXPECT_EQ(keycolor->Text(), QStringLiteral("Blue"));
    EXPECT_EQ(control<bqSpiffyPopup>("keysize")->Text(), QStringLiteral("Medium"));
    // Unlike the colour, the instrument is stored as one more than its row: the first row goes
    // with a stored 1.
    EXPECT_EQ(control<ovInstrumentMenu>("instruments")->Text(),
              QStringLiteral("Acoustic Grand Piano"));
    EXPECT_EQ(control<bqSpiffyPopup>("metmed")->Text(), QStringLiteral("Play Normally"));
    EXPECT_EQ(control<QSlider>("velSlide")->value(), 110);
    EXPECT_EQ(control<QSlider>("lenslide")->value(), 1200);
    EXPECT_EQ(control<QLabel>("StaticText5")->text(), QStringLiteral("½ second"));
    EXPECT_EQ(control<QLabel>("StaticText6")->text(), QStringLiteral("4 seconds"));
    EXPECT_TRUE(control<QRadioButton>("usestrict")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("usesimple")->isChecked());
    EXPECT_EQ(control<bqSpiffyPopup>("rootres")->Text(), QStringLiteral("Flats"));

    struct Box {
        const char* name;
        bool checked, enabled;
    };
    // A box's check and its enabled state are separate matters. playInReverse shows its own
    // preference, which is true by default, yet it is disabled because MIDI listening is off.
    const Box boxes[] = {{"doListenMidi", false, true},
                         {"acceptasroot", false, false},
                         {"thenplay", false, false},
                         {"playInReverse", true, false}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(control<QCheckBox>(b.name)->isChecked(), b.checked);
        EXPECT_EQ(control<QCheckBox>(b.name)->isEnabled(), b.enabled);
    }
    EXPECT_FALSE(control<QCheckBox>("upcheck")->isChecked()); // the fixture stores false

    const std::pair<const char*, const char*> defaults[] = {
        {"keycolor", "4"},         {"keysize", "1"},
        {"instrument", "1"},       {"playMethod", "0"},
        {"velocity", "110"},       {"noteLength", "1200"},
        {"spellsimple", "false"},  {"resflat", "true"},
        {"midiInput", "false"},    {"acceptMidiAsRoot", "false"},
        {"playRootMidi", "false"}, {"RLMidiListen", "true"},
    };
    for (const auto& [key, value] : defaults)
        EXPECT_EQ(stored(key), QLatin1String(value)) << key;
    // Opening alone reaches no other window and sets nothing up.
    EXPECT_EQ(midiSetUps, 0);
}

TEST_F(PrefsTest, StoredValuesAreShownAsTheyAre) {
    // Each value differs from the one an empty store would show, so a control that ignored the
    // store would be noticed. They are written before the window exists, since it reads them when
    // it is created.
    const std::pair<const char*, int> integers[] = {{"keycolor", 7},    {"keysize", 2},
                                                    {"instrument", 41}, {"playMethod", 2},
                                                    {"velocity", 64},   {"noteLength", 3500}};
    for (const auto& [key, value] : integers)
        ovPrefsLayer::setPrefInteger(QLatin1String(key), value);
    for (const char* key : {"spellsimple", "midiInput", "acceptMidiAsRoot", "playRootMidi"})
        ovPrefsLayer::setPrefBoolean(QLatin1String(key), true);
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), false);
    ovPrefsLayer::setPrefBoolean(QStringLiteral("RLMidiListen"), false);
    ovPrefsLayer::setPrefBoolean(QStringLiteral("autoupdate"), true);

    // Filling Qt controls from code can emit the same change signals as a user's action, so a
    // careless write back to the store would happen during this call.
    prefs();
    EXPECT_EQ(control<bqSpiffyPopup>("keycolor")->Text(), QStringLiteral("Graphite"));
    EXPECT_EQ(control<bqSpiffyPopup>("keysize")->Text(), QStringLiteral("Huge"));
    EXPECT_EQ(control<ovInstrumentMenu>("instruments")->Text(), QStringLiteral("Violin"));
    EXPECT_EQ(control<bqSpiffyPopup>("metmed")->Text(), QStringLiteral("Arpeggiate and hold"));
    EXPECT_EQ(control<QSlider>("velSlide")->value(), 64);
    EXPECT_EQ(control<QSlider>("lenslide")->value(), 3500);
    EXPECT_FALSE(control<QRadioButton>("usestrict")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("usesimple")->isChecked());
    EXPECT_EQ(control<bqSpiffyPopup>("rootres")->Text(), QStringLiteral("Sharps"));
    for (const char* name : {"doListenMidi", "acceptasroot", "thenplay"}) {
        // The three boxes depend on one another in a chain. They are all enabled here because the
        // ones they depend on are checked too.
        EXPECT_TRUE(control<QCheckBox>(name)->isChecked()) << name;
        EXPECT_TRUE(control<QCheckBox>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(control<QCheckBox>("playInReverse")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("upcheck")->isChecked());
    // Showing them changed none of them.
    EXPECT_EQ(stored("spellsimple"), QStringLiteral("true"));
    EXPECT_EQ(stored("resflat"), QStringLiteral("false"));
    EXPECT_EQ(stored("instrument"), QStringLiteral("41"));
}

// A value the control cannot show must not be replaced in the store by what it shows instead.
// Colour 12 is past the eight rows and instrument 200 is past its list, so both popups have no
// selection, which is -1. Velocity 3 is under the slider's range and appears as 40, while the
// store keeps the 3.
TEST_F(PrefsTest, OutOfRangeStoredValuesBreakNothingAndStayStored) {
    ovPrefsLayer::setPrefInteger(QStringLiteral("keycolor"), 12);
    ovPrefsLayer::setPrefInteger(QStringLiteral("instrument"), 200);
    ovPrefsLayer::setPrefInteger(QStringLiteral("velocity"), 3);
    ovPrefsLayer::setPrefString(QStringLiteral("noteLength"), QStringLiteral("long"));
    prefs();
    EXPECT_EQ(control<bqSpiffyPopup>("keycolor")->ListIndex(), -1);
    EXPECT_EQ(control<ovInstrumentMenu>("instruments")->ListIndex(), -1);
    EXPECT_EQ(control<QSlider>("velSlide")->value(), 40);
    EXPECT_EQ(control<QSlider>("lenslide")->value(), 1200); // a text is no length: the default
    EXPECT_EQ(stored("keycolor"), QStringLiteral("12"));
    EXPECT_EQ(stored("instrument"), QStringLiteral("200"));
    EXPECT_EQ(stored("velocity"), QStringLiteral("3"));
    EXPECT_EQ(stored("noteLength"), QStringLiteral("long"));
}

TEST_F(PrefsTest, PopupAndCheckBoxChangesWriteTheirKeys) {
    prefs();
    struct PopupCase {
        const char* control;
        int row;
        const char* key;
        const char* value;
    };
    // Each case moves its popup to a row it is not yet on: keycolor goes from 4 to 0 to 7, rootres
    // from 1 to 0 and back. Keep to this when adding cases, or the stored value may match without
    // a write having happened.
    const PopupCase popups[] = {
        {"keycolor", 0, "keycolor", "0"},  {"keycolor", 7, "keycolor", "7"},
        {"keysize", 0, "keysize", "0"},    {"metmed", 1, "playMethod", "1"},
        {"metmed", 2, "playMethod", "2"},  {"rootres", 0, "resflat", "false"},
        {"rootres", 1, "resflat", "true"},
    };
    for (const PopupCase& c : popups) {
        control<bqSpiffyPopup>(c.control)->setListIndex(c.row);
        EXPECT_EQ(stored(c.key), QLatin1String(c.value)) << c.control << " row " << c.row;
    }

    ovPrefsLayer::setPrefBoolean(QStringLiteral("midiInput"), true);
    struct BoxCase {
        const char* control;
        const char* key;
    };
    const BoxCase boxes[] = {{"acceptasroot", "acceptMidiAsRoot"},
                             {"thenplay", "playRootMidi"},
                             {"playInReverse", "RLMidiListen"},
                             {"upcheck", "autoupdate"}};
    control<QCheckBox>("doListenMidi")->click(); // on, so the boxes under it can be clicked
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.control);
        auto* box = control<QCheckBox>(c.control);
        box->click();
        // The expected text is taken from the box, so the loop needs no knowledge of whether a box
        // begins checked, as playInReverse does, or unchecked.
        EXPECT_EQ(stored(c.key),
                  box->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
        box->click();
        EXPECT_EQ(stored(c.key),
                  box->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

// One click changes two buttons, the one that goes on and the one that goes off. If the one going
// off wrote as well, the stored value could depend on which signal came last.
TEST_F(PrefsTest, TheSpellingButtonsAreOneGroupAndOnlyTheCheckedOneWrites) {
    prefs();
    auto* strict = control<QRadioButton>("usestrict");
    auto* simple = control<QRadioButton>("usesimple");
    simple->click();
    EXPECT_TRUE(simple->isChecked());
    EXPECT_FALSE(strict->isChecked());
    EXPECT_EQ(stored("spellsimple"), QStringLiteral("true"));
    strict->click();
    EXPECT_FALSE(simple->isChecked());
    EXPECT_EQ(stored("spellsimple"), QStringLiteral("false"));

    // Reopened on a stored choice, the window shows it and writes nothing: the browser's
    // labels are not redrawn, though they were made under the other setting.
    simple->click();
    prefs()->close();
    // Without this the closed window would still be awaiting deletion, and the reopening below is
    // meant to build a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindow* browser = MainWindow::instance();
    ovPrefsLayer::setPrefBoolean(QStringLiteral("resflat"), true);
    ovPrefsLayer::setPrefBoolean(QStringLiteral("spellsimple"), false);
    // The chord becomes active while spellsimple is false, so its third is labelled Bbb. The store
    // is then switched to true without telling the browser. Had reopening the window made the
    // browser reload, the label would read A and the check for Bbb would fail.
    browser->changeActive(std::make_shared<ovChord>(7, QStringLiteral("Minor"), 0, 4));
    ovPrefsLayer::setPrefBoolean(QStringLiteral("spellsimple"), true);
    prefs();
    EXPECT_TRUE(control<QRadioButton>("usesimple")->isChecked());
    EXPECT_TRUE(labels(browser).contains(QStringLiteral("Bbb")));
    EXPECT_EQ(stored("spellsimple"), QStringLiteral("true"));
}

TEST_F(PrefsTest, TheMidiBoxesAreEnabledByTheBoxesAboveThem) {
    prefs();
    auto* listen = control<QCheckBox>("doListenMidi");
    auto* root = control<QCheckBox>("acceptasroot");
    auto* play = control<QCheckBox>("thenplay");
    auto* reverse = control<QCheckBox>("playInReverse");
    // Gives one digit per box, 1 for enabled, in the order acceptasroot, thenplay, playInReverse.
    // The text 101 therefore means that only thenplay is disabled.
    const auto enabled = [&] {
        return QStringLiteral("%1%2%3")
            .arg(root->isEnabled())
            .arg(play->isEnabled())
            .arg(reverse->isEnabled());
    };
    EXPECT_EQ(enabled(), QStringLiteral("000"));
    listen->click();
    EXPECT_EQ(stored("midiInput"), QStringLiteral("true"));
    EXPECT_EQ(midiSetUps, 1);
    // Listening enables acceptasroot and playInReverse directly, but thenplay also needs
    // acceptasroot to be checked.
    EXPECT_EQ(enabled(), QStringLiteral("101"));
    root->click();
    EXPECT_EQ(enabled(), QStringLiteral("111"));
    play->click();
    listen->click();
    EXPECT_EQ(stored("midiInput"), QStringLiteral("false"));
    // Switching off sets MIDI up again just as switching on did, one call for each click.
    EXPECT_EQ(midiSetUps, 2);
    EXPECT_EQ(enabled(), QStringLiteral("000"));
    // Disabled boxes keep their checks and their preferences.
    EXPECT_TRUE(root->isChecked());
    EXPECT_TRUE(play->isChecked());
    EXPECT_TRUE(reverse->isChecked());
    EXPECT_EQ(stored("acceptMidiAsRoot"), QStringLiteral("true"));
    EXPECT_EQ(stored("playRootMidi"), QStringLiteral("true"));
    // acceptasroot kept its check while disabled, so listening again enables all three boxes. The
    // click that follows clears it and takes away thenplay alone.
    listen->click();
    root->click();
    EXPECT_EQ(enabled(), QStringLiteral("101"));
}

TEST_F(PrefsTest, TheVolumeIsWrittenWhileDraggedTheNoteLengthOnlyWhenLetGo) {
    prefs();
    auto* volume = control<QSlider>("velSlide");
    // setSliderDown(true) followed by setSliderPosition() stands in for dragging the thumb, and
    // setSliderDown(false) for letting go.
    volume->setSliderDown(true);
    volume->setSliderPosition(60);
    EXPECT_EQ(stored("velocity"), QStringLiteral("60"));
    volume->setSliderPosition(61);
    EXPECT_EQ(stored("velocity"), QStringLiteral("61"));
    volume->setSliderDown(false);
    EXPECT_EQ(stored("velocity"), QStringLiteral("61"));

    auto* length = control<QSlider>("lenslide");
    length->setSliderDown(true);
    length->setSliderPosition(3000);
    length->setSliderPosition(3100);
    // Both moves leave the old 1200 in place. The release stores the position reached last, 3100,
    // and the 3000 passed on the way is never written.
    EXPECT_EQ(stored("noteLength"), QStringLiteral("1200"));
    length->setSliderDown(false);
    EXPECT_EQ(stored("noteLength"), QStringLiteral("3100"));
    // Steps by the keyboard or a click beside the thumb are changes of their own.
    length->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // One page step is 20, so 3100 becomes 3120. It is stored at once, as there is no release to
    // wait for.
    EXPECT_EQ(stored("noteLength"), QStringLiteral("3120"));
    volume->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(stored("velocity"), QStringLiteral("127"));
}

TEST_F(PrefsTest, TheOpenBrowserFollowsSizeColourInstrumentAndSpelling) {
    MainWindow* browser = MainWindow::instance();
    // The browser needs an active chord before the window opens, because the label checks further
    // down read its lit keys.
    browser->changeActive(std::make_shared<ovChord>(7, QStringLiteral("Minor"), 0, 4));
    prefs();

    // The new sizes can be read directly after each change since the fixture sets the resize
    // duration to 0.
    control<bqSpiffyPopup>("keysize")->setListIndex(2);
    EXPECT_EQ(browser->Width(), 700);
    EXPECT_EQ(browser->Height(), 197);
    control<bqSpiffyPopup>("keysize")->setListIndex(0);
    EXPECT_EQ(browser->Width(), 427);
    EXPECT_EQ(browser->Height(), 145);

    // The picture of key 1 in the default colour, row 4. Row 7 has to change it, and going back to
    // row 4 has to give an equal picture.
    const QImage blue = browser->kk()->normalwrh[1];
    control<bqSpiffyPopup>("keycolor")->setListIndex(7);
    EXPECT_NE(browser->kk()->normalwrh[1], blue);
    control<bqSpiffyPopup>("keycolor")->setListIndex(4);
    EXPECT_EQ(browser->kk()->normalwrh[1], blue);

    // Row 40 is stored as 41, and the player takes the stored number, not the row.
    control<ovInstrumentMenu>("instruments")->setListIndex(40);
    EXPECT_EQ(stored("instrument"), QStringLiteral("41"));
    EXPECT_EQ(browser->player()->Instrument(), 41);

    // G flat minor: its third is B double flat strictly, A simply; the root a flat or a sharp.
    EXPECT_EQ(labels(browser), (QStringList{"Gb", "Bbb", "Db"}));
    control<QRadioButton>("usesimple")->click();
    EXPECT_EQ(labels(browser), (QStringList{"Gb", "A", "Db"}));
    // Row 0 stores resflat as false, which turns the root from Gb into F#.
    control<bqSpiffyPopup>("rootres")->setListIndex(0);
    EXPECT_EQ(labels(browser).first(), QStringLiteral("F#"));
    control<QRadioButton>("usestrict")->click();
    EXPECT_EQ(stored("spellsimple"), QStringLiteral("false"));
}

TEST_F(PrefsTest, TheBoxesThatConcernTheBrowserMakeItReloadItsSettings) {
    MainWindow* browser = MainWindow::instance();
    prefs();
    // Listening goes on first, because click() does nothing on a disabled box. For the same reason
    // acceptasroot comes before thenplay in the table, and doListenMidi is switched off again only
    // after both.
    control<QCheckBox>("doListenMidi")->click();
    struct Case {
        const char* control;
        bool reloads;
    };
    // A reload shows as the browser taking up an instrument stored behind its back.
    const Case cases[] = {{"acceptasroot", true}, {"thenplay", true},       {"usesimple", true},
                          {"usestrict", true},    {"playInReverse", false}, {"doListenMidi", false},
                          {"upcheck", false}};
    // Each round stores a number not used before, beginning with 21, so a reload cannot be
    // confused with an earlier one. usestrict leaves the player at 24; playInReverse then stores
    // 25, and the player must stay at 24.
    int instrument = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const int before = browser->player()->Instrument();
        ovPrefsLayer::setPrefInteger(QStringLiteral("instrument"), ++instrument);
        // QAbstractButton is the common base of check boxes and radio buttons, so one loop serves
        // both. usesimple precedes usestrict because strict is checked at the start, and this way
        // both clicks change something.
        control<QAbstractButton>(c.control)->click();
        EXPECT_EQ(browser->player()->Instrument(), c.reloads ? instrument : before);
    }
}

TEST_F(PrefsTest, WithoutABrowserChangesAreStoredAndNoBrowserIsOpened) {
    prefs();
    control<bqSpiffyPopup>("keysize")->setListIndex(2);
    control<bqSpiffyPopup>("keycolor")->setListIndex(1);
    control<ovInstrumentMenu>("instruments")->setListIndex(10);
    control<QRadioButton>("usesimple")->click();
    control<QCheckBox>("doListenMidi")->click();
    control<QCheckBox>("acceptasroot")->click();
    // existing() only looks, whereas instance() would create the very window whose absence is
    // checked.
    EXPECT_EQ(MainWindow::existing(), nullptr);
    EXPECT_EQ(infoWin::existing(), nullptr);
    EXPECT_EQ(stored("keysize"), QStringLiteral("2"));
    EXPECT_EQ(stored("instrument"), QStringLiteral("11"));
}

TEST_F(PrefsTest, AKeyColourReachesTheReverseLookupKeyboardOnlyWhileThatWindowIsOpen) {
    ovKeyboardCanvas board;
    int asked = 0;
    // Counting the calls shows that the hook is not even asked while the lookup window is closed.
    // The lambda refers to locals of this test, so it may be called only while the test body runs.
    PrefsHooks::registry().reverseLookupKeyboard = [&] {
        ++asked;
        return &board;
    };
    prefs();
    auto* keycolor = control<bqSpiffyPopup>("keycolor");
    keycolor->setListIndex(0);
    EXPECT_EQ(asked, 0);
    // Nothing has coloured this board yet, so a null picture proves that the change did not reach
    // it.
    EXPECT_TRUE(board.normalwrh[1].isNull());

    // A plain widget can pass for the lookup window only through its title and its entry in the
    // window list, so both lines are needed.
    QWidget lookup;
    lookup.setWindowTitle(QStringLiteral("Reverse Lookup"));
    ovWindowList::track(&lookup);
    lookup.show();
    keycolor->setListIndex(3);
    EXPECT_EQ(asked, 1);
    const QImage green = board.normalwrh[1];
    EXPECT_FALSE(green.isNull());
    keycolor->setListIndex(5);
    EXPECT_NE(board.normalwrh[1], green);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, which still paints as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(PrefsTest, AKeyColourRepaintsTheOpenChordInfoHeader) {
    MainWindow::instance();
    infoWin* palette = infoWin::instance();
    // A window that is not on screen gets no paint events, so the test stops here if the palette
    // does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    PaintCounter counter;
    palette->chordname()->installEventFilter(&counter);
    prefs();
    // Paints caused by opening the windows are given time to arrive before the counter is zeroed;
    // otherwise they could pass for the effect of the colour change.
    QTest::qWait(50);
    counter.paints = 0;
    control<bqSpiffyPopup>("keycolor")->setListIndex(7);
    // Qt delivers a requested repaint from the event loop, so the test keeps the loop running for
    // up to two seconds and does not check at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    palette->chordname()->removeEventFilter(&counter);
    // TearDown closes just the preferences window and the browser, so the palette is closed here.
    palette->close();
}

} // namespace
