#include "SoundProblems.h"
#include "FrameworkServices.h"
#include <QCoreApplication>
#include <QPointer>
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
// Shows the synthesizer's problem on the GUI thread, behind whatever it is doing.
void tell(const std::weak_ptr<Synthesizer>& weak) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [weak] {
            const std::shared_ptr<Synthesizer> synth = weak.lock();
            if (!synth)
                return;
            const std::optional<Message> m = messageFor(synth->problem());
            if (!m || told.exchange(true))
                return;
            FrameworkServices::current().miniMsgBox(m->headline, m->body, nullptr);
        },
        Qt::QueuedConnection);
}
} // namespace

void watch(const std::shared_ptr<Synthesizer>& synthesizer) {
    if (!synthesizer)
        return;
    std::weak_ptr<Synthesizer> weak = synthesizer;
    synthesizer->whenLost([weak] { tell(weak); });
    synthesizer->whenLoaded([weak] { tell(weak); });
}

void reset() {
    told = false;
}

} // namespace SoundProblems
