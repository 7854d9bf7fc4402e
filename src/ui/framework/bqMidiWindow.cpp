/*
 * Offers a note to the windows in ovWindowList order; the first open MIDI window takes it, inside
 * an event boundary, and ends the search.
 */
#include "bqMidiWindow.h"
#include "FrameworkServices.h"
#include "ovWindowList.h"

bqMidiWindow* bqMidiWindow::routeNoteOn(int note, int velocity) {
    for (QWidget* w : ovWindowList::windows()) {
        if (auto* midi = dynamic_cast<bqMidiWindow*>(w); midi && midi->isOpen()) {
            FrameworkServices::atEventBoundary("midiSent",
                                               [&] { midi->sendMidiEvent(note, velocity); });
            return midi;
        }
    }
    return nullptr;
}
