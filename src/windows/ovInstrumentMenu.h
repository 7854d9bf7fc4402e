#pragma once
// A pop-up of the 128 melodic instruments of General MIDI level 1 in program order: row n - 1
// holds program n. It reports the chosen instrument as its program number, 1 to 128, through
// InstrumentChanged, for the user's choice and for code's alike, except while it rebuilds its
// rows.
#include "bqSpiffyPopup.h"
#include <QStringList>

class ovInstrumentMenu : public bqSpiffyPopup {
    Q_OBJECT
public:
    explicit ovInstrumentMenu(QWidget* parent = nullptr);

    // True while the rows are rebuilt; no InstrumentChanged is raised meanwhile.
    bool movingStuff = false;

    // The control's opening: builds the rows, then tells the owner (Opened), who may select.
    void Open();
    // Rebuilds the 128 rows, keeping the selected row selected.
    void initialize();
    // Selects program 1..128; any other number leaves the selection as it is.
    void selectInstrument(int instrument);

    // The 128 row texts, program 1 first.
    static const QStringList& instrumentNames();

Q_SIGNALS:
    void InstrumentChanged(int instrument);
    // The owner's Open event: the rows exist.
    void Opened();
};
