#include "SoundFontLoader.h"

#include "FluidLibrary.h"
#include "SoundFontFinder.h"
#include "SoundRenderer.h"
#include "platform/Log.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <malloc.h>

namespace {

// Valid once the loader has found the library; every caller below runs after that.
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

void drainRenderLog() {
    for (;;) {
        const unsigned at = renderLog.read.load(std::memory_order_relaxed);
        if (at == renderLog.written.load(std::memory_order_acquire))
            return;
        platform::debugLog(QStringLiteral("fluidsynth (render thread): ") +
                           QString::fromUtf8(renderLog.lines[at % RingSlots].data()));
        renderLog.read.store(at + 1, std::memory_order_release);
    }
}

int bankOf(int channel) {
    return channel == SoundFontLoader::PercussionChannel ? 128 : 0;
}

// The click is rendered until it has died away (or for this long at most).
constexpr int MaxSoundMs = 2000;
constexpr float SilentLevel = 1e-5f;

} // namespace

SoundFontLoader::SoundFontLoader(Options options, std::atomic<int>& gate, Client& client)
    : myOptions(std::move(options)), myGate(gate), myClient(client) {
    myPrograms.fill(-1);
    myProgramsSent.fill(-1);
    mySentCopy.fill(-1);
    sem_init(&myWake, 0, 0);
}

SoundFontLoader::~SoundFontLoader() {
    stop();
    sem_t* expected = &myWake;
    renderLog.wake.compare_exchange_strong(expected, nullptr);
    drainRenderLog();
    if (mySynth)
        fluid()->delete_synth(mySynth);
    if (mySettings)
        fluid()->delete_settings(mySettings);
    sem_destroy(&myWake);
}

void SoundFontLoader::start() {
    myThread = std::thread([this] { load(); });
}

void SoundFontLoader::stop() {
    {
        std::lock_guard lock(myJobMutex);
        myQuitting = true;
    }
    wake();
    if (myThread.joinable())
        myThread.join();
}

bool SoundFontLoader::logFromRenderThread(bool on) {
    const bool was = onRenderThread;
    onRenderThread = on;
    return was;
}

void SoundFontLoader::load() {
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
        myClient.soundFontLoaded(fluid(), mySynth);
    }
    // Reading the SoundFont's directory and releasing the samples nobody plays leaves free
    // memory in the allocator's heaps; hand it back to the system.
    malloc_trim(0);
    announceLoaded(finishLoading(loaded ? State::Ready : State::NoSoundFont));
    if (loaded)
        work();
}

bool SoundFontLoader::loadSoundFont() {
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
    const QString looked = myOptions.soundFonts.isEmpty() ? SoundFontFinder::folders().join(", ")
                                                          : myOptions.soundFonts.join(", ");
    myProblem = Problem::NoSoundFont;
    myProblemDetail = looked;
    platform::warningLog(QStringLiteral("no usable General MIDI SoundFont (looked in %1; install "
                                        "fluid-soundfont-gm); chords will play silently")
                             .arg(looked));
    return false;
}

template <typename F> void SoundFontLoader::asLoader(F&& f) {
    // The render thread holds the gate only while it tells FluidSynth a period's events.
    int expected = SoundRenderer::Free;
    while (
        !myGate.compare_exchange_weak(expected, SoundRenderer::Loader, std::memory_order_acq_rel)) {
        expected = SoundRenderer::Free;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    f();
    myGate.store(SoundRenderer::Free, std::memory_order_release);
}

void SoundFontLoader::pinFor(int channel, int program, const std::array<int, 16>& wanted) {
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

void SoundFontLoader::wake() {
    sem_post(&myWake);
}

void SoundFontLoader::work() {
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
            myClient.post(e);
            // The channel's notes asked for meanwhile follow their instrument, in order.
            if (myPrograms[channel] == myProgramsSent[channel]) {
                std::erase_if(myHeld, [&](const SoundEvent& held) {
                    if (held.channel != channel)
                        return false;
                    myClient.post(held);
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

void SoundFontLoader::setProgram(int channel, int program) {
    {
        std::lock_guard lock(myJobMutex);
        myPrograms[channel] = std::clamp(program, 0, 127);
    }
    wake();
}

bool SoundFontLoader::holdForProgram(const SoundEvent& e) {
    {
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
    }
    wake();
    return true;
}

void SoundFontLoader::takeBack(SoundSchedule::Owner owner, std::int64_t fromSample) {
    std::lock_guard lock(myJobMutex);
    std::erase_if(myHeld, [&](const SoundEvent& held) {
        return held.owner == owner && (fromSample == SoundSchedule::Everything ||
                                       (!held.atOnce && held.sample >= fromSample));
    });
}

bool SoundFontLoader::waitForInstruments(int timeoutMs) const {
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

const RenderedSound* SoundFontLoader::preparedSound(int note, int velocity) const {
    const int count = myPreparedCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const Prepared& p = myPrepared[std::size_t(i)];
        if (p.note == note && p.velocity == velocity)
            return p.ready.load(std::memory_order_acquire);
    }
    return nullptr;
}

void SoundFontLoader::preparePercussion(int note, int velocity) {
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

void SoundFontLoader::renderPercussion(Prepared& p) {
    // A synthesizer of its own, as the render thread's is set up, plays the note once; the
    // SoundFont's samples are shared between the two.
    fluid_settings_t* settings = fluid()->new_settings();
    fluid()->settings_setnum(settings, "synth.sample-rate", myOptions.sampleRate);
    fluid()->settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid()->settings_setint(settings, "synth.polyphony", 16);
    fluid_synth_t* synth = fluid()->new_synth(settings);
    auto sound = std::make_unique<RenderedSound>();
    if (synth && fluid()->synth_sfload(synth, QFile::encodeName(mySoundFont).constData(), 1) !=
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

std::vector<std::function<void()>> SoundFontLoader::finishLoading(State state) {
    std::vector<std::function<void()>> waiting;
    std::lock_guard stateLock(myStateMutex);
    myState.store(state, std::memory_order_release);
    waiting.swap(myWhenLoaded);
    return waiting;
}

void SoundFontLoader::announceLoaded(const std::vector<std::function<void()>>& waiting) {
    myLoaded.notify_all();
    // Outside every lock: a waiter may well play a note or ask for a program.
    for (const auto& f : waiting)
        f();
}

void SoundFontLoader::whenLoaded(std::function<void()> f) {
    {
        std::lock_guard stateLock(myStateMutex);
        if (state() == State::Loading) {
            myWhenLoaded.push_back(std::move(f));
            return;
        }
    }
    f();
}

bool SoundFontLoader::waitUntilReady(int timeoutMs) const {
    std::unique_lock lock(myStateMutex);
    myLoaded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return state() != State::Loading; });
    return state() == State::Ready;
}

SoundFontLoader::Problem SoundFontLoader::problem() const {
    return state() == State::Loading ? Problem::None : myProblem;
}

QString SoundFontLoader::problemDetail() const {
    return state() == State::Loading ? QString() : myProblemDetail;
}

QString SoundFontLoader::soundFontPath() const {
    return state() == State::Loading ? QString() : mySoundFont;
}
