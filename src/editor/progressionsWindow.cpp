// The editor window itself: its single instance, its controls at their design bounds and
// locks, the binding of their events, and the window's own events.
#include "progressionsWindow.h"
#include "BQBasicPictureButton.h"
#include "BQButtonBar.h"
#include "Catalogue.h"
#include "ChordTable.h"
#include "ControlFont.h"
#include "EditField.h"
#include "EditorHooks.h"
#include "MainWindow.h"
#include "MetalListBox.h"
#include "PlayPauseButton.h"
#include "RebuildableCCM.h"
#include "RowReorder.h"
#include "SmartSplitter.h"
#include "TempoField.h"
#include "Timer.h"
#include "ovNotePlayer.h"
#include "ovProgressionManager.h"
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>

using EdgeLocks::LockBottom;
using EdgeLocks::LockLeft;
using EdgeLocks::LockRight;
using EdgeLocks::LockTop;

namespace {

// The pointer clears itself when the window is destroyed, which is how instance() knows to make a
// new one and existing() to return null.
QPointer<progressionsWindow>& slot() {
    static QPointer<progressionsWindow> window;
    return window;
}

TimerClock*& timerClock() {
    static TimerClock* clock = nullptr;
    return clock;
}

std::function<std::int64_t()>& timerNow() {
    static std::function<std::int64_t()> now;
    return now;
}

// The toolbar stands between the menu bar and the content area.
constexpr int kToolbarHeight = 52;

// A missing picture becomes a null pixmap instead of a dereferenced null.
QPixmap pixmap(const Catalogue::Picture& pic) {
    return pic ? QPixmap::fromImage(*pic) : QPixmap();
}

BQBasicPictureButton* pictureButton(const QString& name, const QString& helpTag,
                                    const Catalogue::Picture& up,
                                    const Catalogue::Picture& disabled,
                                    const Catalogue::Picture& pressed) {
    auto* b = new BQBasicPictureButton;
    b->setObjectName(name);
    b->setToolTip(helpTag);
    b->upPicEnabled = pixmap(up);
    b->upPicDisabled = pixmap(disabled);
    b->downPic = pixmap(pressed);
    return b;
}

QLabel* caption(const QString& name, const QString& text, Qt::Alignment align, bool bold) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    // Callers give the horizontal alignment only; the vertical centring is added here.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setFont(ControlFont::make(QStringLiteral("System"), 11, bold));
    return l;
}

EditField* field(const QString& name, const QString& text) {
    auto* f = new EditField;
    f->setObjectName(name);
    f->setText(text);
    f->setFont(ControlFont::make(QStringLiteral("System"), 11));
    return f;
}

} // namespace

// Taken from MainWindow, so that the type accepted for drops here cannot drift from the one used
// there.
const char* const progressionsWindow::resultMimeType = MainWindow::resultMimeType;

progressionsWindow* progressionsWindow::instance() {
    if (!slot()) {
        // The slot is filled before Show(), so code run while the window opens finds this editor
        // through instance(). During the constructor the slot is still empty: existing() gives
        // null there, and calling instance() from it would start constructing a second window.
        slot() = new progressionsWindow;
        slot()->Show();
    }
    return slot();
}

progressionsWindow* progressionsWindow::existing() {
    return slot();
}

// To be called before the editor is made: its two timers are handed the clock in createControls(),
// whereas nowMs() looks the clock up at each call. Changing it under an open editor would let the
// two disagree.
void progressionsWindow::setTimerClock(TimerClock* clock, std::function<std::int64_t()> now) {
    timerClock() = clock;
    timerNow() = std::move(now);
}

std::int64_t progressionsWindow::nowMs() const {
    if (timerClock())
        return timerNow() ? timerNow()() : 0;
    // Milliseconds since createControls() started the stopwatch, so only differences between two
    // readings of the same editor mean anything.
    return m_sinceStart.elapsed();
}

