/*
 * Turns requests for notes into SoundEvents and passes them through one queue to the renderer,
 * which runs when the audio output asks for a period or, offline, when the caller uses render().
 * The loading thread opens the way: soundFontLoaded hands the FluidSynth instance to the renderer
 * and then opens the output, and notes are refused until state() is Ready. A note may be held by
 * the loader until its instrument is read, and then comes back through post() like the rest.
 * myHasOutput tells other threads when myOutput may be used.
 */
#include "Synthesizer.h"

#include "platform/Log.h"
#include <algorithm>
#include <cmath>

namespace {

bool validChannel(int channel) {
    return channel >= 0 && channel < 16;
}
bool validNote(int note) {
    return note >= 0 && note <= 127;
}

} // namespace

Synthesizer::Synthesizer() : Synthesizer(Options{}) {}

Synthesizer::Synthesizer(Options options)
    : myOptions(std::move(options)), myQueue(std::make_unique<SoundEventQueue>()),
      myClock(myOptions.sampleRate, SoundRenderer::BlockFrames),
      myLoader({myOptions.soundFonts, myOptions.sampleRate}, myGate, *this) {
    myRenderer = std::make_unique<SoundRenderer>(*myQueue, myGate);
    // Started last: the loading thread calls soundFontLoaded, which needs myRenderer to exist.
    myLoader.start();
}

Synthesizer::~Synthesizer() {
    // Stopped first, as the loading thread is the one that fills myOutput.
    myLoader.stop();
    // The render thread ends with the output, before the synthesizer it renders.
    myHasOutput.store(false);
    myOut.store(nullptr);
    myOutput.reset();
}

std::shared_ptr<Synthesizer> Synthesizer::instance() {
    static const std::shared_ptr<Synthesizer> shared = std::make_shared<Synthesizer>();
    return shared;
}

void Synthesizer::soundFontLoaded(const FluidLibrary* fluid, _fluid_synth_t* synth) {
    // Before the output opens, since it may ask for sound at once on its own thread.
    myRenderer->attach(fluid, synth);
    if (myOptions.output != Output::AudioDevice)
        return;
    AudioOutput::Config config;
    config.sampleRate = myOptions.sampleRate;
    config.bufferMs = myOptions.bufferMs;
    config.drivers = myOptions.drivers;
    config.log = [](const QString& line) { platform::debugLog(line); };
    QString whyNot;
    myOutput = AudioOutput::open(*this, config, &whyNot);
    if (myOutput) {
        // Pairs with the acquire load in renderAudio. myHasOutput follows last, so a thread that
        // sees it true also finds myOutput set.
        myOut.store(myOutput.get(), std::memory_order_release);
        myHasOutput.store(true);
    } else {
        myOutputProblem = Problem::NoAudioOutput;
        myOutputProblemDetail = whyNot;
        platform::warningLog(
            QStringLiteral("no audio output (%1); chords will play silently").arg(whyNot));
    }
}

void Synthesizer::whenLoaded(std::function<void()> f) {
    myLoader.whenLoaded(std::move(f));
}

void Synthesizer::whenLost(std::function<void()> f) {
    std::lock_guard lock(myLostMutex);
    myWhenLost = std::move(f);
}

bool Synthesizer::waitUntilReady(int timeoutMs) const {
    return myLoader.waitUntilReady(timeoutMs);
}

Synthesizer::Problem Synthesizer::problem() const {
    if (state() == State::Loading)
        return Problem::None;
    switch (myLoader.problem()) {
    case SoundFontLoader::Problem::NoLibrary:
        return Problem::NoLibrary;
    case SoundFontLoader::Problem::NoSoundFont:
        return Problem::NoSoundFont;
    case SoundFontLoader::Problem::None:
        break;
    }
    // Asked of the output on each call and not stored, so the loss is reported only while it
    // lasts.
    if (myOutputProblem == Problem::None && myHasOutput.load() && myOutput &&
        !myOutput->connected())
        return Problem::OutputLost;
    return myOutputProblem;
}

QString Synthesizer::problemDetail() const {
    if (state() == State::Loading)
        return QString();
    return myLoader.problem() != SoundFontLoader::Problem::None ? myLoader.problemDetail()
                                                                : myOutputProblemDetail;
}

QString Synthesizer::soundFontPath() const {
    return myLoader.soundFontPath();
}

