/*
 * Runs the browser window, where the popups, the keyboard, the octave strip and the inversion
 * buttons all meet in one chord, activeChord. A change at a popup or the strip rebuilds that chord
 * from the controls and currentInversion (updateActiveChord) and then draws it (showActiveChord).
 * A chord given from outside goes the other way, into the controls (changeActive). While code
 * moves the popups itself, doneSwitching is false, so that their Change signals do not start the
 * first path. The note player is made only when something is first to sound.
 */
#include "MainWindow.h"
#include "BrowserHooks.h"
#include "BrowserPrefs.h"
#include "Catalogue.h"
#include "ControlFont.h"
#include "PlasticButtonClass.h"
#include "RebuildableCCM.h"
#include "SoundProblems.h"
#include "bqSpiffyPopup.h"
#include "infoWin.h"
#include "ovChordTypeMenu.h"
#include "ovGlobalToolbox_images.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovGlobalToolbox_windows.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include "ovKeyboardCanvas.h"
#include "ovNotePlayer.h"
#include "ovOctaveControl.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include "ovToolboxButton.h"
#include "platform/Log.h"
#include <QCoreApplication>
#include <QGuiApplication>

using EdgeLocks::LockBottom;
using EdgeLocks::LockLeft;
using EdgeLocks::LockRight;
using EdgeLocks::LockTop;

namespace {

// A QPointer turns null when its window is deleted, so instance() then makes a new one instead of
// returning a dead pointer.
QPointer<MainWindow>& slot() {
    static QPointer<MainWindow> window;
    return window;
}

MainWindow::PlayerFactory& playerFactory() {
    static MainWindow::PlayerFactory factory;
    return factory;
}

struct WindowSize {
    int width, height;
};
// Indexed by BrowserPrefs::keySize(), which gives nothing outside 0 to 2, so the lookup needs no
// check of its own.
constexpr WindowSize kSizes[3] = {{427, 145}, {530, 168}, {700, 197}};

} // namespace

const char* const MainWindow::resultMimeType = "application/x-orvella-rcrd";

MainWindow* MainWindow::instance() {
    if (!slot()) {
        prefetchOpeningPictures();
        // Stored before Show, so code that asks for the instance while the window is being shown
        // gets this one and does not make a second.
        slot() = new MainWindow;
        slot()->Show();
    }
    return slot();
}

void MainWindow::prefetchOpeningPictures() {
    // The controls' faces and the keys: read on a thread while the window and its menu bar
    // are made, which spends its time on fonts.
    std::vector<int> ids = ovGlobalToolbox::keyPictureIds();
    for (const char* name :
         {"octavebgpic", "octavebgmask", "octavekeyspic", "octavekeysmask", "octavefill",
          "PBButtonLeft", "PBButtonLeftMask", "PBButtonMiddle", "PBButtonMiddleMask",
          "PBButtonRight", "PBButtonRightMask", "leopardbuttonmask", "leopardinfodisabledup",
          "leopardinvertleftenabledup", "leopardinvertrightenabledup", "leopardtoolboxup"})
        ids.push_back(Catalogue::pictureId(QString::fromLatin1(name)));
    Catalogue::prefetch(ids);
}

// Unlike instance(), this makes no window: it gives null when there is none.
MainWindow* MainWindow::existing() {
    return slot();
}

// Counts only for a player not made yet; player() keeps the one it has.
void MainWindow::setPlayerFactory(PlayerFactory factory) {
    playerFactory() = std::move(factory);
}