progressionsWindow::progressionsWindow() : bqSpiffyWindow(kDesignWidth, kDesignHeight) {
    setObjectName(QStringLiteral("progressionsWindow"));
    setWindowTitle(EditorHooks::lProgressions());
    // The toolbar has to exist before createControls(), which ends by calling tb_Open().
    m_tb = new QToolBar;
    m_tb->setObjectName(QStringLiteral("tb"));
    m_tb->setFixedHeight(kToolbarHeight);
    setToolbar(m_tb);
    setContentMinimumSize(450, 245);
    setContentMaximumSize(32000, 32000);
    createControls();
    AddMenuHandlers();
}

progressionsWindow::~progressionsWindow() {
    // The timers' actions call into this window, so both are switched off before its members go.
    // The null tests cover a window whose controls were never made.
    if (m_progMover)
        m_progMover->setMode(Timer::ModeOff);
    if (m_showMover)
        m_showMover->setMode(Timer::ModeOff);
    // The lists outlive this part of the window while it is taken down.
    m_grouplist->removeEventFilter(this);
    // Uses the pointer kept in createControls() and does not ask the list for its viewport.
    m_grouplistViewport->removeEventFilter(this);
}

// Makes each control at its bounds in the 547 x 291 design, given as left, top, width and height,
// together with the edges it is locked to. The order matters at the end: the tab order, the list's
// filling and tb_Open() need the controls made above them.
void progressionsWindow::createControls() {
    const int all = LockLeft | LockTop | LockRight | LockBottom;
    m_pane = content();
    // The generic parameter keeps the control's own type, so the result goes straight into the
    // typed member.
    const auto put = [this](auto* control, int left, int top, int width, int height, int edges) {
        return place(control, left, top, width, height, edges);
    };

    m_playpause = new PlayPauseButton(this);

    // Starts where the two chord buttons end (159 + 31 + 31 = 221) and, like the other controls of
    // the bottom row, reaches the design height (268 + 23 = 291).
    m_bb2 = put(new BQButtonBar, 221, 268, 326, 23, LockLeft | LockRight | LockBottom);
    m_bb2->setObjectName(QStringLiteral("bb2"));
    m_bb1 = put(new BQButtonBar, 61, 268, 99, 23, LockLeft | LockBottom);
    m_bb1->setObjectName(QStringLiteral("bb1"));

    // Reaches the design's right edge (159 + 388 = 547) and overlaps the button bar by one pixel
    // (90 + 179 = 269 against 268). All four edges are locked, so the table takes up the change
    // when the window is resized.
    m_proglist = put(new ChordTable, 159, 90, 388, 179, all);
    m_proglist->setObjectName(QStringLiteral("proglist"));
    m_proglist->setAccessibleName(QStringLiteral("Chords"));
    // No sort column; reverse-lookup results may be dropped.
    m_proglist->AcceptRawDataDrop(QLatin1String(resultMimeType));
    // These connections name the window as their context object, so Qt drops them with the window
    // and no lambda runs on a dead one.
    connect(m_proglist, &ChordTable::CellClick, this,
            [this](int r, int c, bool ctx) { proglist_CellClick(r, c, ctx); });
    connect(m_proglist, &ChordTable::CellLostFocus, this,
            [this](int r, int c, const QString& t) { proglist_CellLostFocus(r, c, t); });
    connect(m_proglist, &ChordTable::KeyDown, this,
            [this](const QString& k) { proglist_KeyDown(k); });
    connect(m_proglist, &ChordTable::DoubleClick, this, [this] { proglist_DoubleClick(); });
    connect(m_proglist, &ChordTable::Change, this, [this] { proglist_Change(); });
    connect(m_proglist, &ChordTable::DragReorderRows, this,
            [this](int from, int to) { proglist_DragReorderRows(from, to); });
    connect(m_proglist, &ChordTable::DropObject, this,
            [this](const QMimeData* d, bool own) { proglist_DropObject(d, own); });

    m_grouplist = put(new MetalListBox, -1, -1, 161, 270, LockLeft | LockTop | LockBottom);
    m_grouplist->setObjectName(QStringLiteral("grouplist"));
    m_grouplist->setAccessibleName(QStringLiteral("Progressions"));
    m_grouplist->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grouplist->setDefaultRowHeight(22);
    m_grouplist->setFont(ControlFont::make(QStringLiteral("System"), 12));
    // The list's row number is used as the index into ovProgressionManager::Progressions, so the
    // rows must stay in that order; sorting them would make selectedProgression() return the wrong
    // entry.
    m_grouplist->setSortingEnabled(false);
    m_grouplist->installEventFilter(this);
    // Qt sends this signal for selection changes made by code too. While m_fillingList is set the
    // change comes from refilling the list, not from the user, and is ignored.
    connect(m_grouplist, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_fillingList)
            grouplist_Change();
    });
    // Not stored, because the list is its parent and deletes it. The list's own dragging is off
    // from here on.
    new RowReorder(m_grouplist, [this](int from, int to) { grouplist_DragReorderRows(from, to); });

    m_progMover = std::make_unique<Timer>(timerClock());
    // Has to run before nowMs() is first used without a test clock, since the elapsed time of a
    // stopwatch that was never started is undefined.
    m_sinceStart.start();
    m_progMover->setPeriod(1);
    m_progMover->setAction([this] { progMover_Action(); });
    // A timer of its own, because steps are placed ahead of their sound: m_progMover runs the
    // placing, while this one shows a row only when its sound is heard.
    m_showMover = std::make_unique<Timer>(timerClock());
    m_showMover->setAction([this] { showHeardSteps(); });

    m_chordmenu = new RebuildableCCM(this);
    m_chordmenu->setObjectName(QStringLiteral("chordmenu"));
    connect(m_chordmenu, &RebuildableCCM::Build, this, [this] { chordmenu_Build(); });
    connect(m_chordmenu, &RebuildableCCM::Action, this,
            [this](const QString& item) { chordmenu_Action(item); });

    // Locked to the bottom only, as is the delete button beside it: their horizontal place follows
    // the splitter, to which splitty_Open() attaches them. The add and delete buttons of the
    // progression list stay locked to the left.
    m_addchord =
        put(pictureButton(QStringLiteral("addchord"), QStringLiteral("Add chord"), Catalogue::Add(),
                          Catalogue::Add_Disabled(), Catalogue::Add_Pressed()),
            159, 268, 31, 23, LockBottom);
    connect(m_addchord, &BQBasicPictureButton::Action, this, [this] { addchord_Action(); });

    m_bpmCaption =
        put(caption(QStringLiteral("bpmCaption"), QStringLiteral("bpm"), Qt::AlignLeft, false), 269,
            61, 31, 17, LockLeft | LockTop);
    m_editTempo = put(field(QStringLiteral("editTempo"), QStringLiteral("120")), 230, 60, 36, 20,
                      LockLeft | LockTop);
    m_editTempo->setAccessibleName(QStringLiteral("Tempo"));
    m_editTempo->setMaxLength(3);
    TempoField::install(m_editTempo);
    // Together with the Return connection below, this can run the handler twice for one edit,
    // first on Return and again when the focus leaves, so editTempo_LostFocus() must bear being
    // called with a tempo already applied.
    connect(m_editTempo, &EditField::LostFocus, this, [this] { editTempo_LostFocus(); });
    // Return applies the typed tempo just as leaving the field does.
    connect(m_editTempo, &QLineEdit::returnPressed, this, [this] { editTempo_LostFocus(); });
    m_composerEdit = put(field(QStringLiteral("composerEdit"), QStringLiteral("Author")), 230, 35,
                         301, 20, LockLeft | LockTop | LockRight);
    m_composerEdit->setAccessibleName(QStringLiteral("Author"));
    connect(m_composerEdit, &EditField::LostFocus, this, [this] { composerEdit_LostFocus(); });
    m_titleEdit = put(field(QStringLiteral("titleEdit"), QStringLiteral("Song Title")), 230, 12,
                      301, 20, LockLeft | LockTop | LockRight);
    m_titleEdit->setAccessibleName(QStringLiteral("Title"));
    connect(m_titleEdit, &EditField::LostFocus, this, [this] { titleEdit_LostFocus(); });
    // No edge is locked for this caption and the next; the splitter they are attached to moves
    // them.
    m_titleCaption =
        put(caption(QStringLiteral("titleCaption"), QStringLiteral("Title:"), Qt::AlignRight, true),
            168, 11, 54, 20, 0);
    m_authorCaption = put(
        caption(QStringLiteral("authorCaption"), QStringLiteral("Author:"), Qt::AlignRight, true),
        168, 36, 54, 20, 0);
    m_tempoCaption =
        put(caption(QStringLiteral("tempoCaption"), QStringLiteral("Tempo:"), Qt::AlignRight, true),
            168, 60, 54, 20, LockLeft);

    m_addprog =
        put(pictureButton(QStringLiteral("addprog"), QStringLiteral("Add progression"),
                          Catalogue::Add(), Catalogue::Add_Disabled(), Catalogue::Add_Pressed()),
            -1, 268, 31, 23, LockLeft | LockBottom);
    connect(m_addprog, &BQBasicPictureButton::Action, this, [this] { addNewProgression(); });

    // One pixel wide, on the column both lists share: the progression list ends at -1 + 161 = 160
    // and the chord table starts at 159.
    m_splitty = put(new SmartSplitter, 159, -1, 1, 299, LockTop | LockBottom);
    m_splitty->setObjectName(QStringLiteral("splitty"));
    m_splitty->handleLarge = false;
    m_splitty->MaxLimit = 547;
    m_splitty->MinLimit = 0;
    m_splitty->MaxLimitOffset = 300;
    m_splitty->MinLimitOffset = 100;
    m_splitty->StayProportional = false;
    m_splitty->handleDimple = false;
    m_splitty->doNotAttachEmbeddedControls = false;
    m_splitty->StopAtMinOffset = true;
    m_splitty->StopAtMaxOffset = true;
    m_splitty->showWarningsDialogs = false;
    m_splitty->DisableLiveDrag = false;
    connect(m_splitty, &SmartSplitter::Open, this, [this] { splitty_Open(); });

    m_delprog = put(pictureButton(QStringLiteral("delprog"), QStringLiteral("Delete progression"),
                                  Catalogue::Delete(), Catalogue::Delete_Disabled(),
                                  Catalogue::Delete_Pressed()),
                    30, 268, 31, 23, LockLeft | LockBottom);
    connect(m_delprog, &BQBasicPictureButton::Action, this,
            [this] { deleteSelectedProgression(); });
    m_delchord = put(pictureButton(QStringLiteral("delchord"), QStringLiteral("Delete chord"),
                                   Catalogue::Delete(), Catalogue::Delete_Disabled(),
                                   Catalogue::Delete_Pressed()),
                     190, 268, 31, 23, LockBottom);
    connect(m_delchord, &BQBasicPictureButton::Action, this, [this] { delchord_Action(); });

    m_loopCheckbox =
        put(new QCheckBox(QStringLiteral("Loop")), 372, 62, 53, 16, LockLeft | LockTop);
    m_loopCheckbox->setObjectName(QStringLiteral("loopCheckbox"));
    m_loopCheckbox->setFont(ControlFont::make(QStringLiteral("System"), 11));
    // The toggled signal also comes when code sets the box, for example to show another
    // progression's flag, and not only on a click.
    connect(m_loopCheckbox, &QCheckBox::toggled, this, [this] { loopCheckbox_Action(); });
    m_loopCaption = put(
        caption(QStringLiteral("loopCaption"), QStringLiteral("Playback:"), Qt::AlignRight, true),
        294, 60, 76, 20, LockLeft | LockTop);

    // Tab goes down the header fields, then into the lists.
    setTabOrder(m_titleEdit, m_composerEdit);
    // Each call continues from the control the previous one ended on; a broken link would leave
    // the rest of the chain in creation order.
    setTabOrder(m_composerEdit, m_editTempo);
    setTabOrder(m_editTempo, m_loopCheckbox);
    setTabOrder(m_loopCheckbox, m_proglist);
    setTabOrder(m_proglist, m_grouplist);
    // Key presses arrive at the list but mouse presses at its viewport, so the window filters
    // both. The pointer is kept because eventFilter() and the destructor need it at times when the
    // list may not be able to give it.
    m_grouplistViewport = m_grouplist->viewport();
    m_grouplistViewport->installEventFilter(this);

    // The controls' Open events, in the framework's order: the lists, then the toolbar.
    loadProgressionList();
    m_grouplist->setListIndex(-1);
    tb_Open();
}

