#pragma once
// A window that takes notes from a MIDI keyboard: the MIDI input hands each Note On to the
// frontmost window of this kind (routeNoteOn), which passes it on as midiSent.
#include "bqSpiffyWindow.h"

class bqMidiWindow : public bqSpiffyWindow {
    Q_OBJECT
public:
    using bqSpiffyWindow::bqSpiffyWindow;

    void sendMidiEvent(int note, int velocity) { midiSent(note, velocity); }

    // Delivers the note to the frontmost open MIDI window; returns it, or nullptr when no such
    // window is open and the note is dropped.
    static bqMidiWindow* routeNoteOn(int note, int velocity);

protected:
    virtual void midiSent(int /*note*/, int /*velocity*/) {}
};