// The positions in createControls are worked out for 520 × 168 (the keyboard ends at 4 + 514 =
// 518); properSize then sets the size the user chose.
MainWindow::MainWindow() : DragMetalMidiWindow(520, 168) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Chord Browser"));
    // The window, not a control, takes the keys: every control here refuses the focus.
    setFocusPolicy(Qt::StrongFocus);
    setContentMinimumSize(100, 50);
    setContentMaximumSize(800, 300);
    setZoomIcon(false);
    createControls();
    // Sized before it is first shown and centred at that size: resizing a window already on
    // screen costs a round of requests to the display and a second layout.
    properSize();
    ovGlobalToolbox::centerWindow(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    const QFont system13 = ControlFont::make(QStringLiteral("System"), 13);

    m_infoButton = place(new ovInfoButton, 3, 141, 35, 25, LockLeft | LockBottom);
    m_infoButton->setObjectName(QStringLiteral("infoButton"));
    connect(m_infoButton, &ovInfoButton::MouseUp, this, [this] { infoButton_MouseUp(); });

    m_thenote = place(new bqSpiffyPopup, 4, 4, 85, 20, LockLeft);
    m_thenote->setObjectName(QStringLiteral("thenote"));
    m_thenote->setFont(system13);
    m_thenote->setAccessibleName(QStringLiteral("Root"));
    // The order is fixed by the root numbers, which are the row plus one: C in row 0 is root 1, B
    // in row 11 is root 12. updateActiveChord and changeActive both count on it.
    for (const char* root :
         {"C", "Db/C#", "D", "Eb/D#", "E", "F", "Gb/F#", "G", "Ab/G#", "A", "Bb/A#", "B"})
        m_thenote->AddRow(QLatin1String(root));
    // Picked before Change is connected, so setting up the popup cannot reach thenote_Change while
    // the other controls do not exist yet.
    m_thenote->setListIndex(0);
    connect(m_thenote, &bqSpiffyPopup::Change, this, [this] { thenote_Change(); });

    m_thekind = place(new ovChordTypeMenu, 97, 4, 182, 20, LockLeft);
    m_thekind->setObjectName(QStringLiteral("thekind"));
    m_thekind->setFont(system13);
    m_thekind->setAccessibleName(QStringLiteral("Chord type"));
    m_thekind->initialSetting = 0;
    m_thekind->useInitialSetting = true;
    m_thekind->Open();
    connect(m_thekind, &bqSpiffyPopup::Change, this, [this] { thekind_Change(); });

    m_kk =
        place(new ovKeyboardCanvas, 4, 31, 514, 100, LockLeft | LockTop | LockRight | LockBottom);
    m_kk->setObjectName(QStringLiteral("kk"));
    connect(m_kk, &ovKeyboardCanvas::KeyGoDown, this, [this](int key) { kk_KeyGoDown(key); });
    connect(m_kk, &ovKeyboardCanvas::KeyGoUp, this, [this](int key) { kk_KeyGoUp(key); });
    // The keyboard takes dropped reverse-lookup results.
    m_kk->setAcceptDrops(true);
    // The filter brings the canvas's events, drops among them, to this window's eventFilter before
    // the canvas handles them.
    m_kk->installEventFilter(this);

    m_invl = place(new ovInversionButton, 446, 141, 35, 25, LockRight | LockBottom);
    m_invl->setObjectName(QStringLiteral("invl"));
    m_invl->pointingLeft = true;
    m_invl->setToolTip(BrowserHooks::lInvert());
    connect(m_invl, &ovInversionButton::Action, this, [this] { invl_Action(); });

    m_invr = place(new ovInversionButton, 484, 141, 35, 25, LockRight | LockBottom);
    m_invr->setObjectName(QStringLiteral("invr"));
    m_invr->pointingLeft = false;
    m_invr->setToolTip(BrowserHooks::lInvert());
    connect(m_invr, &ovInversionButton::Action, this, [this] { invr_Action(); });

    m_toggleGroups = place(new ovToolboxButton, 40, 141, 35, 25, LockLeft | LockBottom);
    m_toggleGroups->setObjectName(QStringLiteral("toggleGroups"));
    connect(m_toggleGroups, &ovToolboxButton::MouseDown, this,
            [this] { toggleGroups_MouseDown(); });

    m_playbutton = place(new PlasticButtonClass, 443, 1, 75, 20, LockTop | LockRight);
    m_playbutton->setObjectName(QStringLiteral("playbutton"));
    m_playbutton->Caption = BrowserHooks::lPlay();
    m_playbutton->TextFont = QStringLiteral("System");
    m_playbutton->TextSize = 13;
    m_playbutton->TextColor = Qt::black;
    // Ctrl+click plays the other way too: window managers keep Alt+click for moving windows.
    connect(m_playbutton, &PlasticButtonClass::Action, this, [this] {
        // Read at the moment of the click; either key alone is enough to make this true.
        playbutton_Action(QGuiApplication::keyboardModifiers() &
                          (Qt::AltModifier | Qt::ControlModifier));
    });

    m_tmenu = new RebuildableCCM(this);
    m_tmenu->setObjectName(QStringLiteral("tmenu"));
    m_tmenu->AddRow(QStringLiteral("Progressions"));
    m_tmenu->AddRow(QStringLiteral("Reverse Lookup"));
    m_tmenu->AddSeparator();
    m_tmenu->AddRow(QStringLiteral("Orvella for iPod"));
    m_tmenu->AddSeparator();
    m_tmenu->AddRow(QStringLiteral("Metronome"));
    m_tmenu->AddRow(QStringLiteral("Tempo Finder"));
    connect(m_tmenu, &RebuildableCCM::Action, this,
            [this](const QString& item) { tmenu_Action(item); });

    m_octscroll = place(new ovOctaveControl, 129, 143, 220, 20, LockBottom);
    m_octscroll->setObjectName(QStringLiteral("octscroll"));
    // Three octaves are marked, counted from the start: octave 4 marks 4 to 6.
    m_octscroll->highlightRange = 3;
    connect(m_octscroll, &ovOctaveControl::changedSelection, this,
            [this] { octscroll_changedSelection(); });
}

