#pragma once
// Telling the user, on the chord browser, that chords cannot be heard and what to do about it:
// no synthesizer library, no General MIDI sound set, no audio output, an output that was lost.
// A problem found at loading is said once a run; a lost output each time it is lost.
#include "Synthesizer.h"
#include <QString>
#include <memory>
#include <optional>

namespace SoundProblems {

struct Message {
    QString headline;
    QString body;
};

// What to say about a problem; nothing for Problem::None.
std::optional<Message> messageFor(Synthesizer::Problem problem);

// Once the synthesizer has loaded, shows its problem (if any) in a message sheet on the front
// window, on the GUI thread, the first such problem of the run only; and every time its output
// has been lost for a while, that it is lost, unless the sheet of the last loss is still open.
void watch(const std::shared_ptr<Synthesizer>& synthesizer);

// Forgets that a problem was told (tests).
void reset();

} // namespace SoundProblems
