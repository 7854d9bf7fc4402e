/*
 * Sends each melodic note either straight to the synthesizer or to the schedule, depending on
 * whether an At object has set mySample. Percussion takes the direct way only.
 */
#include "NotePlayer.h"

#include "Synthesizer.h"
#include <algorithm>

namespace {
constexpr int MelodicChannel = 0;
}

NotePlayer::NotePlayer() : NotePlayer(Synthesizer::instance()) {}

// The schedule is built from the member, since the parameter has been moved from by then.
NotePlayer::NotePlayer(std::shared_ptr<Synthesizer> synthesizer)
    : mySynthesizer(std::move(synthesizer)), mySchedule(mySynthesizer) {}

NotePlayer::~NotePlayer() = default;

NotePlayer& NotePlayer::instance() {
    static NotePlayer shared;
    return shared;
}

void NotePlayer::setInstrument(int instrument) {
    myInstrument = std::clamp(instrument, 1, 128);
    // Programs count from 0: instrument 1 becomes program 0, and 200 is clamped to 128, program
    // 127.
    if (mySynthesizer)
        mySynthesizer->setProgram(MelodicChannel, myInstrument - 1);
}

void NotePlayer::PlayNote(int note, int velocity) {
    if (mySample && mySchedule)
        mySchedule->scheduleNote(this, *mySample, MelodicChannel, note, velocity);
    else if (mySynthesizer)
        mySynthesizer->noteOn(MelodicChannel, note, velocity, this);
}

NotePlayer::At::At(NotePlayer& player, std::optional<std::int64_t> sample)
    : myPlayer(player), myBefore(player.mySample) {
    if (player.mySchedule)
        player.mySample = sample;
}

NotePlayer::At::~At() {
    myPlayer.mySample = myBefore;
}

// Does not look at mySample, so it sounds at once even inside an At.
void NotePlayer::playPercussion(int note, int velocity) {
    if (mySynthesizer)
        mySynthesizer->noteOn(Synthesizer::PercussionChannel, note, velocity, this);
}