// Makes the player on the first call and keeps it. A factory that is set is asked first; without
// one, or when it gives null, a plain ovNotePlayer is made, and only that one is watched for sound
// problems and gets the click prepared.
ovNotePlayer* MainWindow::player() {
    if (!m_player) {
        m_player = playerFactory() ? playerFactory()() : nullptr;
        if (!m_player) {
            m_player = std::make_unique<ovNotePlayer>();
            SoundProblems::watch(m_player->synthesizer());
            // The metronome's click is rendered once, while the window is still quiet.
            if (const std::shared_ptr<Synthesizer>& synth = m_player->synthesizer()) {
                const std::shared_ptr<Catalogue::Sound> click = Catalogue::click();
                synth->preparePercussion(click->note(), click->velocity());
            }
        }
        // loadCurrentSettings reaches only a player that exists, so a new one takes the remembered
        // instrument here.
        m_player->setInstrument(m_instrument);
    }
    return m_player.get();
}

void MainWindow::SetPrefSave() {
    PrefName = QStringLiteral("main");
    SavePrefPosition = true;
}

void MainWindow::Open() {
    // Keeps popup changes during opening from building a chord out of half-set controls.
    doneSwitching = false;
    // The key pictures have to be in the canvas before changeActive below draws the first chord.
    ovGlobalToolbox::loadImages(*m_kk);
    if (ovPrefsLayer::getPrefBoolean(QLatin1String(ovPrefKeys::autoupdate),
                                     ovPrefKeys::autoupdateDefault))
        BrowserHooks::run(BrowserHooks::registry().startUpdateCheck);
    loadCurrentSettings();
    properSize();
    // Opens with C Major in root position at octave 4.
    changeActive(std::make_shared<ovChord>(1, QStringLiteral("Major"), 0, 4));
    doneSwitching = true;
}

