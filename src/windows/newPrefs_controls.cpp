// The setting controls of the General, Playback, Spellings and MIDI Device panes: each shows
// its preference when the window is built and writes every change back at once, and some
// changes make the open windows follow.
#include "ControlFont.h"
#include "MainWindow.h"
#include "PrefsHooks.h"
#include "PrefsTexts.h"
#include "StripeHeader.h"
#include "bqSpiffyPopup.h"
#include "infoWin.h"
#include "newPrefs.h"
#include "ovGlobalToolbox_images.h"
#include "ovGlobalToolbox_windows.h"
#include "ovInstrumentMenu.h"
#include "ovKeyboardCanvas.h"
#include "ovNotePlayer.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>

namespace {

using namespace ovPrefKeys;

// Keys are plain C strings, so these four helpers wrap them in QLatin1String in one place. The
// default is handed on with each read, so a caller always has to name the value it wants for a
// missing preference.
int prefInteger(const char* key, int defaultValue) {
    return ovPrefsLayer::getPrefInteger(QLatin1String(key), defaultValue);
}
bool prefBoolean(const char* key, bool defaultValue) {
    return ovPrefsLayer::getPrefBoolean(QLatin1String(key), defaultValue);
}
void setInteger(const char* key, int value) {
    ovPrefsLayer::setPrefInteger(QLatin1String(key), value);
}
void setBoolean(const char* key, bool value) {
    ovPrefsLayer::setPrefBoolean(QLatin1String(key), value);
}

// Returns the control with its own type, so it can wrap a new expression and go straight into
// put() without a cast.
template <typename W> W* named(W* control, const char* name, int size) {
    control->setObjectName(QLatin1String(name));
    control->setFont(ControlFont::make(QStringLiteral("System"), size));
    return control;
}

template <typename W> W* put(QWidget* page, W* control, int left, int top, int width, int height) {
    return EdgeLocks::place(control, page, left, top, width, height);
}

// Plain text keeps a translated caption that contains angle brackets or an ampersand entity from
// being read as markup. With right set, the caption ends next to the control it belongs to; the
// vertical centring applies in both cases.
QLabel* label(QWidget* page, const char* name, const QString& text, int left, int top, int width,
              int height, int size = 13, bool right = false) {
    auto* l = named(new QLabel(text), name, size);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return put(page, l, left, top, width, height);
}

// QSlider clamps what it is given to this range, so a stored value outside it shows as the nearest
// end. Tracking is left to the caller, because the two sliders differ in when they write.
QSlider* slider(QWidget* page, const char* name, int left, int top, int width, int height,
                int minimum, int maximum) {
    auto* s = named(new QSlider(Qt::Horizontal), name, 13);
    s->setRange(minimum, maximum);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setFocusPolicy(Qt::NoFocus);
    return put(page, s, left, top, width, height);
}

} // namespace

// Only builds the controls; openControls() fills in the values afterwards and uses pointers set
// here and in the pane methods, so it must come second.
void newPrefs::createControls() {
    m_thepanels = place(new QStackedWidget, 0, 0, 380, 220);
    m_thepanels->setObjectName(QStringLiteral("thepanels"));
    QWidget* pages[5];
    // The loop variable is a reference to the array slot, so each new page lands in pages[] at the
    // same index it gets in the stack. The stack owns the pages from addWidget() on.
    for (QWidget*& page : pages) {
        page = new QWidget;
        m_thepanels->addWidget(page);
    }
    m_thepanels->setCurrentIndex(0);
    // The index fixes the pane: 0 playback, 1 general, 2 updates, 3 MIDI, 4 spellings. Code that
    // switches panes has to use the same order.
    createPlaybackPane(pages[0]);
    createGeneralPane(pages[1]);
    createUpdatePane(pages[2]);
    createMidiPane(pages[3]);
    createSpellPane(pages[4]);
}

