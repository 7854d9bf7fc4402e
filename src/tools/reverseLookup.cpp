/*
 * Turns the keys marked on a small keyboard into a list of matching chords. Mouse clicks arrive
 * through chooseyBoard_KeyGoUp and MIDI notes through midiSent; both end in toggleKey, which
 * changes the marks and then has performLookup rebuild the results. The chords in results and the
 * rows of the list box share one order, so a row index is enough to reach a chord by double-click,
 * drag or getResult. Pictures and chord types are loaded in Open, not in the constructor.
 */
#include "reverseLookup.h"
#include "ChordSignatureIndex.h"
#include "ControlFont.h"
#include "MainWindow.h"
#include "ResultListBox.h"
#include "ToolTexts.h"
#include "ovChordTypeConstants.h"
#include "ovGlobalToolbox_images.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovKeyboardCanvas.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include "platform/Exceptions.h"
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

namespace {

// Goes back to null when the window is destroyed, which is how instance() knows to make another.
QPointer<reverseLookup>& slot() {
    static QPointer<reverseLookup> window;
    return window;
}

QLabel* staticText(const QString& text, int size, bool bold) {
    auto* l = new QLabel(text);
    l->setFont(ControlFont::make(QStringLiteral("System"), size, bold));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QGroupBox* groupBox(const QString& caption) {
    auto* g = new QGroupBox(caption);
    g->setFont(ControlFont::make(QStringLiteral("System"), 11));
    return g;
}

} // namespace

reverseLookup* reverseLookup::instance() {
    if (!slot()) {
        // The slot is filled before Show, so anything that asks for the window while it opens gets
        // this one.
        slot() = new reverseLookup;
        slot()->Show();
    }
    return slot();
}

reverseLookup* reverseLookup::existing() {
    return slot();
}

reverseLookup::reverseLookup() : bqMidiWindow(428, 262) {
    setObjectName(QStringLiteral("reverseLookup"));
    setWindowTitle(ToolTexts::lReverseLookup());
    setContentMinimumSize(428, 262);
    setContentMaximumSize(428, 262);
    setZoomIcon(false);
    createControls();
}

reverseLookup::~reverseLookup() = default;

void reverseLookup::createControls() {
    m_group1 = place(groupBox(QStringLiteral("Choose notes:")), 20, 93, 208, 149);
    m_group1->setObjectName(QStringLiteral("GroupBox1"));

    // Inside the box; its bounds are the window's 33, 123, 176, 100.
    m_chooseyBoard = EdgeLocks::place(new ovKeyboardCanvas, m_group1, 33 - 20, 123 - 93, 176, 100);
    m_chooseyBoard->setObjectName(QStringLiteral("chooseyBoard"));
    connect(m_chooseyBoard, &ovKeyboardCanvas::KeyGoUp, this,
            [this](int key) { chooseyBoard_KeyGoUp(key); });
    chooseyBoard_Open();

    place(staticText(ToolTexts::lReverseLookup(), 14, true), 20, 13, 343, 20)
        ->setObjectName(QStringLiteral("StaticText1"));

    m_group2 = place(groupBox(QStringLiteral("Results:")), 240, 92, 168, 150);
    m_group2->setObjectName(QStringLiteral("GroupBox2"));

    QLabel* help = staticText(QStringLiteral("Select the notes that are in the chord using the "
                                             "keyboard below. If the chord spans another octave, "
                                             "just include any other notes in your selection."),
                              11, false);
    help->setWordWrap(true);
    place(help, 20, 39, 388, 41)->setObjectName(QStringLiteral("StaticText2"));

    m_resultlist = EdgeLocks::place(new ResultListBox, m_group2, 250 - 240, 122 - 92, 148, 101);
    m_resultlist->setObjectName(QStringLiteral("resultlist"));
    m_resultlist->setFont(ControlFont::make(QStringLiteral("System"), 13));
    // The list box calls this to fill a drag; the window supplies the data because it owns the
    // chords behind the rows.
    m_resultlist->dragRow = [this](QMimeData* drag, int row) {
        return resultlist_DragRow(drag, row);
    };
    connect(m_resultlist, &ResultListBox::DoubleClick, this, [this] { resultlist_DoubleClick(); });
}

void reverseLookup::chooseyBoard_Open() {
    // The pictures may not be loaded yet; the canvas draws without them.
    m_chooseyBoard->update();
}

void reverseLookup::SetPrefSave() {
    PrefName = QStringLiteral("revlook");
    SavePrefPosition = true;
}

void reverseLookup::Open() {
    // The canvas may have been drawn without its pictures until now, hence the update once they
    // are loaded.
    ovGlobalToolbox::loadImages(*m_chooseyBoard);
    ovChordTypeConstants::loadAllTypes();
    m_chooseyBoard->update();
}

ovChordPtr reverseLookup::getResult(int index) const {
    // Valid indexes run from 0 to size - 1. A list index of -1, which stands for no selected row,
    // is refused here too.
    if (index < 0 || index >= results.size())
        throw platform::OutOfBoundsException("no reverse-lookup result " + std::to_string(index));
    return results[index];
}

// Empties the chords and the rows together; clearing only one would leave row indexes pointing at
// the wrong chord or at none.
void reverseLookup::clearResults() {
    results.clear();
    // Emptying an empty list still resets its model and view, the most of a lookup's time.
    if (m_resultlist->count() > 0)
        m_resultlist->clear();
}

void reverseLookup::performLookup() {
    clearResults();
    // The signature is taken from the keyboard's present marks, so the keys must be toggled before
    // this runs.
    const QString sig = m_chooseyBoard->generateSignature();
    QStringList rows;
    for (const ChordSignatureIndex::Entry* e : ChordSignatureIndex::current().matches(sig)) {
        // Each match adds one chord and one row text in the same pass, which keeps row i and
        // results[i] the same chord. The rows are collected first and reach the list box in a
        // single call.
        results.append(std::make_shared<ovChord>(e->root, e->type, 0, 4));
        rows << ovGlobalToolbox::normalRootName(e->root) + QLatin1Char(' ') + e->type;
    }
    if (!rows.isEmpty())
        m_resultlist->addItems(rows);
}

void reverseLookup::toggleKey(int key) {
    m_chooseyBoard->toggleNotes({std::make_shared<ovNote>(key, QStringLiteral("root"), true)});
    // With the last key unmarked there is nothing to look up, so the old results are only cleared.
    if (m_chooseyBoard->keysDown() < 1) {
        clearResults();
        return;
    }
    performLookup();
}

void reverseLookup::chooseyBoard_KeyGoUp(int key) {
    toggleKey(key);
}

void reverseLookup::midiSent(int note, int /*velocity*/) {
    if (!ovPrefsLayer::getPrefBoolean(QLatin1String(ovPrefKeys::RLMidiListen),
                                      ovPrefKeys::RLMidiListenDefault))
        return;
    // Notes below 0 cannot come from a MIDI packet; fold them like any other.
    toggleKey(((note % 12) + 12) % 12 + 1);
}

void reverseLookup::resultlist_DoubleClick() {
    const int index = m_resultlist->ListIndex();
    // Covers both a double-click with no row selected and an index past the stored chords.
    if (index < 0 || index >= results.size())
        return;
    MainWindow* browser = MainWindow::instance();
    browser->changeActive(results[index]);
    browser->Show();
}

bool reverseLookup::resultlist_DragRow(QMimeData* drag, int /*row*/) {
    // The index comes from the list's selection, not from the row passed in.
    const int index = m_resultlist->ListIndex();
    if (!drag || index < 0)
        return false;
    // Only the index travels, not the chord, so it is meaningful only while results stays
    // unchanged.
    drag->setData(QLatin1String(MainWindow::resultMimeType), QByteArray::number(index));
    return true;
}
