#include "SoundProblems.h"
#include "FrameworkServices.h"
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <atomic>

namespace SoundProblems {
namespace {
std::atomic<bool> told{false};
} // namespace

std::optional<Message> messageFor(Synthesizer::Problem problem) {
    // The system's own words go to the log with the warning; the sheet says what to do.
    const QString silent = QStringLiteral("Chords will play silently. ");
    switch (problem) {
    case Synthesizer::Problem::None:
        return std::nullopt;
    case Synthesizer::Problem::NoLibrary:
        return Message{QStringLiteral("No synthesizer"),
                       silent + QStringLiteral("Install FluidSynth (package libfluidsynth3), "
                                               "then start Orvella again.")};
    case Synthesizer::Problem::NoSoundFont:
        return Message{QStringLiteral("No sound set"),
                       silent + QStringLiteral("Install a General MIDI SoundFont (package "
                                               "fluid-soundfont-gm), then start Orvella again.")};
    case Synthesizer::Problem::NoAudioOutput:
        return Message{QStringLiteral("No sound output"),
                       silent + QStringLiteral("Check that the sound server (PipeWire or "
                                               "PulseAudio) is running, then start Orvella "
                                               "again.")};
    case Synthesizer::Problem::OutputLost:
        return Message{QStringLiteral("Sound output lost"),
                       QStringLiteral("The sound server has gone away and has not come back. "
                                      "Chords play silently until it runs again; Orvella "
                                      "keeps trying to reach it.")};
    }
    return std::nullopt;
}

namespace {
// The sheet of the last loss while it is open: a loss that follows it says nothing new.
QPointer<QWidget> lostSheet;

// Shows the synthesizer's problem on the GUI thread, behind whatever it is doing. A problem of
// loading or opening the output is told once a run; a lost output once each time it is lost,
// and only while it is still lost.
void tell(const std::weak_ptr<Synthesizer>& weak, bool lost) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [weak, lost] {
            const std::shared_ptr<Synthesizer> synth = weak.lock();
            if (!synth)
                return;
            const Synthesizer::Problem problem = synth->problem();
            // A loss is told by its own callback once it has lasted, never at loading.
            if (lost != (problem == Synthesizer::Problem::OutputLost))
                return;
            const std::optional<Message> m = messageFor(problem);
            if (!m)
                return;
            if (lost) {
                if (lostSheet && lostSheet->isVisible())
                    return;
                lostSheet = FrameworkServices::current().miniMsgBox(m->headline, m->body, nullptr);
                return;
            }
            if (!told.exchange(true))
                FrameworkServices::current().miniMsgBox(m->headline, m->body, nullptr);
        },
        Qt::QueuedConnection);
}
} // namespace

void watch(const std::shared_ptr<Synthesizer>& synthesizer) {
    if (!synthesizer)
        return;
    std::weak_ptr<Synthesizer> weak = synthesizer;
    synthesizer->whenLost([weak] { tell(weak, true); });
    synthesizer->whenLoaded([weak] { tell(weak, false); });
}

void reset() {
    told = false;
    lostSheet = nullptr;
}

} // namespace SoundProblems
