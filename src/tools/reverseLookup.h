#pragma once
// "Reverse Lookup": the user marks notes on a one-octave keyboard, with the mouse or from a
// MIDI keyboard, and the window lists every catalogued chord on every root whose pitch classes
// are exactly the marked ones. A result row double-clicked becomes the chord browser's chord;
// dragged, it carries its row index (decimal text, MainWindow::resultMimeType) to the browser's
// keyboard or the progression editor, which turn it back into the chord with getResult.
#include "bqMidiWindow.h"
#include "ovChord.h"
#include <QList>

class QGroupBox;
class QLabel;
class QMimeData;
class ResultListBox;
class ovKeyboardCanvas;

class reverseLookup : public bqMidiWindow {
    Q_OBJECT
public:
    // The open window; when none is open, a new one is made and opened.
    static reverseLookup* instance();
    // The open window, or null; never creates one.
    static reverseLookup* existing();

    ~reverseLookup() override;

    // The chord behind result row index (the object itself). Throws
    // platform::OutOfBoundsException for an index that names no row.
    ovChordPtr getResult(int index) const;
    int resultCount() const { return int(results.size()); }

    // Marks or unmarks key 1..12 of the keyboard and refreshes the results.
    void toggleKey(int key);
    // Rebuilds the results and the list from the marked keys.
    void performLookup();

    void chooseyBoard_KeyGoUp(int key);
    void resultlist_DoubleClick();
    // Puts the selected row's index on the drag as decimal text; false when no row is selected.
    bool resultlist_DragRow(QMimeData* drag, int row);

    ovKeyboardCanvas* chooseyBoard() const { return m_chooseyBoard; }
    ResultListBox* resultlist() const { return m_resultlist; }

protected:
    void SetPrefSave() override;
    void Open() override;
    void midiSent(int note, int velocity) override;

private:
    reverseLookup();
    void createControls();
    void chooseyBoard_Open();
    void clearResults();

    QList<ovChordPtr> results;
    QGroupBox* m_group1 = nullptr;
    ovKeyboardCanvas* m_chooseyBoard = nullptr;
    QGroupBox* m_group2 = nullptr;
    ResultListBox* m_resultlist = nullptr;
};