void newPrefs::createGeneralPane(QWidget* page) {
    label(page, "StaticText2", QStringLiteral("Highlight Color:"), 29, 23, 107, 20, 13, true);
    m_keycolor = put(page, named(new bqSpiffyPopup, "keycolor", 13), 141, 22, 131, 20);
    // keycolor_Change() stores the row index, so the order of rows is part of the saved format:
    // Red is 0, Green 3, Purple 5. New colours belong after the existing ones, as openControls()
    // does with Graphite.
    for (const QString& row : {PrefsTexts::lRed(), PrefsTexts::lOrange(), PrefsTexts::lYellow(),
                               QStringLiteral("Green"), PrefsTexts::lBlue(), PrefsTexts::lPurple()})
        m_keycolor->AddRow(row);
    connect(m_keycolor, &bqSpiffyPopup::Change, this, [this] { keycolor_Change(); });

    label(page, "StaticText3", QStringLiteral("Keyboard Size:"), 38, 59, 98, 20, 13, true);
    m_keysize = put(page, named(new bqSpiffyPopup, "keysize", 13), 142, 58, 130, 20);
    // Stored by index as well: Little 0, Medium 1, Huge 2.
    for (const char* row : {"Little", "Medium", "Huge"})
        m_keysize->AddRow(QLatin1String(row));
    connect(m_keysize, &bqSpiffyPopup::Change, this, [this] { keysize_Change(); });
}

void newPrefs::createPlaybackPane(QWidget* page) {
    label(page, "StaticText19", PrefsTexts::lInstrument(), 12, 22, 95, 20, 13, true);
    m_instruments = put(page, named(new ovInstrumentMenu, "instruments", 13), 115, 22, 205, 24);
    // This signal carries a program number counted from 1, unlike the Change signal of the other
    // pop-ups, whose handlers read a row index from 0.
    connect(m_instruments, &ovInstrumentMenu::InstrumentChanged, this,
            [this](int instrument) { instruments_InstrumentChanged(instrument); });

    label(page, "StaticText16", PrefsTexts::lMethod(), 11, 58, 95, 21, 13, true);
    m_metmed = put(page, named(new bqSpiffyPopup, "metmed", 13), 115, 57, 205, 20);
    for (const QString& row :
         {PrefsTexts::lPlayNormally(), PrefsTexts::lArpeg(), QStringLiteral("Arpeggiate and hold")})
        m_metmed->AddRow(row);
    connect(m_metmed, &bqSpiffyPopup::Change, this, [this] { metmed_Change(); });

    label(page, "StaticText12", PrefsTexts::lVolume(), 12, 98, 95, 20, 13, true);
    m_velSlide = slider(page, "velSlide", 115, 98, 205, 20, 40, 127);
    // The volume is written while the thumb is dragged.
    m_velSlide->setTracking(true);
    connect(m_velSlide, &QSlider::valueChanged, this, [this] { velSlide_ValueChanged(); });
    label(page, "StaticText13", PrefsTexts::lQuiet(), 115, 120, 69, 20, 10);
    label(page, "StaticText14", PrefsTexts::lLoud(), 218, 120, 100, 20, 10, true);

    label(page, "StaticText4", PrefsTexts::lNoteLength(), 12, 146, 95, 20, 13, true);
    // The range is in milliseconds: its ends, 500 and 4000, are the ½ second and 4 seconds that
    // openControls() writes under the slider.
    m_lenslide = slider(page, "lenslide", 115, 149, 204, 16, 500, 4000);
    // The note length only once the thumb is let go.
    m_lenslide->setTracking(false);
    connect(m_lenslide, &QSlider::valueChanged, this, [this] { lenslide_ValueChanged(); });
    m_StaticText5 = label(page, "StaticText5", QString(), 115, 173, 69, 20, 10);
    m_StaticText6 = label(page, "StaticText6", QString(), 218, 173, 100, 20, 10, true);
}

void newPrefs::createSpellPane(QWidget* page) {
    // One parent, so the two form one group: checking one clears the other.
    m_usestrict = put(
        page,
        named(new QRadioButton(QStringLiteral("Use strict enharmonic spellings")), "usestrict", 13),
        35, 22, 271, 20);
    m_usesimple = put(
        page, named(new QRadioButton(QStringLiteral("Use simplified spellings")), "usesimple", 13),
        35, 43, 271, 20);
    // Checking one button clears the other, and both report it: only the one now checked acts.
    connect(m_usestrict, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            usestrict_Action();
    });
    connect(m_usesimple, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            usesimple_Action();
    });
    label(page, "StaticText18", QStringLiteral(" Resolve ambiguous root notes as:"), 35, 75, 222,
          20);
    // Row 0 stands for false and row 1 for true in the resflat preference; rootres_Change() and
    // openControls() both rely on this order.
    m_rootres = put(page, named(new bqSpiffyPopup, "rootres", 13), 35, 95, 126, 20);
    m_rootres->AddRow(QStringLiteral("Sharps"));
    m_rootres->AddRow(QStringLiteral("Flats"));
    connect(m_rootres, &bqSpiffyPopup::Change, this, [this] { rootres_Change(); });
}

