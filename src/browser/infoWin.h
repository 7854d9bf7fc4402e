#pragma once
// "Chord Info": a small palette that describes the chord browser's chord in root position: a
// header in the highlight colour with its name, its spelled notes, intervals and half steps.
// It exists only while open; the browser's info button is lit while it is.
#include "bqSpiffyWindow.h"

class QLabel;
class StripeHeader;

class infoWin : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The open palette; when none is open, a new one is made and opened (and so filled).
    static infoWin* instance();
    // The open palette, or null; never creates one.
    static infoWin* existing();

    // Refills the palette from the browser's current chord.
    void update();

    StripeHeader* chordname() const { return m_chordname; }
    QLabel* notes() const { return m_notes; }
    QLabel* intervals() const { return m_intervals; }
    QLabel* halfsteps() const { return m_halfsteps; }

protected:
    void SetPrefSave() override;
    void Open() override;
    void Close() override;
    // The palette takes no keys of its own: they are the chord browser's shortcuts.
    void keyPressEvent(QKeyEvent* e) override;

private:
    infoWin();

    StripeHeader* m_chordname = nullptr;
    QLabel* m_notes = nullptr;
    QLabel* m_intervals = nullptr;
    QLabel* m_halfsteps = nullptr;
};