QString Synthesizer::audioDriver() const {
    return state() == State::Loading || !myHasOutput.load() ? QString() : myOutput->driver();
}

double Synthesizer::outputLatencyMs() const {
    return state() == State::Loading || !myHasOutput.load() ? 0.0 : myOutput->latencyMs();
}

int Synthesizer::underruns() const {
    return state() == State::Loading || !myHasOutput.load() ? 0 : myOutput->underruns();
}

bool Synthesizer::accepting() const {
    // Without a way out nothing would render, so notes would only pile up.
    return state() == State::Ready &&
           (myOptions.output == Output::Offline || myHasOutput.load(std::memory_order_acquire));
}

// Also the loader's way to send events. A full queue drops the event and counts it instead of
// making the caller wait for space.
void Synthesizer::post(const SoundEvent& e) {
    if (!myQueue->push(e)) {
        myDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Woken after the push, so that the render thread finds the event. Offline the flag stays
    // false.
    if (myHasOutput.load(std::memory_order_acquire))
        myOutput->wake();
}

void Synthesizer::noteOn(int channel, int note, int velocity, Owner owner) {
    if (!accepting() || !validChannel(channel) || !validNote(note))
        return;
    SoundEvent e;
    e.kind = SoundEvent::Kind::Note;
    e.atOnce = true;
    e.channel = std::uint8_t(channel);
    e.note = std::uint8_t(note);
    // 0 must survive the clamp, as it ends the note: 0 stays 0, -5 becomes 1, 200 becomes 127.
    e.velocity = std::uint8_t(velocity == 0 ? 0 : std::clamp(velocity, 1, 127));
    // With atOnce set, this carries the steady time of the request, not a sample position.
    e.sample = steadyNow();
    e.owner = owner;
    // The loader keeps the event while the channel's program is still being read. Ends take the
    // same path as starts, so that they do not overtake them.
    if (myLoader.holdForProgram(e))
        return;
    post(e);
}

void Synthesizer::noteOff(int channel, int note, Owner owner) {
    noteOn(channel, note, 0, owner);
}

void Synthesizer::setProgram(int channel, int program) {
    if (!validChannel(channel))
        return;
    myLoader.setProgram(channel, program);
}

bool Synthesizer::waitForInstruments(int timeoutMs) const {
    return myLoader.waitForInstruments(timeoutMs);
}

int Synthesizer::activeVoiceCount() const {
    return state() == State::Loading ? 0 : myRenderer->activeVoices();
}

int Synthesizer::droppedNotes() const {
    return myDropped.load() + myLoader.dropped() + myRenderer->dropped();
}

int Synthesizer::scheduledCount() const {
    return int(myQueue->size()) + myRenderer->pendingCount();
}

// Clamped as in percussionPrepared and scheduleNote, so that all three mean the same sound: 200 is
// prepared, and found, as 127.
void Synthesizer::preparePercussion(int note, int velocity) {
    if (validNote(note))
        myLoader.preparePercussion(note, std::clamp(velocity, 1, 127));
}

bool Synthesizer::percussionPrepared(int note, int velocity) const {
    return myLoader.preparedSound(note, std::clamp(velocity, 1, 127)) != nullptr;
}

void Synthesizer::prepareSound(int channel, int note, int velocity) {
    if (channel == PercussionChannel)
        preparePercussion(note, velocity);
}

void Synthesizer::scheduleNote(Owner owner, std::int64_t sample, int channel, int note,
                               int velocity) {
    if (!accepting() || !validChannel(channel) || !validNote(note))
        return;
    SoundEvent e;
    e.sample = sample;
    e.owner = owner;
    e.channel = std::uint8_t(channel);
    e.note = std::uint8_t(note);
    // As with noteOn: 0 ends the note, anything else starts it at 1..127.
    e.velocity = std::uint8_t(velocity == 0 ? 0 : std::clamp(velocity, 1, 127));
    // A start with a prepared sound skips holdForProgram: it is already rendered and needs no
    // instrument. An end, or a sound not yet prepared, goes on as an ordinary note.
    if (channel == PercussionChannel && velocity != 0) {
        if (const RenderedSound* sound = myLoader.preparedSound(note, e.velocity)) {
            e.kind = SoundEvent::Kind::Sound;
            e.sound = sound;
            post(e);
            return;
        }
    }
    if (myLoader.holdForProgram(e))
        return;
    post(e);
}

void Synthesizer::cancel(Owner owner, std::int64_t fromSample) {
    if (state() != State::Ready)
        return;
    // Notes still waiting for their instrument are taken back here.
    myLoader.takeBack(owner, fromSample);
    // Queued after the take-back: in the other order, a held note released in between would land
    // behind the cancel and still sound.
    SoundEvent e;
    e.kind = SoundEvent::Kind::Cancel;
    e.owner = owner;
    e.sample = fromSample;
    post(e);
}

bool Synthesizer::render(float* left, float* right, int frames) {
    if (frames <= 0)
        return false;
    if (myOptions.output != Output::Offline || state() != State::Ready) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return false;
    }
    // The caller is the render thread here; FluidSynth renders in short periods, as a device
    // asks for them, so that events fall between its blocks as they would there.
    const bool was = SoundFontLoader::logFromRenderThread(true);
    constexpr int Period = 512;
    // 1200 frames run as 512, 512 and 176. The start is read from the clock on each pass because
    // endPeriod moves it on.
    for (int done = 0; done < frames; done += Period) {
        const int n = std::min(Period, frames - done);
        const std::int64_t first = myClock.rendered();
        myRenderer->render(left + done, right + done, n, first, steadyNow());
        myClock.endPeriod(n);
    }
    SoundFontLoader::logFromRenderThread(was);
    return true;
}

