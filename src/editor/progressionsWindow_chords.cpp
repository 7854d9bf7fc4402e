// Editing the selected progression's chords in the chord table and with the buttons under it.
#include "BQBasicPictureButton.h"
#include "ChordTable.h"
#include "EditorHooks.h"
#include "MainWindow.h"
#include "MetalListBox.h"
#include "ovProgressionManager.h"
#include "progressionsWindow.h"
#include <QMimeData>

namespace {

// The chord of a row of the selected progression, or null when the row names none.
ovProgressionChordPtr chordAt(const ovProgressionPtr& p, int row) {
    // Callers pass ListIndex() or a cell's row unchecked, so -1, a row past the last chord and a
    // missing progression must all be caught before the index is used.
    if (!p || row < 0 || row >= p->myChords.size())
        return nullptr;
    return p->myChords[row];
}

} // namespace

void progressionsWindow::proglist_CellClick(int row, int column, bool contextual) {
    if (contextual) {
        // The menu's commands read ListIndex(), so the clicked row has to be current before the
        // menu opens.
        if (m_proglist->ListIndex() != row)
            m_proglist->setListIndex(row);
        m_proglist->viewport()->update();
        chordmenu_Open();
        return;
    }
    // Columns 2 and 3 are the beats and the lyrics, in the order showChords() adds them; a click
    // on the root or the type opens no editor.
    if (column == 2)
        m_proglist->EditCell(row, 2, true);
    else if (column == 3)
        m_proglist->EditCell(row, 3, false);
}

void progressionsWindow::proglist_CellLostFocus(int row, int column, const QString& text) {
    const ovProgressionChordPtr chord = chordAt(selectedProgression(), row);
    if (!chord)
        return;
    if (column == 2) {
        QString normalised;
        if (chord->setBeatsWithString(text, normalised)) {
            // The cell shows the normalised text that setBeatsWithString() hands back, not what
            // was typed.
            m_proglist->setCell(row, 2, normalised);
            saveProgressions();
            // New beats change the length of the steps ahead, so they are placed again; false goes
            // on after the last row already begun instead of from the first.
            replanSteps(false);
        } else {
            EditorHooks::beep();
            // A refused entry is overwritten with the beats the chord still has, so table and
            // model agree again.
            m_proglist->setCell(row, 2, chord->formatBeats());
        }
    } else if (column == 3) {
        chord->setLyrics(text);
        m_proglist->setCell(row, 3, text);
        saveProgressions();
    }
}

void progressionsWindow::proglist_KeyDown(const QString& key) {
    // Character 8 is the backspace key.
    if (key == QString(QChar(8)) && m_proglist->ListIndex() >= 0)
        deleteActiveChord();
}

void progressionsWindow::proglist_DoubleClick() {
    showActiveChord();
}

void progressionsWindow::showActiveChord() {
    const ovProgressionChordPtr chord = chordAt(selectedProgression(), m_proglist->ListIndex());
    if (chord)
        MainWindow::instance()->changeActive(chord);
}

void progressionsWindow::proglist_Change() {
    update();
    // The table keeps its rows, hidden, while no progression is selected, and moves its current
    // row on when it is hidden with the focus: a row counts only with its progression.
    const bool any = m_proglist->ListIndex() >= 0 && selectedProgression();
    m_delchord->setEnabled(any);
    m_delchord->update();
}

void progressionsWindow::proglist_DragReorderRows(int from, int newPosition) {
    const ovProgressionPtr p = selectedProgression();
    // Both positions must be existing rows: with four chords, 0 to 3 pass and 4 is turned away.
    if (!p || from < 0 || from >= p->myChords.size() || newPosition < 0 ||
        newPosition >= p->myChords.size())
        return;
    p->moveChord(from, newPosition);
    replanSteps(false);
}

bool progressionsWindow::proglist_DropObject(const QMimeData* data, bool fromThisProgram) {
    const ovProgressionPtr p = selectedProgression();
    if (!p)
        return false;
    const ovChordPtr chord = MainWindow::droppedResult(data, fromThisProgram,
                                                       EditorHooks::registry().reverseLookupResult);
    if (!chord)
        return false;
    p->addChord(*chord, 1);
    saveProgressions();
    showChords();
    // The table is rebuilt before this, and true sends the pass back to the first row at the next
    // step not yet begun. When nothing is playing the call returns at once.
    replanSteps(true);
    return true;
}

void progressionsWindow::addchord_Action() {
    const ovProgressionPtr p = selectedProgression();
    if (!p)
        return;
    const ovChordPtr chord = MainWindow::instance()->activeChord;
    if (!chord)
        return;
    p->addChord(*chord, 1);
    saveProgressions();
    showChords();
    replanSteps(true);
}

void progressionsWindow::delchord_Action() {
    deleteActiveChord();
}

void progressionsWindow::deleteActiveChord() {
    const ovProgressionPtr p = selectedProgression();
    // Read before showChords(), which deletes the rows and with them the selection.
    const int first = m_proglist->ListIndex();
    if (!p || first < 0)
        return;
    // The selection is taken as one run from the current row down: current row 2 with three rows
    // selected passes 2 and 3, as copySelChord() also counts it.
    p->removeChords(first, m_proglist->SelCount());
    saveProgressions();
    showChords();
    replanSteps(true);
}
