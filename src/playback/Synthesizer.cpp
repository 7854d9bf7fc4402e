#include "Synthesizer.h"

#include "FluidLibrary.h"
#include "SoundFontFinder.h"
#include "platform/Log.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <malloc.h>

namespace {

// Valid once the synthesizer's loader has found the library; every caller below runs after that.
const FluidLibrary* fluid() {
    return FluidLibrary::get();
}

// FluidSynth reports on its own channel, from whatever thread it is on. On the render thread
// nothing may be formatted or logged: its lines wait in a fixed ring for the loading thread.
thread_local bool onRenderThread = false;
constexpr int RingSlots = 32;
constexpr int RingChars = 200;
struct RenderLog {
    std::array<std::array<char, RingChars>, RingSlots> lines{};
    std::atomic<unsigned> written{0};
    std::atomic<unsigned> read{0};
    std::atomic<sem_t*> wake{nullptr};
} renderLog;

void fluidLog(int level, const char* message, void*) {
    if (onRenderThread) {
        const unsigned at = renderLog.written.load(std::memory_order_relaxed);
        if (at - renderLog.read.load(std::memory_order_acquire) >= RingSlots)
            return; // a full ring drops the line rather than wait
        std::strncpy(renderLog.lines[at % RingSlots].data(), message, RingChars - 1);
        renderLog.written.store(at + 1, std::memory_order_release);
        if (sem_t* wake = renderLog.wake.load(std::memory_order_acquire))
            sem_post(wake);
        return;
    }
    const QString text = QString::fromUtf8(message);
    if (level <= FLUID_ERR)
        platform::warningLog(QStringLiteral("fluidsynth: ") + text);
    else
        platform::debugLog(QStringLiteral("fluidsynth: ") + text);
}

void routeFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid()->set_log_function(level, fluidLog, nullptr);
    });
}

bool validChannel(int channel) {
    return channel >= 0 && channel < 16;
}
bool validNote(int note) {
    return note >= 0 && note <= 127;
}
int bankOf(int channel) {
    return channel == Synthesizer::PercussionChannel ? 128 : 0;
}

// The click is rendered until it has died away (or for this long at most).
constexpr int MaxSoundMs = 2000;
constexpr float SilentLevel = 1e-5f;

} // namespace

Synthesizer::Synthesizer() : Synthesizer(Options{}) {}

Synthesizer::Synthesizer(Options options)
    : myOptions(std::move(options)), myQueue(std::make_unique<SoundEventQueue>()),
      myClock(myOptions.sampleRate) {
    myRenderer = std::make_unique<SoundRenderer>(*myQueue, myGate);
    myPrograms.fill(-1);
    myProgramsSent.fill(-1);
    mySentCopy.fill(-1);
    sem_init(&myWake, 0, 0);
    myLoader = std::thread([this] { load(); });
}

Synthesizer::~Synthesizer() {
    {
        std::lock_guard lock(myJobMutex);
        myQuitting = true;
    }
    wake();
    if (myLoader.joinable())
        myLoader.join();
    // The render thread ends with the output, before the synthesizer it renders.
    myHasOutput.store(false);
    myOut.store(nullptr);
    myOutput.reset();
    sem_t* expected = &myWake;
    renderLog.wake.compare_exchange_strong(expected, nullptr);
    drainRenderLog();
    if (mySynth)
        fluid()->delete_synth(mySynth);
    if (mySettings)
        fluid()->delete_settings(mySettings);
    sem_destroy(&myWake);
}

std::shared_ptr<Synthesizer> Synthesizer::instance() {
    static const std::shared_ptr<Synthesizer> shared = std::make_shared<Synthesizer>();
    return shared;
}