void progressionsWindow::SetPrefSave() {
    PrefName = QStringLiteral("progressions");
    SavePrefPosition = true;
    SavePrefSize = true;
}

void progressionsWindow::Open() {
    layOutPanes();
    decideMenus();
}

void progressionsWindow::Resized() {
    layOutPanes();
}

void progressionsWindow::layOutPanes() {
    m_splitty->behave();
}

// Attaches the controls that move with the splitter and says which of them may change width. They
// are looked up by object name among the pane's direct children, so a name changed in
// createControls() has to change here too: findChild() returns null for a name it does not find.
void progressionsWindow::splitty_Open() {
    const auto named = [this](const char* name) {
        return m_pane->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    };
    SmartSplitter& s = *m_splitty;
    s.attachNearbyControls();
    s.attach(named("bb1"));
    // The two bars stretch to fill the space beside the buttons, while the buttons and captions
    // keep their width and only move.
    s.setAttachedControlShouldResize(named("bb1"), true);
    s.attach(named("bb2"));
    s.setAttachedControlShouldResize(named("bb2"), true);
    s.attach(named("addchord"));
    s.setAttachedControlShouldResize(named("addchord"), false);
    s.attach(named("delchord"));
    s.setAttachedControlShouldResize(named("delchord"), false);
    s.attach(named("titleCaption"));
    s.setAttachedControlShouldResize(named("titleCaption"), false);
    s.attach(named("titleEdit"));
    s.attach(named("authorCaption"));
    s.setAttachedControlShouldResize(named("authorCaption"), false);
    s.attach(named("composerEdit"));
    for (const char* name :
         {"tempoCaption", "loopCaption", "bpmCaption", "editTempo", "loopCheckbox", "editTempo"})
        s.attach(named(name));
    // The title and author fields, the tempo caption and the Loop checkbox get no setting in this
    // function, so the splitter's own default applies to them.
    for (const char* name : {"editTempo", "loopCaption", "bpmCaption"})
        s.setAttachedControlShouldResize(named(name), false);
}

