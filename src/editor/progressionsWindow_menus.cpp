// The in-program chord clipboard, the two contextual menus, the menu-bar commands the editor
// answers while in front, and the toolbar.
#include "Catalogue.h"
#include "ChordTable.h"
#include "EditField.h"
#include "EditorHooks.h"
#include "FrameworkServices.h"
#include "MenuModel.h"
#include "MetalListBox.h"
#include "PlayPauseButton.h"
#include "ProgressionPrinting.h"
#include "RebuildableCCM.h"
#include "ovGlobalToolbox_windows.h"
#include "ovProgressionManager.h"
#include "progressionsWindow.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>

namespace {

// Null when there is no menu bar or it has no item of that name; both helpers below then do
// nothing.
MenuItem* menuItem(const char* name) {
    MenuModel* bar = FrameworkServices::current().menuBar();
    return bar ? bar->Find(QLatin1String(name)) : nullptr;
}

void enable(const char* name, bool on) {
    if (MenuItem* item = menuItem(name))
        item->setEnabled(on);
}

// The menu bar's own item, so that a choice here runs the same command with the same state.
void appendItem(QMenu* menu, const char* name) {
    // A QMenu does not own an action added this way, so deleting the menu leaves the menu bar's
    // action alive.
    if (MenuItem* item = menuItem(name))
        menu->addAction(item->action());
}

// One list serves the Export menus, in this order, and the enabling in decideMenus(), so a format
// added here reaches them all; its handler is registered separately in AddMenuHandlers().
constexpr const char* kExports[] = {"ExportProgressionOrvelladocument",
                                    "ExportProgressionStandardMIDIfile",
                                    "ExportProgressionMusicXML", "ExportProgressionPlaintextfile"};

QIcon maskedIcon(const Catalogue::Picture& pic, const Catalogue::Picture& mask) {
    const Catalogue::Picture shown = ovGlobalToolbox::maskedPic(pic, mask);
    return shown ? QIcon(QPixmap::fromImage(*shown)) : QIcon();
}

} // namespace

// Clipboard.

bool progressionsWindow::pasteAvailable() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The system clipboard holds only a marker; the chords themselves are in
    // EditorHooks::chordClip(). Copying anything else replaces the marker and so ends pasting,
    // even though the chords are still held.
    return data && data->hasFormat(QLatin1String(EditorHooks::clipMimeType)) &&
           data->data(QLatin1String(EditorHooks::clipMimeType)) ==
               QByteArray(EditorHooks::clipMarker);
}

void progressionsWindow::copySelChord() {
    // Without a progression the table's rows are stale: the clipboard keeps what it holds.
    const ovProgressionPtr p = selectedProgression();
    if (!p)
        return;
    auto& clip = EditorHooks::chordClip();
    clip.clear();
    const int first = m_proglist->ListIndex();
    // With current row 1 and two rows selected, rows 1 and 2 are copied. A current row of -1 fails
    // the first test and leaves the clip empty. Clones are stored so that later edits to the
    // progression do not reach the clip.
    for (int i = first; first >= 0 && i < first + m_proglist->SelCount(); ++i)
        if (i < p->myChords.size() && p->myChords[i])
            clip << p->myChords[i]->cloneProgressionChord();
    // The marker replaces whatever the clipboard held: no text, no picture.
    auto* marker = new QMimeData;
    marker->setData(QLatin1String(EditorHooks::clipMimeType), EditorHooks::clipMarker);
    // The clipboard takes ownership of the marker object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(marker);
    // The marker has just made pasting possible, so the Paste item needs a new state.
    decideMenus();
}

void progressionsWindow::cutSelChord() {
    // Copying comes first and leaves the selection alone, so the deletion takes the same run of
    // rows.
    copySelChord();
    deleteActiveChord();
}