void Synthesizer::load() {
    const char* missing = nullptr;
    if (!FluidLibrary::get(&missing)) {
        platform::warningLog(
            QStringLiteral("%1; chords will play silently").arg(QString::fromUtf8(missing)));
        myProblem = Problem::NoLibrary;
        myProblemDetail = QString::fromUtf8(missing);
        announceLoaded(finishLoading(State::NoSoundFont));
        return;
    }
    routeFluidLog();
    mySettings = fluid()->new_settings();
    fluid()->settings_setnum(mySettings, "synth.sample-rate", myOptions.sampleRate);
    // Only the samples of the presets the channels have selected are held in memory (a General
    // MIDI set is mostly instruments nobody plays); a new instrument's are read on this thread
    // before the render thread changes to it.
    fluid()->settings_setint(mySettings, "synth.dynamic-sample-loading", 1);
    // Half the default voices, each with buffers of its own: a chord or an arpeggio and their
    // release tails (two voices a note in a stereo set) stay far below it.
    fluid()->settings_setint(mySettings, "synth.polyphony", 128);
    mySynth = fluid()->new_synth(mySettings);

    const bool loaded = mySynth && loadSoundFont();
    if (loaded) {
        // Nothing renders yet: the programs asked for so far are set here directly, each kept
        // in memory so that changing away from it later frees nothing on the render thread.
        std::array<int, 16> wanted;
        {
            std::lock_guard lock(myJobMutex);
            wanted = myPrograms;
        }
        for (int channel = 0; channel < 16; ++channel) {
            // General MIDI puts a drum kit on the percussion channel; its samples are read
            // only once a percussion note is asked for.
            if (channel == PercussionChannel && wanted[channel] < 0) {
                fluid()->synth_unset_program(mySynth, PercussionChannel);
                continue;
            }
            const int program = std::max(wanted[channel], 0);
            pinFor(channel, program, wanted);
            fluid()->synth_program_change(mySynth, channel, program);
            std::lock_guard lock(myJobMutex);
            myProgramsSent[channel] = program;
        }
        myRenderer->attach(fluid(), mySynth);
    }
    if (loaded && myOptions.output == Output::AudioDevice) {
        AudioOutput::Config config;
        config.sampleRate = myOptions.sampleRate;
        config.bufferMs = myOptions.bufferMs;
        config.drivers = myOptions.drivers;
        config.log = [](const QString& line) { platform::debugLog(line); };
        QString whyNot;
        myOutput = AudioOutput::open(*this, config, &whyNot);
        if (myOutput) {
            myOut.store(myOutput.get(), std::memory_order_release);
            myHasOutput.store(true);
        } else {
            myProblem = Problem::NoAudioOutput;
            myProblemDetail = whyNot;
            platform::warningLog(
                QStringLiteral("no audio output (%1); chords will play silently").arg(whyNot));
        }
    }
    // Reading the SoundFont's directory and releasing the samples nobody plays leaves free
    // memory in the allocator's heaps; hand it back to the system.
    malloc_trim(0);
    announceLoaded(finishLoading(loaded ? State::Ready : State::NoSoundFont));
    if (loaded)
        work();
}

bool Synthesizer::loadSoundFont() {
    const QStringList candidates = myOptions.soundFonts.isEmpty()
                                       ? SoundFontFinder::find(SoundFontFinder::folders())
                                       : myOptions.soundFonts;
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        const int id = fluid()->synth_sfload(mySynth, QFile::encodeName(path).constData(), 1);
        if (id != FLUID_FAILED) {
            mySoundFont = path;
            mySoundFontId = id;
            platform::debugLog(QStringLiteral("SoundFont loaded: ") + path);
            return true;
        }
    }
    const QString looked = myOptions.soundFonts.isEmpty()
                               ? SoundFontFinder::folders().join(", ")
                               : myOptions.soundFonts.join(", ");
    myProblem = Problem::NoSoundFont;
    myProblemDetail = looked;
    platform::warningLog(QStringLiteral("no usable General MIDI SoundFont (looked in %1; install "
                                        "fluid-soundfont-gm); chords will play silently")
                             .arg(looked));
    return false;
}