void Synthesizer::renderAudio(float* left, float* right, int frames, std::int64_t steadyUs) {
    SoundFontLoader::logFromRenderThread(true);
    // A period asked for means the output is back: clearing both lets the next loss be timed and
    // told anew.
    myLostSinceUs.store(0, std::memory_order_relaxed);
    myLostTold = false;
    // Null when this thread started before soundFontLoaded stored the output; the configured
    // buffer length serves until then. The clock takes microseconds, so 10 ms goes in as 10000.
    const AudioOutput* out = myOut.load(std::memory_order_acquire);
    const double bufferMs = out ? out->bufferMs() : myOptions.bufferMs;
    const std::int64_t first = myClock.beginPeriod(steadyUs, frames, 1000.0 * bufferMs);
    myRenderer->render(left, right, frames, first, steadyUs);
    myClock.endPeriod(frames);
}

bool Synthesizer::audible() const {
    return myRenderer->audible();
}

void Synthesizer::outputRestarted() {
    SoundFontLoader::logFromRenderThread(true);
    myClock.restart(steadyNow(), SoundRenderer::BlockFrames);
}

void Synthesizer::discard() {
    SoundFontLoader::logFromRenderThread(true);
    myRenderer->discard();
    const std::int64_t now = steadyNow();
    std::int64_t since = myLostSinceUs.load(std::memory_order_relaxed);
    // The first call of a loss sets its start. With LostMs at 5000, a loss begun at 20,000,000 µs
    // is told by the first call at 25,000,000 or later.
    if (since == 0)
        myLostSinceUs.store(since = now, std::memory_order_relaxed);
    if (!myLostTold && now - since >= 1000 * std::int64_t(LostMs)) {
        // No sound flows now, so this thread may take a lock and say so.
        myLostTold = true;
        std::function<void()> told;
        {
            // Copied here and called after the lock is released, so that the callback may itself
            // call whenLost() without a deadlock.
            std::lock_guard lock(myLostMutex);
            told = myWhenLost;
        }
        if (told)
            told();
    }
}

std::int64_t Synthesizer::lookAheadSamples() const {
    return samplesOfMs(LookAheadMs);
}

std::int64_t Synthesizer::now() const {
    if (myOptions.output == Output::Offline)
        return renderTime(myClock.rendered());
    return steadyNow();
}

std::int64_t Synthesizer::nextSample() const {
    if (myOptions.output == Output::Offline)
        return myClock.rendered();
    return myClock.sampleAt(steadyNow());
}

std::int64_t Synthesizer::renderTime(std::int64_t sample) const {
    // In microseconds: sample 24000 at 48000 per second is 500000.
    if (myOptions.output == Output::Offline)
        return std::llround(double(sample) * 1e6 / myOptions.sampleRate);
    return myClock.renderTime(sample, steadyNow());
}

std::int64_t Synthesizer::heardTime(std::int64_t sample) const {
    // Latency is 0 offline, so there the heard time equals the render time; a latency of 12.5 ms
    // adds 12500.
    return renderTime(sample) + std::llround(1000.0 * outputLatencyMs());
}