void newPrefs::createMidiPane(QWidget* page) {
    const auto box = [&](const char* name, const QString& text, int size, int left, int top,
                         int width) {
        auto* b = put(page, named(new QCheckBox(text), name, size), left, top, width, 20);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_acceptasroot =
        box("acceptasroot", QStringLiteral("in chord browser (as root note)"), 11, 52, 50, 224);
    m_thenplay = box("thenplay", PrefsTexts::lThenPlayChord(), 11, 68, 70, 145);
    m_doListenMidi = box("doListenMidi", QStringLiteral("Listen for MIDI input"), 13, 35, 22, 170);
    m_playInReverse =
        box("playInReverse", QStringLiteral("in reverse lookup window"), 11, 52, 108, 224);
    // clicked is raised by the user's action but not by setChecked(), so openControls() can fill
    // these boxes without running the handlers. With toggled, each would write its preference
    // during loading.
    connect(m_acceptasroot, &QCheckBox::clicked, this, [this] { acceptasroot_Action(); });
    connect(m_thenplay, &QCheckBox::clicked, this, [this] { thenplay_Action(); });
    connect(m_doListenMidi, &QCheckBox::clicked, this, [this] { doListenMidi_Action(); });
    connect(m_playInReverse, &QCheckBox::clicked, this, [this] { playInReverse_Action(); });
}

// Shows the stored preferences without writing them back or stirring the other windows. Pop-ups
// and sliders are silenced by signal blockers, the spelling controls by settingInitial, and the
// check boxes need neither because they listen to clicked. Meant to run once per window, since
// every run appends another separator and Graphite row.
void newPrefs::openControls() {
    {
        const QSignalBlocker quiet(m_keycolor);
        // Graphite has to be in the list before the stored index is selected, or a saved choice of
        // it would have no row to land on.
        m_keycolor->AddSeparator();
        m_keycolor->AddRow(PrefsTexts::lGraphite());
        m_keycolor->setListIndex(prefInteger(keycolor, keycolorDefault));
    }
    {
        const QSignalBlocker quiet(m_keysize);
        m_keysize->setListIndex(prefInteger(keysize, keysizeDefault));
    }
    {
        // The menu has no rows until Open() builds them, and selectInstrument() ignores numbers
        // beyond the row count, so the order matters. Open() stays outside the blocker so that its
        // Opened signal still gets out.
        m_instruments->Open();
        const QSignalBlocker quiet(m_instruments);
        m_instruments->selectInstrument(prefInteger(instrument, instrumentDefault));
    }
    {
        const QSignalBlocker quiet(m_metmed);
        m_metmed->setListIndex(prefInteger(playMethod, playMethodDefault));
    }
    {
        const QSignalBlocker quiet(m_velSlide);
        // A stored 20 would show as 40, the lower end; as the signal is blocked, the preference
        // itself keeps the 20.
        m_velSlide->setValue(prefInteger(velocity, velocityDefault));
    }
    {
        const QSignalBlocker quiet(m_lenslide);
        m_lenslide->setValue(prefInteger(noteLength, noteLengthDefault));
    }
    m_StaticText5->setText(QStringLiteral("½ ") + PrefsTexts::lSecond());
    m_StaticText6->setText(QStringLiteral("4 ") + PrefsTexts::lSeconds());

    // Radio buttons report toggled for setChecked() too, so this flag makes the three spelling
    // handlers return early until the stored state is in place.
    settingInitial = true;
    const bool simple = prefBoolean(spellsimple, spellsimpleDefault);
    // The call that passes true decides: with simple set, checking m_usesimple clears m_usestrict
    // through their group, and the false call changes nothing.
    m_usestrict->setChecked(!simple);
    m_usesimple->setChecked(simple);
    m_rootres->setListIndex(prefBoolean(resflat, resflatDefault) ? 1 : 0);
    settingInitial = false;

    m_doListenMidi->setChecked(prefBoolean(midiInput, midiInputDefault));
    m_acceptasroot->setChecked(prefBoolean(acceptMidiAsRoot, acceptMidiAsRootDefault));
    m_thenplay->setChecked(prefBoolean(playRootMidi, playRootMidiDefault));
    m_playInReverse->setChecked(prefBoolean(RLMidiListen, RLMidiListenDefault));
    // Reads the check marks of two of the boxes, so it must follow the setChecked() calls above.
    updateMidiBoxes();

    m_upcheck->setChecked(prefBoolean(autoupdate, autoupdateDefault));
    updateUpdateDisplay();
}

// Greys out what has no effect at present; check marks and preferences stay, so they return when
// listening is switched on again. Example: listening on and acceptasroot unchecked leaves
// acceptasroot and playInReverse enabled but thenplay disabled.
void newPrefs::updateMidiBoxes() {
    const bool listening = m_doListenMidi->isChecked();
    m_acceptasroot->setEnabled(listening);
    m_thenplay->setEnabled(listening);
    m_playInReverse->setEnabled(listening);
    if (m_acceptasroot->isEnabled())
        m_thenplay->setEnabled(m_acceptasroot->isChecked());
}

// Stores the colour first, then asks whichever windows are open to redraw. A window that isn't
// open is skipped, not created.
void newPrefs::keycolor_Change() {
    setInteger(keycolor, m_keycolor->ListIndex());
    if (MainWindow* browser = MainWindow::existing())
        browser->showagain();
    if (ovGlobalToolbox::isNamedWinOpen(PrefsTexts::lReverseLookup())) {
        // The keyboard is reached through a hook that may be unset or may return null; both cases
        // end in a null board and no redraw.
        const auto& keyboard = PrefsHooks::registry().reverseLookupKeyboard;
        if (ovKeyboardCanvas* board = keyboard ? keyboard() : nullptr) {
            // The images are reloaded before update(), so the repaint it schedules comes after the
            // reload.
            ovGlobalToolbox::loadImages(*board);
            board->update();
        }
    }
    if (ovGlobalToolbox::isNamedWinOpen(PrefsTexts::lChordInfo()))
        if (infoWin* palette = infoWin::existing())
            palette->chordname()->update();
}

void newPrefs::keysize_Change() {
    setInteger(keysize, m_keysize->ListIndex());
    if (MainWindow* browser = MainWindow::existing())
        browser->properSize();
}

void newPrefs::instruments_InstrumentChanged(int instrument) {
    // The parameter hides the key of the same name, so the key must be qualified here; without
    // that the number would be passed as the key.
    setInteger(ovPrefKeys::instrument, instrument);
    if (MainWindow* browser = MainWindow::existing())
        browser->player()->setInstrument(instrument);
    update();
}

void newPrefs::metmed_Change() {
    setInteger(playMethod, m_metmed->ListIndex());
    update();
}

// With tracking on, this runs for each new value during a drag, so it should stay cheap.
void newPrefs::velSlide_ValueChanged() {
    setInteger(velocity, m_velSlide->value());
}

void newPrefs::lenslide_ValueChanged() {
    setInteger(noteLength, m_lenslide->value());
}

void newPrefs::usestrict_Action() {
    if (settingInitial)
        return;
    setBoolean(spellsimple, false);
    if (MainWindow* browser = MainWindow::existing()) {
        // The browser reloads its settings before it redraws, so that the redraw follows the new
        // spelling.
        browser->loadCurrentSettings();
        browser->showagain();
    }
}

void newPrefs::usesimple_Action() {
    if (settingInitial)
        return;
    setBoolean(spellsimple, true);
    if (MainWindow* browser = MainWindow::existing()) {
        browser->loadCurrentSettings();
        browser->showagain();
    }
}

void newPrefs::rootres_Change() {
    if (settingInitial)
        return;
    setBoolean(resflat, m_rootres->ListIndex() != 0);
    if (MainWindow* browser = MainWindow::existing())
        browser->showagain();
}

// The preference is written before the MIDI set-up hook runs, so a set-up that reads it finds the
// new choice. The dependent boxes are refreshed last, with or without a hook.
void newPrefs::doListenMidi_Action() {
    setBoolean(midiInput, m_doListenMidi->isChecked());
    if (PrefsHooks::registry().setUpMIDI)
        PrefsHooks::registry().setUpMIDI();
    updateMidiBoxes();
}

void newPrefs::acceptasroot_Action() {
    setBoolean(acceptMidiAsRoot, m_acceptasroot->isChecked());
    if (MainWindow* browser = MainWindow::existing())
        browser->loadCurrentSettings();
    // thenplay is only available while this box is checked, so its state has to be worked out
    // again.
    updateMidiBoxes();
}

void newPrefs::thenplay_Action() {
    setBoolean(playRootMidi, m_thenplay->isChecked());
    if (MainWindow* browser = MainWindow::existing())
        browser->loadCurrentSettings();
}

void newPrefs::playInReverse_Action() {
    setBoolean(RLMidiListen, m_playInReverse->isChecked());
}