template <typename F> void Synthesizer::asLoader(F&& f) {
    // The render thread holds the gate only while it tells FluidSynth a period's events.
    int expected = SoundRenderer::Free;
    while (!myGate.compare_exchange_weak(expected, SoundRenderer::Loader,
                                         std::memory_order_acq_rel)) {
        expected = SoundRenderer::Free;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    f();
    myGate.store(SoundRenderer::Free, std::memory_order_release);
}

void Synthesizer::pinFor(int channel, int program, const std::array<int, 16>& wanted) {
    const std::pair<int, int> preset{bankOf(channel), program};
    const auto known = std::find(myPins.begin(), myPins.end(), preset);
    if (known != myPins.end()) {
        myPins.erase(known);
        myPins.push_back(preset);
        return;
    }
    asLoader([&] { fluid()->synth_pin_preset(mySynth, mySoundFontId, preset.first, program); });
    {
        std::lock_guard lock(myJobMutex);
        mySentCopy = myProgramsSent;
    }
    myPins.push_back(preset);
    // The oldest instruments no channel uses any more give their memory back, here and not on
    // the render thread.
    for (auto it = myPins.begin(); int(myPins.size()) > MaxPins && it != myPins.end();) {
        bool used = false;
        for (int c = 0; c < 16; ++c)
            used = used || (std::pair{bankOf(c), mySentCopy[c]} == *it) ||
                   (std::pair{bankOf(c), wanted[c]} == *it);
        if (used) {
            ++it;
            continue;
        }
        const auto [bank, old] = *it;
        asLoader([&] { fluid()->synth_unpin_preset(mySynth, mySoundFontId, bank, old); });
        it = myPins.erase(it);
    }
}

void Synthesizer::wake() {
    sem_post(&myWake);
}

void Synthesizer::work() {
    sem_t* none = nullptr;
    renderLog.wake.compare_exchange_strong(none, &myWake);
    for (;;) {
        sem_wait(&myWake);
        drainRenderLog();
        std::array<int, 16> wanted;
        {
            std::lock_guard lock(myJobMutex);
            if (myQuitting)
                return;
            wanted = myPrograms;
        }
        // Reading an instrument's samples takes long: no lock is held meanwhile, so that a
        // window asking for a program or a note never waits for it.
        for (int channel = 0; channel < 16; ++channel) {
            int sent = 0;
            {
                std::lock_guard lock(myJobMutex);
                sent = myProgramsSent[channel];
            }
            if (wanted[channel] < 0 || wanted[channel] == sent)
                continue;
            pinFor(channel, wanted[channel], wanted);
            SoundEvent e;
            e.kind = SoundEvent::Kind::Program;
            e.channel = std::uint8_t(channel);
            e.program = std::int16_t(wanted[channel]);
            std::lock_guard lock(myJobMutex);
            myProgramsSent[channel] = wanted[channel];
            post(e);
            // The channel's notes asked for meanwhile follow their instrument, in order.
            if (myPrograms[channel] == myProgramsSent[channel]) {
                std::erase_if(myHeld, [&](const SoundEvent& held) {
                    if (held.channel != channel)
                        return false;
                    post(held);
                    return true;
                });
            }
        }
        const int count = myPreparedCount.load(std::memory_order_acquire);
        for (int i = 0; i < count; ++i)
            if (!myPrepared[std::size_t(i)].sound)
                renderPercussion(myPrepared[std::size_t(i)]);
    }
}

bool Synthesizer::holdForProgram(const SoundEvent& e) {
    std::lock_guard lock(myJobMutex);
    const int channel = e.channel;
    // A note on the percussion channel asks for its kit.
    if (channel == PercussionChannel && e.velocity > 0 && myPrograms[channel] < 0)
        myPrograms[channel] = 0;
    // A channel nobody chose an instrument for plays the default the loading set up.
    if (myPrograms[channel] < 0 || myPrograms[channel] == myProgramsSent[channel])
        return false;
    if (myHeld.size() < MaxHeld)
        myHeld.push_back(e);
    else
        myDropped.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void Synthesizer::renderPercussion(Prepared& p) {
    // A synthesizer of its own, as the render thread's is set up, plays the note once; the
    // SoundFont's samples are shared between the two.
    fluid_settings_t* settings = fluid()->new_settings();
    fluid()->settings_setnum(settings, "synth.sample-rate", myOptions.sampleRate);
    fluid()->settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid()->settings_setint(settings, "synth.polyphony", 16);
    fluid_synth_t* synth = fluid()->new_synth(settings);
    auto sound = std::make_unique<RenderedSound>();
    if (synth &&
        fluid()->synth_sfload(synth, QFile::encodeName(mySoundFont).constData(), 1) !=
            FLUID_FAILED) {
        int program = 0;
        {
            std::lock_guard lock(myJobMutex);
            program = std::max(myPrograms[PercussionChannel], 0);
        }
        fluid()->synth_program_change(synth, PercussionChannel, program);
        fluid()->synth_noteon(synth, PercussionChannel, p.note, p.velocity);
        const int block = SoundRenderer::BlockFrames;
        const int most = myOptions.sampleRate * MaxSoundMs / 1000;
        std::vector<float> left(block), right(block);
        int lastLoud = 0;
        for (int at = 0; at < most; at += block) {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            float* fx[4] = {left.data(), right.data(), left.data(), right.data()};
            float* out[2] = {left.data(), right.data()};
            fluid()->synth_process(synth, block, 4, fx, 2, out);
            sound->left.insert(sound->left.end(), left.begin(), left.end());
            sound->right.insert(sound->right.end(), right.begin(), right.end());
            for (int i = 0; i < block; ++i)
                if (std::fabs(left[i]) > SilentLevel || std::fabs(right[i]) > SilentLevel)
                    lastLoud = at + i + 1;
            // Died away: a tenth of a second without a sound after it started.
            if (lastLoud > 0 && at - lastLoud > myOptions.sampleRate / 10)
                break;
        }
        sound->left.resize(std::size_t(lastLoud));
        sound->right.resize(std::size_t(lastLoud));
    }
    if (synth)
        fluid()->delete_synth(synth);
    fluid()->delete_settings(settings);
    p.sound = std::move(sound);
    p.ready.store(p.sound.get(), std::memory_order_release);
    platform::debugLog(QStringLiteral("percussion note %1 rendered once: %2 frames")
                           .arg(p.note)
                           .arg(p.sound->left.size()));
}

void Synthesizer::drainRenderLog() {
    for (;;) {
        const unsigned at = renderLog.read.load(std::memory_order_relaxed);
        if (at == renderLog.written.load(std::memory_order_acquire))
            return;
        platform::debugLog(QStringLiteral("fluidsynth (render thread): ") +
                           QString::fromUtf8(renderLog.lines[at % RingSlots].data()));
        renderLog.read.store(at + 1, std::memory_order_release);
    }
}

std::vector<std::function<void()>> Synthesizer::finishLoading(State state) {
    std::vector<std::function<void()>> waiting;
    std::lock_guard stateLock(myStateMutex);
    myState.store(state, std::memory_order_release);
    waiting.swap(myWhenLoaded);
    return waiting;
}

void Synthesizer::announceLoaded(const std::vector<std::function<void()>>& waiting) {
    myLoaded.notify_all();
    // Outside every lock: a waiter may well play a note or ask for a program.
    for (const auto& f : waiting)
        f();
}

void Synthesizer::whenLoaded(std::function<void()> f) {
    {
        std::lock_guard stateLock(myStateMutex);
        if (state() == State::Loading) {
            myWhenLoaded.push_back(std::move(f));
            return;
        }
    }
    f();
}

void Synthesizer::whenLost(std::function<void()> f) {
    std::lock_guard lock(myLostMutex);
    myWhenLost = std::move(f);
}

bool Synthesizer::waitUntilReady(int timeoutMs) const {
    std::unique_lock lock(myStateMutex);
    myLoaded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return state() != State::Loading; });
    return state() == State::Ready;
}