void MainWindow::Close() {
    // Without a hook the quit is queued, so it runs from the event loop once the closing under way
    // has returned.
    if (BrowserHooks::registry().quitApplication)
        BrowserHooks::registry().quitApplication();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::thenote_Change() {
    // changeActive moves the root popup before the type. Were that change acted on, it would
    // replace activeChord with one of the new root and the old type, and the type popup would then
    // be set from the wrong chord.
    if (!doneSwitching)
        return;
    currentInversion = 0;
    updateActiveChord();
    showActiveChord();
}

void MainWindow::thekind_Change() {
    // A new type, like a new root, starts in root position.
    thenote_Change();
}

// Unlike a new root or type, a new octave keeps currentInversion, so the same inversion moves up
// or down.
void MainWindow::octscroll_changedSelection() {
    updateActiveChord();
    showActiveChord();
}

void MainWindow::updateActiveChord() {
    const int root = m_thenote->ListIndex() + 1;
    const QString type = m_thekind->Text();
    const int octave = m_octscroll->getStart();
    // A new object, not a change to the old one: whoever still holds the previous chord, such as a
    // player, keeps it as it was.
    activeChord = std::make_shared<ovChord>(root, type, currentInversion, octave);
}

void MainWindow::showActiveChord() {
    if (!activeChord)
        return;
    m_kk->chordName = ovGlobalToolbox::normalRootName(activeChord->getRoot()) + QLatin1Char(' ') +
                      activeChord->getType();
    m_kk->ShowNotes(activeChord->getNotesArray(), true);
    updateInversionButtons();
    m_octscroll->setHighlight(activeChord->getOctave());
    // The info window is asked for only while its button is lit; otherwise instance() is not even
    // called.
    if (m_infoButton->lit())
        infoWin::instance()->update();
    platform::debugLog(
        QStringLiteral("I'm showing the active chord which I see has %1 as its octave")
            .arg(activeChord->getOctave()));
}

void MainWindow::updateInversionButtons() {
    // The flag is the direction: false for the left button, true for the right. Without a chord
    // both are off.
    m_invl->setEnabled(activeChord && activeChord->inversionPossible(false));
    m_invr->setEnabled(activeChord && activeChord->inversionPossible(true));
}

void MainWindow::changeActive(const ovChordPtr& chord) {
    if (!chord)
        return;
    doneSwitching = false;
    // The browser keeps its own copy, so later changes to the caller's chord do not reach it. It
    // is drawn as given, not rebuilt from the controls.
    activeChord = chord->clone();
    // Roots count from 1 and rows from 0: root 3, D, is row 2.
    m_thenote->setListIndex(activeChord->getRoot() - 1);
    m_thekind->jumpTo(activeChord->getType());
    // Steps count from the chord that is shown, so the buttons and keys that judge the shown
    // chord never take a step that would shift a key off the keyboard.
    currentInversion = activeChord->getInversion();
    showActiveChord();
    doneSwitching = true;
}

void MainWindow::playNow(bool alternate, int length, const ovChordPtr& given) {
    if (length == -1)
        length = ovPrefsLayer::getPrefInteger(QLatin1String(ovPrefKeys::noteLength),
                                              ovPrefKeys::noteLengthDefault);
    const int method = ovPrefsLayer::getPrefInteger(QLatin1String(ovPrefKeys::playMethod),
                                                    ovPrefKeys::playMethodDefault);
    // A given chord is only played; it does not become the browser's chord.
    const ovChordPtr chord = given ? given : activeChord;
    if (!chord)
        return;
    // The preference picks the usual way and alternate swaps chord and arpeggio: method 0 plays a
    // chord, or an arpeggio with alternate; 1 and 2 the reverse, with 2 passing true as the
    // arpeggio's last argument. Any other stored number plays nothing, and then no player is made
    // either.
    switch (method) {
    case 0:
        if (alternate)
            player()->playChordArpeggio(chord, length, false);
        else
            player()->playChord(chord, length);
        break;
    case 1:
    case 2:
        if (alternate)
            player()->playChord(chord, length);
        else
            player()->playChordArpeggio(chord, length, method == 2);
        break;
    default:
        break;
    }
}

// Takes up changed key pictures: they are loaded first, then the chord is rebuilt from the
// controls, with its inversion kept, and drawn with them.
void MainWindow::showagain() {
    ovGlobalToolbox::loadImages(*m_kk);
    updateActiveChord();
    showActiveChord();
}

void MainWindow::loadCurrentSettings() {
    // Remembered even when there is no player, for player() to hand on later.
    m_instrument = ovPrefsLayer::getPrefInteger(QLatin1String(ovPrefKeys::instrument),
                                                ovPrefKeys::instrumentDefault);
    if (m_player)
        m_player->setInstrument(m_instrument);
    ovGlobalToolbox::setOpacity(this, BrowserPrefs::opacity());
}

void MainWindow::properSize() {
    const WindowSize s = kSizes[BrowserPrefs::keySize()];
    // A window already that size, and held there, is not resized again; the strip is centred
    // all the same, wherever it was left.
    if (Width() != s.width || Height() != s.height || minimumSize() != size() ||
        maximumSize() != size()) {
        // Not resizable by the user: the size comes from the preference alone.
        setContentMinimumSize(100, 50);
        // The limits are opened before the resize, since the old ones hold the window at its old
        // size: coming from small, a maximum width of 427 would stop the 530 of medium. Afterwards
        // both close on the new size.
        setContentMaximumSize(800, 300);
        setWidth(s.width);
        setHeight(s.height);
        setContentMinimumSize(s.width, s.height);
        setContentMaximumSize(s.width, s.height);
    }
    // Worked out after the resize, from the new width: at 530 a strip 220 wide goes to 265 - 110 =
    // 155, at 427 to 103 with the half cut off.
    m_octscroll->move(int(Width() / 2.0 - m_octscroll->width() / 2.0), m_octscroll->y());
}