void progressionsWindow::pasteChords() {
    const ovProgressionPtr p = selectedProgression();
    if (!p)
        return;
    const auto& clip = EditorHooks::chordClip();
    int start;
    // The chords go in after the current row only when the table is what the user is working in;
    // otherwise they are added at the end.
    if (m_proglist->ListIndex() >= 0 && chordTableIsTarget()) {
        // With three chords and row 1 current, start is 2: two pasted chords become rows 2 and 3,
        // and the old row 2 becomes row 4. The limit keeps the insertion within the list if the
        // table shows more rows than there are chords.
        start = std::min<int>(m_proglist->ListIndex() + 1, p->myChords.size());
        // Adding j keeps the clip's order; inserting each at start would reverse it. Each chord is
        // cloned again, so that pasting twice gives separate chords.
        for (int j = 0; j < clip.size(); ++j)
            p->myChords.insert(start + j, clip[j]->cloneProgressionChord());
    } else {
        start = static_cast<int>(p->myChords.size());
        for (const ovProgressionChordPtr& c : clip)
            p->addChord(c->cloneProgressionChord());
    }
    saveProgressions();
    showChords();
    replanSteps(true);
    // The table was refilled by showChords(), so the pasted run can now be selected by row number,
    // starting from no selection.
    m_proglist->setListIndex(-1);
    m_proglist->selectRows(start, static_cast<int>(clip.size()));
    m_proglist->setScrollPosition(start);
}

bool progressionsWindow::chordTableIsTarget() const {
    // The flag stands in for the focus while the contextual menu is at work.
    return m_chordMenuOpen || focusWidget() == m_proglist;
}

QLineEdit* progressionsWindow::focusedTextField() const {
    auto* line = qobject_cast<QLineEdit*>(focusWidget());
    // A null or other kind of focus widget casts to null. isAncestorOf() also accepts line edits
    // nested deeper in the window.
    return line && isAncestorOf(line) ? line : nullptr;
}

// Chord table's contextual menu.

void progressionsWindow::chordmenu_Build() {
    // chordmenu_Action() compares these very texts, so a row renamed here must be renamed there
    // too.
    m_chordmenu->AddRow(QStringLiteral("Cut"));
    m_chordmenu->AddRow(QStringLiteral("Copy"));
    if (pasteAvailable())
        m_chordmenu->AddRow(QStringLiteral("Paste"));
    m_chordmenu->AddSeparator();
    m_chordmenu->AddRow(QStringLiteral("Show"));
    m_chordmenu->AddSeparator();
    m_chordmenu->AddRow(QStringLiteral("Duplicate"));
    m_chordmenu->AddRow(QStringLiteral("Delete"));
}

void progressionsWindow::chordmenu_Open() {
    // Whether Paste is offered depends on the clipboard at this moment, so the rows are made anew
    // for each opening.
    m_chordmenu->rebuild();
    m_chordMenuOpen = true;
    m_chordmenu->Open();
    m_chordMenuOpen = false;
}

void progressionsWindow::chordmenu_Action(const QString& item) {
    // The rows act on the chord table even while another control holds the focus.
    m_chordMenuOpen = true;
    if (item == QLatin1String("Show"))
        showActiveChord();
    else if (item == QLatin1String("Delete"))
        deleteActiveChord();
    else if (item == QLatin1String("Duplicate"))
        duplicateChord();
    else if (item == QLatin1String("Copy"))
        copySelChord();
    else if (item == QLatin1String("Cut"))
        cutSelChord();
    else if (item == QLatin1String("Paste"))
        pasteChords();
    // Cleared so that later menu-bar commands go by the focus again.
    m_chordMenuOpen = false;
}

// The copy is inserted at the current row and pushes the original down: with row 2 current, the
// copy is row 2 and the original row 3. Only the current row is duplicated, however many are
// selected.
void progressionsWindow::duplicateChord() {
    const ovProgressionPtr p = selectedProgression();
    const int r = m_proglist->ListIndex();
    if (!p || r < 0 || r >= p->myChords.size() || !p->myChords[r])
        return;
    // Through the stored form, so that every field, the lyrics included, is kept.
    p->myChords.insert(r, std::make_shared<ovProgressionChord>(p->myChords[r]->toDict()));
    saveProgressions();
    showChords();
    replanSteps(true);
}

// Menu-bar commands.

void progressionsWindow::printSelected() {
    // The printing tells the user itself when it failed; a cancel changes nothing.
    if (const ovProgressionPtr p = selectedProgression())
        ProgressionPrinting::printProgression(p, this);
}