Synthesizer::Problem Synthesizer::problem() const {
    if (state() == State::Loading)
        return Problem::None;
    if (myProblem == Problem::None && myHasOutput.load() && myOutput && !myOutput->connected())
        return Problem::OutputLost;
    return myProblem;
}

QString Synthesizer::problemDetail() const {
    return state() == State::Loading ? QString() : myProblemDetail;
}

QString Synthesizer::soundFontPath() const {
    return state() == State::Loading ? QString() : mySoundFont;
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

void Synthesizer::post(const SoundEvent& e) {
    if (!myQueue->push(e)) {
        myDropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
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
    e.velocity = std::uint8_t(velocity == 0 ? 0 : std::clamp(velocity, 1, 127));
    e.sample = steadyNow();
    e.owner = owner;
    if (holdForProgram(e)) {
        wake();
        return;
    }
    post(e);
}

void Synthesizer::noteOff(int channel, int note, Owner owner) {
    noteOn(channel, note, 0, owner);
}

void Synthesizer::setProgram(int channel, int program) {
    if (!validChannel(channel))
        return;
    {
        std::lock_guard lock(myJobMutex);
        myPrograms[channel] = std::clamp(program, 0, 127);
    }
    wake();
}

bool Synthesizer::waitForInstruments(int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard lock(myJobMutex);
            bool settled = state() != State::Loading && myHeld.empty();
            for (int c = 0; c < 16; ++c)
                settled = settled && (myPrograms[c] < 0 || myPrograms[c] == myProgramsSent[c]);
            if (settled || state() == State::NoSoundFont)
                return settled;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int Synthesizer::activeVoiceCount() const {
    return state() == State::Loading ? 0 : myRenderer->activeVoices();
}

int Synthesizer::droppedNotes() const {
    return myDropped.load() + myRenderer->dropped();
}

int Synthesizer::scheduledCount() const {
    return int(myQueue->size()) + myRenderer->pendingCount();
}

const RenderedSound* Synthesizer::preparedSound(int note, int velocity) const {
    const int count = myPreparedCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const Prepared& p = myPrepared[std::size_t(i)];
        if (p.note == note && p.velocity == velocity)
            return p.ready.load(std::memory_order_acquire);
    }
    return nullptr;
}

void Synthesizer::preparePercussion(int note, int velocity) {
    if (!validNote(note))
        return;
    velocity = std::clamp(velocity, 1, 127);
    {
        std::lock_guard lock(myJobMutex);
        const int count = myPreparedCount.load(std::memory_order_relaxed);
        for (int i = 0; i < count; ++i)
            if (myPrepared[std::size_t(i)].note == note &&
                myPrepared[std::size_t(i)].velocity == velocity)
                return;
        if (count == MaxPrepared)
            return;
        myPrepared[std::size_t(count)].note = note;
        myPrepared[std::size_t(count)].velocity = velocity;
        myPreparedCount.store(count + 1, std::memory_order_release);
    }
    wake();
}

bool Synthesizer::percussionPrepared(int note, int velocity) const {
    return preparedSound(note, std::clamp(velocity, 1, 127)) != nullptr;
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
    if (channel == PercussionChannel && velocity != 0) {
        if (const RenderedSound* sound = preparedSound(note, e.velocity)) {
            e.kind = SoundEvent::Kind::Sound;
            e.sound = sound;
            post(e);
            return;
        }
    }
    if (holdForProgram(e)) {
        wake();
        return;
    }
    post(e);
}

void Synthesizer::cancel(Owner owner, std::int64_t fromSample) {
    if (state() != State::Ready)
        return;
    {
        // Notes still waiting for their instrument are taken back here.
        std::lock_guard lock(myJobMutex);
        std::erase_if(myHeld, [&](const SoundEvent& held) {
            return held.owner == owner &&
                   (fromSample == Everything || (!held.atOnce && held.sample >= fromSample));
        });
    }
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
    const bool was = onRenderThread;
    onRenderThread = true;
    constexpr int Period = 512;
    for (int done = 0; done < frames; done += Period) {
        const int n = std::min(Period, frames - done);
        const std::int64_t first = myClock.rendered();
        myRenderer->render(left + done, right + done, n, first, steadyNow());
        myClock.endPeriod(n);
    }
    onRenderThread = was;
    return true;
}

void Synthesizer::renderAudio(float* left, float* right, int frames, std::int64_t steadyUs) {
    onRenderThread = true;
    myLostSinceUs.store(0, std::memory_order_relaxed);
    myLostTold = false;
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
    onRenderThread = true;
    myClock.restart(steadyNow(), SoundRenderer::BlockFrames);
}

void Synthesizer::discard() {
    onRenderThread = true;
    myRenderer->discard();
    const std::int64_t now = steadyNow();
    std::int64_t since = myLostSinceUs.load(std::memory_order_relaxed);
    if (since == 0)
        myLostSinceUs.store(since = now, std::memory_order_relaxed);
    if (!myLostTold && now - since >= 1000 * std::int64_t(LostMs)) {
        // No sound flows now, so this thread may take a lock and say so.
        myLostTold = true;
        std::function<void()> told;
        {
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
    if (myOptions.output == Output::Offline)
        return std::llround(double(sample) * 1e6 / myOptions.sampleRate);
    return myClock.renderTime(sample, steadyNow());
}

std::int64_t Synthesizer::heardTime(std::int64_t sample) const {
    return renderTime(sample) + std::llround(1000.0 * outputLatencyMs());
}