// Playback has to end here: steps are placed ahead of their sound, and the destructor only
// switches the timers off without taking anything back.
void progressionsWindow::Close() {
    stopProgression();
}

void progressionsWindow::EnableMenuItems() {
    decideMenus();
}

// Watches the progression list and its viewport for the window. Backspace is acted on and then
// passed on, whereas a right press and a context menu request are consumed.
bool progressionsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grouplist && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // The handler takes the key as a character, and 8 is the backspace character.
        if (e->key() == Qt::Key_Backspace)
            grouplist_KeyDown(QString(QChar(8)));
    } else if (watched == m_grouplistViewport && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // A contextual click leaves the selection as it is.
        return true;
    } else if (watched == m_grouplist && event->type() == QEvent::ContextMenu) {
        // The position is in the list's coordinates, not the viewport's, since the event filtered
        // here is the list's own.
        grouplist_CellClick(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    return bqSpiffyWindow::eventFilter(watched, event);
}

ovProgressionPtr progressionsWindow::selectedProgression() const {
    const int i = m_grouplist->ListIndex();
    // Covers no selection (-1) and also a row past the end, which can occur while the list still
    // shows more rows than there are progressions.
    if (i < 0 || i >= ovProgressionManager::Progressions.size())
        return nullptr;
    return ovProgressionManager::Progressions[i];
}

int progressionsWindow::indexOf(const ovProgressionPtr& p) {
    // Null is answered before the search, so the result of locking an expired weak pointer, such
    // as m_playing or m_headerFor, counts as no longer in the list. The cast narrows Qt's index
    // type to the int used for rows.
    return p ? static_cast<int>(ovProgressionManager::Progressions.indexOf(p)) : -1;
}

void progressionsWindow::saveProgressions() {
    ovProgressionManager::writeToPrefs();
}