void progressionsWindow::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("FilePrint"), [this] {
        printSelected();
        return false;
    });
    AddMenuHandler(QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); });
    AddMenuHandler(QStringLiteral("EditPaste"), [this] { return _EditPaste_Action(); });
    AddMenuHandler(QStringLiteral("EditCut"), [this] { return _EditCut_Action(); });
    // Builds a handler for one export function. The selection is looked up when the command runs,
    // not when it is registered, and without a progression nothing is exported. The function
    // pointer is captured by value because the parameter is gone by then.
    const auto exporting = [this](void (*operation)(const ovProgression&)) {
        return [this, operation] {
            if (const ovProgressionPtr p = selectedProgression())
                operation(*p);
            return false;
        };
    };
    AddMenuHandler(QStringLiteral("ExportProgressionPlaintextfile"),
                   exporting(&ovProgressionManager::exportProgressionText));
    AddMenuHandler(QStringLiteral("ExportProgressionOrvelladocument"),
                   exporting(&ovProgressionManager::exportProgressionNative));
    AddMenuHandler(QStringLiteral("ExportProgressionStandardMIDIfile"),
                   exporting(&ovProgressionManager::exportProgressionMIDI));
    AddMenuHandler(QStringLiteral("ExportProgressionMusicXML"),
                   exporting(&ovProgressionManager::exportProgressionMusicXML));
    AddMenuHandler(QStringLiteral("EditClear"), [this] { return _EditClear_Action(); });
}

bool progressionsWindow::_EditCopy_Action() {
    // A focused text field comes first, so that the command acts on the text being typed and not
    // on the chords.
    if (QLineEdit* text = focusedTextField()) {
        text->copy();
        return true;
    }
    // The result is false when there is nothing to copy here, and true only after a copy was made.
    if (!selectedProgression() || m_proglist->ListIndex() < 0 || !chordTableIsTarget())
        return false;
    copySelChord();
    return true;
}

bool progressionsWindow::_EditCut_Action() {
    if (QLineEdit* text = focusedTextField()) {
        text->cut();
        return true;
    }
    if (!selectedProgression() || m_proglist->ListIndex() < 0 || !chordTableIsTarget())
        return false;
    cutSelChord();
    return true;
}

bool progressionsWindow::_EditPaste_Action() {
    if (QLineEdit* text = focusedTextField()) {
        text->paste();
        return true;
    }
    // Unlike copying and cutting, pasting needs neither a current row nor the focus in the table,
    // since pasteChords() can add at the end.
    if (!selectedProgression() || !pasteAvailable())
        return false;
    pasteChords();
    return true;
}

bool progressionsWindow::_EditClear_Action() {
    // Both commands need a progression; the hidden table may still hold a stale row.
    if (!selectedProgression())
        return false;
    // The same command deletes chords or a whole progression; the focus alone decides which, and
    // with the focus anywhere else nothing is deleted.
    QWidget* focus = focusWidget();
    if (focus == m_proglist && m_proglist->ListIndex() >= 0) {
        deleteActiveChord();
        return true;
    }
    if (focus == m_grouplist && m_grouplist->ListIndex() >= 0) {
        deleteSelectedProgression();
        return true;
    }
    return false;
}

void progressionsWindow::decideMenus() {
    const bool hasProg = selectedProgression() != nullptr;
    const bool chordSelected = m_proglist->ListIndex() >= 0;
    QWidget* focus = focusWidget();
    // For the progression list the focus is enough, because hasProg already means that a
    // progression is selected there.
    enable("EditClear",
           hasProg && ((focus == m_proglist && chordSelected) || focus == m_grouplist));
    if (!hasProg) {
        for (const char* name : {"EditPaste", "EditCut", "FileExportprogression", "FilePrint"})
            enable(name, false);
        for (const char* name : kExports)
            enable(name, false);
        return;
    }
    // Follows the marker on the clipboard, not the selected row, as pasting works without one.
    enable("EditPaste", pasteAvailable());
    enable("FileExportprogression", true);
    for (const char* name : kExports)
        enable(name, true);
    enable("FilePrint", true);
    enable("EditCut", chordSelected);
    enable("EditCopy", chordSelected);
}

