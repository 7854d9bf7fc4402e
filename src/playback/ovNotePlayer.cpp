#include "ovNotePlayer.h"

#include "SoundSchedule.h"
#include "Synthesizer.h"
#include "ovArpTimer.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include "ovSilenceTimer.h"
#include "platform/Log.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// An octave far off the keyboard (from a damaged document) must not wrap round into a real
// note: the arithmetic saturates, and the synthesizer drops what lies outside 0..127.
int saturated(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

ovNotePlayer::ovNotePlayer() : ovNotePlayer(Synthesizer::instance(), nullptr) {}

ovNotePlayer::ovNotePlayer(std::shared_ptr<Synthesizer> synthesizer, TimerClock* clock)
    : NotePlayer(std::move(synthesizer)), myClock(clock),
      mySilencer(std::make_unique<ovSilenceTimer>(this)) {}

ovNotePlayer::~ovNotePlayer() = default;

void ovNotePlayer::sendNote(int note, int velocity) {
    if (note >= 0 && note <= 127) {
        const bool atOnce = !soundSample();
        if (velocity != 0)
            (atOnce ? myStarted : myPlaced).set(std::size_t(note));
        else if (atOnce)
            myStarted.reset(std::size_t(note));
    }
    PlayNote(note, velocity);
}

void ovNotePlayer::silence() {
    const std::bitset<128> sounding = myStarted | myPlaced;
    if (!soundSample())
        myStarted.reset();
    for (std::size_t note = 0; note < sounding.size(); ++note)
        if (sounding.test(note))
            PlayNote(int(note), 0);
}

void ovNotePlayer::playChord(const ovChordPtr& chord, int duration) {
    if (!chord)
        return;
    for (const ovNotePtr& tone : chord->getNotesArray())
        playKey(tone->getKey(), chord->getOctave());
    if (duration <= 0)
        return;
    if (placedAhead()) {
        // Its end is known now: placed at once, no timer of the event loop can lose or delay it.
        NotePlayer::At at(*this, later(soundSample(), duration));
        silence();
        return;
    }
    mySilencer->add(duration);
}

void ovNotePlayer::playKey(int key, int octave) {
    sendNote(midiNote(key, octave),
             ovPrefsLayer::getPrefInteger(QString::fromLatin1(ovPrefKeys::velocity),
                                          ovPrefKeys::velocityDefault));
}

void ovNotePlayer::silenceKey(int key, int octave) {
    sendNote(midiNote(key, octave), 0);
}

void ovNotePlayer::playChordArpeggio(const ovChordPtr& chord, int totalPeriod, bool holdAfter) {
    // A replaced arpeggio that kept stepping would be out of superSilence's reach.
    if (myArp)
        myArp->setMode(Timer::ModeOff);
    if (placedAhead()) {
        // Every step's sample is known from the start: all of them are placed now.
        ovArpTimer(this, chord, totalPeriod, holdAfter).placeAllSteps();
        return;
    }
    myArp = std::make_unique<ovArpTimer>(this, chord, totalPeriod, holdAfter);
    myArp->setMode(Timer::ModeMultiple);
}

bool ovNotePlayer::placedAhead() const {
    return soundSample() && schedule();
}

int ovNotePlayer::getBase(int octave) {
    return saturated(12 * std::int64_t(octave) - 1);
}

int ovNotePlayer::midiNote(int key, int octave) {
    return saturated(std::int64_t(key) + getBase(octave));
}

void ovNotePlayer::superSilence() {
    platform::debugLog(QStringLiteral("Supersilencing."));
    if (schedule())
        schedule()->cancel(this, soundSample().value_or(SoundSchedule::Everything));
    silence();
    // At once, the cancel has ended what the placed notes left sounding.
    if (!soundSample())
        myPlaced.reset();
    mySilencer->clear();
    if (myArp)
        myArp->setMode(Timer::ModeOff);
}

std::int64_t ovNotePlayer::samplesOfMs(double ms) const {
    return schedule() ? schedule()->samplesOfMs(ms) : std::llround(ms);
}

std::optional<std::int64_t> ovNotePlayer::later(std::optional<std::int64_t> sample,
                                                double ms) const {
    if (!sample)
        return std::nullopt;
    return *sample + samplesOfMs(ms);
}

int ovNotePlayer::pendingSilences() const {
    return mySilencer->pending();
}