QMenu* progressionsWindow::progContext() {
    // A new menu is made for each call, and the caller has to delete it.
    auto* root = new QMenu(this);
    QMenu* exports = root->addMenu(QStringLiteral("Export"));
    for (const char* name : kExports)
        appendItem(exports, name);
    root->addSeparator();
    appendItem(root, "FilePrint");
    appendItem(root, "EditClear");
    return root;
}

void progressionsWindow::grouplist_CellClick(const QPoint& pos) {
    // The selection is not changed first: the commands act on the selected progression.
    Q_UNUSED(pos);
    QMenu* menu = progContext();
    // exec() returns only when the menu has closed. The menu is then deleted through the event
    // loop, while its commands live on in the menu bar.
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

// Toolbar.

void progressionsWindow::tb_Open() {
    m_tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tb->setMovable(false);
    m_tb->setFloatable(false);
    m_tb->addAction(m_playpause);

    m_exportButton = new QToolButton;
    // A press opens the menu at once; the button has no action of its own.
    m_exportButton->setPopupMode(QToolButton::InstantPopup);
    m_exportButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_exportButton->setIcon(maskedIcon(Catalogue::toolexport(), Catalogue::tooldocmask()));
    m_exportButton->setText(QStringLiteral("Export"));
    m_exportButton->setObjectName(QStringLiteral("Export"));
    m_exportButton->setToolTip(QStringLiteral("Export the current progression"));
    auto* exportMenu = new QMenu(m_exportButton);
    // The items are looked up now, so the menu bar must already have them: one not found is left
    // out of this menu. Being the same actions, they follow the enabling done in decideMenus().
    for (const char* name : kExports)
        appendItem(exportMenu, name);
    m_exportButton->setMenu(exportMenu);

    m_importButton = new QToolButton;
    m_importButton->setPopupMode(QToolButton::InstantPopup);
    m_importButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_importButton->setIcon(maskedIcon(Catalogue::toolimport(), Catalogue::tooldocmask()));
    m_importButton->setText(QStringLiteral("Import"));
    m_importButton->setObjectName(QStringLiteral("Import"));
    m_importButton->setToolTip(QStringLiteral("Import a new progression"));
    auto* importMenu = new QMenu(m_importButton);
    appendItem(importMenu, "ImportProgressionOrvellaprogression");
    appendItem(importMenu, "ImportProgressionChordProfile");
    m_importButton->setMenu(importMenu);

    // An action, not a button with a menu, so that a press arrives in tb_Action() through
    // actionTriggered.
    m_printButton = new QAction(maskedIcon(Catalogue::print(), Catalogue::printmask()),
                                QStringLiteral("Print"), this);
    m_printButton->setToolTip(QStringLiteral("Print the current progression"));
    m_printButton->setObjectName(QStringLiteral("Print"));

    auto* space = new QWidget;
    space->setObjectName(QStringLiteral("space"));
    // The empty widget takes all spare width, which leaves Play at one end and pushes Print,
    // Import and Export to the other.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The toolbar takes ownership of the widgets added here, which is why they were created
    // without a parent.
    m_tb->addWidget(space);
    m_tb->addAction(m_printButton);
    m_tb->addWidget(m_importButton);
    m_tb->addWidget(m_exportButton);
    // The toolbar is worked with the mouse; the keys stay in the fields and lists.
    for (QWidget* item : m_tb->findChildren<QToolButton*>())
        item->setFocusPolicy(Qt::NoFocus);
    connect(m_tb, &QToolBar::actionTriggered, this, [this](QAction* item) { tb_Action(item); });
    // Has to come after the buttons are made: only now can Export and Print get their enabled
    // state from the selection.
    updateGUI();
}

void progressionsWindow::tb_Action(QAction* item) {
    // Told apart by pointer; any other action that arrives here is ignored.
    if (item == m_playpause) {
        // One button does both: its playing state, which playProgression() and endPlayback() set,
        // decides whether a press stops or starts.
        if (m_playpause->playing())
            stopProgression();
        else
            playProgression();
    } else if (item == m_printButton) {
        printSelected();
    }
}
