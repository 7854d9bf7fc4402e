#include "Synthesizer.h"

#include "FluidLibrary.h"
#include "platform/Log.h"
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <malloc.h>

// alsa/error.h declares snd_lib_error_set_local outside its extern "C" block.
extern "C" {
#include <alsa/asoundlib.h>
}

namespace {

// Valid once the synthesizer's loader has found the library; every caller below runs after that.
const FluidLibrary* fluid() {
    return FluidLibrary::get();
}

// FluidSynth reports on its own channel; its lines go to the debug log, and the last error of
// the calling thread is kept so that our one warning can say why the device did not open.
thread_local QString lastFluidError;

void fluidLog(int level, const char* message, void*) {
    const QString text = QString::fromUtf8(message);
    if (level <= FLUID_ERR)
        lastFluidError = text;
    platform::debugLog(QStringLiteral("fluidsynth: ") + text);
}

void routeFluidLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid()->set_log_function(level, fluidLog, nullptr);
    });
}

// ALSA writes its own complaints straight to stderr; while this thread opens the device they
// go to the debug log, and the one warning below speaks for them.
void alsaLog(const char* file, int line, const char* function, int, const char* format,
             va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    platform::debugLog(QStringLiteral("ALSA %1:%2 (%3): %4")
                           .arg(QString::fromUtf8(file))
                           .arg(line)
                           .arg(QString::fromUtf8(function), QString::fromUtf8(text)));
}

int soundFontRank(const QString& fileName) {
    static const QStringList preferred = {QStringLiteral("fluidr3_gm.sf2"),
                                          QStringLiteral("timgm6mb.sf2"),
                                          QStringLiteral("default-gm.sf2")};
    const int i = preferred.indexOf(fileName.toLower());
    return i < 0 ? int(preferred.size()) : i;
}

bool validChannel(int channel) {
    return channel >= 0 && channel < 16;
}
bool validNote(int note) {
    return note >= 0 && note <= 127;
}

// The first callbacks after opening come when the server has set the stream up (the second one
// often more than a second after the first); only a steady run of them tells of underruns.
constexpr int SettleCallbacks = 100;

} // namespace

Synthesizer::Synthesizer() : Synthesizer(Options{}) {}

Synthesizer::SoundPath Synthesizer::soundPathFromEnvironment() {
    // ORVELLA_SOUND_PATH=immediate: every note goes to the synthesizer at once through the
    // old fixed 2 × 240-frame buffer, so that a benchmark can set the two paths side by side.
    // Unset or any other value: the scheduled path.
    return qEnvironmentVariable("ORVELLA_SOUND_PATH") == QLatin1String("immediate")
               ? SoundPath::Immediate
               : SoundPath::Scheduled;
}

Synthesizer::Synthesizer(Options options) : myOptions(std::move(options)) {
    myPrograms.fill(-1);
    if (myOptions.output == Output::AudioDevice && myOptions.path == SoundPath::Immediate)
        myAtOnce = std::make_unique<ImmediateSchedule>(
            myOptions.sampleRate,
            [this](int channel, int note, int velocity) { noteOn(channel, note, velocity); });
    myQueue.reserve(4096);
    myDue.reserve(4096);
    myLoader = std::thread([this] { load(); });
}

Synthesizer::~Synthesizer() {
    if (myLoader.joinable())
        myLoader.join();
    {
        std::lock_guard lock(myWatchMutex);
        myQuitting = true;
    }
    myWatchWake.notify_all();
    if (myWatcher.joinable())
        myWatcher.join();
    if (myDriver)
        fluid()->delete_audio_driver(myDriver);
    if (mySynth)
        fluid()->delete_synth(mySynth);
    if (mySettings)
        fluid()->delete_settings(mySettings);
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
    // MIDI set is mostly instruments nobody plays); they load when a program is chosen, so the
    // first chord finds its instrument ready.
    fluid()->settings_setint(mySettings, "synth.dynamic-sample-loading", 1);
    // Half the default voices, each with buffers of its own: a chord or an arpeggio and their
    // release tails (two voices a note in a stereo set) stay far below it.
    fluid()->settings_setint(mySettings, "synth.polyphony", 128);
    mySynth = fluid()->new_synth(mySettings);

    const bool loaded = mySynth && loadSoundFont();
    if (loaded && myOptions.output == Output::AudioDevice)
        openAudio();

    if (loaded && myOptions.output == Output::AudioDevice && !myDriver)
        myProblem = Problem::NoAudioOutput;
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard programLock(myProgramMutex);
        waiting = finishLoading(loaded ? State::Ready : State::NoSoundFont);
        if (loaded) {
            for (int channel = 0; channel < 16; ++channel)
                if (myPrograms[channel] >= 0)
                    fluid()->synth_program_change(mySynth, channel, myPrograms[channel]);
            // Besides the piano every channel starts with, General MIDI puts a drum kit on the
            // percussion channel; only the metronome plays it, so it loads with its first note.
            const bool chosen = myPrograms[PercussionChannel] >= 0;
            if (!chosen)
                fluid()->synth_unset_program(mySynth, PercussionChannel);
            myPercussionSelected.store(chosen);
        }
    }
    // Reading the SoundFont's directory and releasing the samples nobody plays leaves free
    // memory in the allocator's heaps; hand it back to the system.
    malloc_trim(0);
    announceLoaded(waiting);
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

Synthesizer::Problem Synthesizer::problem() const {
    return state() == State::Loading ? Problem::None : myProblem;
}

QString Synthesizer::problemDetail() const {
    return state() == State::Loading ? QString() : myProblemDetail;
}

bool Synthesizer::loadSoundFont() {
    const QStringList candidates =
        myOptions.soundFonts.isEmpty() ? findSoundFonts(soundFontFolders()) : myOptions.soundFonts;
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        if (fluid()->synth_sfload(mySynth, QFile::encodeName(path).constData(), 1) !=
            FLUID_FAILED) {
            mySoundFont = path;
            platform::debugLog(QStringLiteral("SoundFont loaded: ") + path);
            return true;
        }
    }
    const QString looked = myOptions.soundFonts.isEmpty() ? soundFontFolders().join(", ")
                                                          : myOptions.soundFonts.join(", ");
    myProblem = Problem::NoSoundFont;
    myProblemDetail = looked;
    platform::warningLog(QStringLiteral("no usable General MIDI SoundFont (looked in %1; install "
                                        "fluid-soundfont-gm); chords will play silently")
                             .arg(looked));
    return false;
}

void Synthesizer::openAudio() {
    // The desktop's sound server first (PipeWire answers as PulseAudio), then ALSA directly.
    const Buffer asked{myOptions.periodFrames, myOptions.periods, myOptions.serverBufferMs};
    struct Candidate {
        const char* driver;
        Buffer buffer;
    };
    const Candidate candidates[] = {
        {"pulseaudio", asked}, {"alsa", {asked.periodFrames, std::max(asked.periods, 3), 0.0}}};
    QStringList failures;
    const snd_local_error_handler_t previousAlsaLog = snd_lib_error_set_local(alsaLog);
    for (const Candidate& c : candidates) {
        lastFluidError.clear();
        if (openDriver(c.driver, c.buffer)) {
            myDriverName = QString::fromLatin1(c.driver);
            snd_lib_error_set_local(previousAlsaLog);
            if (!immediate())
                myWatcher = std::thread([this] { watchOutput(); });
            return;
        }
        failures << QStringLiteral("%1: %2").arg(QString::fromLatin1(c.driver),
                                                 lastFluidError.isEmpty() ? QStringLiteral("failed")
                                                                          : lastFluidError);
    }
    snd_lib_error_set_local(previousAlsaLog);
    myProblemDetail = failures.join(QStringLiteral("; "));
    platform::warningLog(
        QStringLiteral("no audio output (%1); chords will play silently").arg(failures.join("; ")));
}

double Synthesizer::latencyMs(const Buffer& buffer, bool server) const {
    const double periodMs = 1000.0 * buffer.periodFrames / myOptions.sampleRate;
    return server ? std::max(buffer.serverMs, periodMs) : periodMs * buffer.periods;
}

bool Synthesizer::openDriver(const char* driver, const Buffer& buffer) {
    const bool server = std::strcmp(driver, "pulseaudio") == 0;
    fluid()->settings_setstr(mySettings, "audio.driver", driver);
    fluid()->settings_setint(mySettings, "audio.period-size", buffer.periodFrames);
    fluid()->settings_setint(mySettings, "audio.periods", buffer.periods);
    // Set before the output starts calling back, which reads them.
    myBuffer = buffer;
    myBufferUs = 1000.0 * latencyMs(buffer, server);
    if (immediate()) {
        myDriver = fluid()->new_audio_driver(mySettings, mySynth);
    } else {
        // The server may move the latency to what it can hold (not on the immediate path, which
        // keeps the old settings).
        fluid()->settings_setint(mySettings, "audio.pulseaudio.adjust-latency", 1);
        myOriginCount = 0;
        myCallbacks = 0;
        myClockKnown.store(false);
        // FluidSynth asks the server to hold one period; the server's client library reads a
        // larger target from its environment while the stream connects, which happens within
        // this call. A target the user set is theirs to keep.
        const QByteArray target = "PULSE_LATENCY_MSEC";
        const bool ours = server && buffer.serverMs > 0 && !qEnvironmentVariableIsSet(target);
        if (ours)
            qputenv(target, QByteArray::number(std::lround(buffer.serverMs)));
        myDriver = fluid()->new_audio_driver2(mySettings, audioCallback, this);
        if (ours)
            qunsetenv(target);
    }
    if (!myDriver)
        return false;
    myLatencyMs.store(myBufferUs / 1000.0);
    myHasOutput.store(true);
    platform::debugLog(
        QStringLiteral("audio output %1 (%2 path): periods of %3 frames, %4, latency %5 ms")
            .arg(QString::fromLatin1(driver),
                 immediate() ? QStringLiteral("immediate") : QStringLiteral("scheduled"))
            .arg(buffer.periodFrames)
            .arg(server
                     ? (qEnvironmentVariableIsSet("PULSE_LATENCY_MSEC")
                            ? QStringLiteral("the server's buffer as PULSE_LATENCY_MSEC=%1 asks")
                                  .arg(qEnvironmentVariable("PULSE_LATENCY_MSEC"))
                            : QStringLiteral("the server asked to hold %1 ms")
                                  .arg(std::max(buffer.serverMs, myBufferUs / 1000.0), 0, 'f', 1))
                     : QStringLiteral("%1 periods").arg(buffer.periods))
            .arg(myLatencyMs.load(), 0, 'f', 1));
    return true;
}

std::optional<Synthesizer::Buffer> Synthesizer::grown(const Buffer& buffer, bool server,
                                                      int sampleRate) {
    Buffer next = buffer;
    if (server) {
        // The period stays short for the keys; the server holds more.
        const double periodMs = 1000.0 * buffer.periodFrames / sampleRate;
        next.serverMs = std::min(MaxBufferMs, std::max(buffer.serverMs, periodMs) * 1.5);
        if (next.serverMs <= std::max(buffer.serverMs, periodMs))
            return std::nullopt;
        return next;
    }
    // Longer periods first (fewer wake-ups of the rendering thread), then more of them.
    if (buffer.periodFrames < 1024)
        next.periodFrames *= 2;
    else
        next.periods += 2;
    if (1000.0 * next.periodFrames * next.periods / sampleRate > MaxBufferMs)
        return std::nullopt;
    return next;
}

bool Synthesizer::reopenNow(int underruns, int handled, bool quiet) {
    // One stall of the whole machine is no reason to reopen; a second one is.
    return underruns >= handled + 2 && quiet;
}

bool Synthesizer::quietAt(std::int64_t steadyUs) const {
    return steadyUs - myLastNoteUs.load() >= 1000 * std::int64_t(QuietMs) &&
           activeVoiceCount() == 0 && scheduledCount() == 0;
}

void Synthesizer::watchOutput() {
    std::unique_lock lock(myWatchMutex);
    int handled = 0;
    bool atLargest = false;
    while (!myQuitting) {
        myWatchWake.wait_for(lock, std::chrono::milliseconds(250));
        const int underruns = myUnderruns.load();
        if (myQuitting || atLargest || !reopenNow(underruns, handled, quietAt(steadyNow())))
            continue;
        handled = underruns;
        const bool server = myDriverName == QLatin1String("pulseaudio");
        const std::optional<Buffer> next = grown(myBuffer, server, myOptions.sampleRate);
        if (!next) {
            atLargest = true;
            platform::debugLog(
                QStringLiteral("audio output ran dry (%1 times) at its largest buffer")
                    .arg(underruns));
            continue;
        }
        lock.unlock();
        fluid()->delete_audio_driver(myDriver);
        myDriver = nullptr;
        const bool reopened = openDriver(myDriverName.toLatin1().constData(), *next);
        platform::debugLog(QStringLiteral("audio output ran dry (%1 times); %2")
                               .arg(underruns)
                               .arg(reopened ? QStringLiteral("reopened with a larger buffer")
                                             : QStringLiteral("could not reopen it")));
        if (!reopened) {
            myHasOutput.store(false);
            platform::warningLog(QStringLiteral("the audio output could not be reopened; chords "
                                                "will play silently"));
        }
        lock.lock();
        if (!reopened)
            return;
    }
}

bool Synthesizer::waitUntilReady(int timeoutMs) const {
    std::unique_lock lock(myStateMutex);
    myLoaded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return state() != State::Loading; });
    return state() == State::Ready;
}

QString Synthesizer::soundFontPath() const {
    return state() == State::Loading ? QString() : mySoundFont;
}

QString Synthesizer::audioDriver() const {
    return state() == State::Loading ? QString() : myDriverName;
}

double Synthesizer::outputLatencyMs() const {
    return state() == State::Loading || !myHasOutput.load() ? 0.0 : myLatencyMs.load();
}

_fluid_synth_t* Synthesizer::readySynth() const {
    // Without a device nothing would render, so notes would only pile up as voices.
    if (state() != State::Ready)
        return nullptr;
    return myOptions.output == Output::Offline || myHasOutput.load() ? mySynth : nullptr;
}

bool Synthesizer::immediate() const {
    return myAtOnce != nullptr;
}

void Synthesizer::noteOn(int channel, int note, int velocity) {
    if (velocity == 0) {
        noteOff(channel, note);
        return;
    }
    fluid_synth_t* synth = readySynth();
    if (!synth || !validChannel(channel) || !validNote(note))
        return;
    myLastNoteUs.store(steadyNow());
    selectPercussion(synth, channel);
    fluid()->synth_noteon(synth, channel, note, std::clamp(velocity, 1, 127));
}

void Synthesizer::selectPercussion(fluid_synth_t* synth, int channel) {
    if (channel == PercussionChannel && !myPercussionSelected.load()) {
        std::lock_guard lock(myProgramMutex);
        if (!myPercussionSelected.exchange(true))
            fluid()->synth_program_change(synth, channel, std::max(myPrograms[channel], 0));
    }
}

void Synthesizer::noteOff(int channel, int note) {
    fluid_synth_t* synth = readySynth();
    if (!synth || !validChannel(channel) || !validNote(note))
        return;
    fluid()->synth_noteoff(synth, channel, note);
}

void Synthesizer::setProgram(int channel, int program) {
    if (!validChannel(channel))
        return;
    std::lock_guard lock(myProgramMutex);
    myPrograms[channel] = std::clamp(program, 0, 127);
    if (fluid_synth_t* synth = readySynth()) {
        fluid()->synth_program_change(synth, channel, myPrograms[channel]);
        if (channel == PercussionChannel)
            myPercussionSelected.store(true);
    }
}

int Synthesizer::activeVoiceCount() const {
    return state() == State::Loading || !mySynth ? 0
                                                 : fluid()->synth_get_active_voice_count(mySynth);
}

bool Synthesizer::render(float* left, float* right, int frames) {
    if (frames <= 0)
        return false;
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    if (myOptions.output != Output::Offline || state() == State::Loading || !mySynth)
        return false;
    renderScheduled(left, right, frames);
    return true;
}

int Synthesizer::audioCallback(void* data, int frames, int, float*[], int nout, float* out[]) {
    auto* self = static_cast<Synthesizer*>(data);
    if (nout < 2 || frames <= 0)
        return FLUID_FAILED;
    self->timeCallback(steadyNow(), frames);
    self->renderScheduled(out[0], out[1], frames);
    return FLUID_OK;
}

void Synthesizer::timeCallback(std::int64_t now, int frames) {
    const std::int64_t rendered = myFrames.load(std::memory_order_relaxed);
    const double bufferUs = myBufferUs;
    const double periodUs =
        1e6 * double(std::max(myBuffer.periodFrames, frames)) / myOptions.sampleRate;
    // The output asks for the next period as soon as there is room for it; coming later than
    // the whole buffer lasts, it found the buffer empty and the sound stopped for a moment.
    // The clock starts anew after such a gap (the server's start is one too).
    if (myCallbacks > 0 && double(now - myLastCallbackUs) > bufferUs + periodUs / 2) {
        if (myCallbacks > SettleCallbacks)
            myUnderruns.fetch_add(1);
        myOriginCount = 0;
    }
    ++myCallbacks;
    myLastCallbackUs = now;
    // The callback least delayed in the recent window puts sample 0 earliest; later ones were
    // only held up on their way here.
    myOrigins[myOriginCount % ClockWindow] =
        now - std::llround(1e6 * double(rendered) / myOptions.sampleRate);
    ++myOriginCount;
    const int known = std::min(myOriginCount, ClockWindow);
    myOriginUs.store(*std::min_element(myOrigins.begin(), myOrigins.begin() + known));
    myClockKnown.store(true);
}

void Synthesizer::renderScheduled(float* left, float* right, int frames) {
    const std::int64_t start = myFrames.load(std::memory_order_relaxed);
    // The notes of this period leave the queue in one go, under one short lock; the list they
    // go to keeps its memory from period to period.
    myDue.clear();
    {
        std::lock_guard lock(myQueueMutex);
        const auto end = std::find_if(myQueue.begin(), myQueue.end(), [&](const Scheduled& e) {
            return e.sample >= start + frames;
        });
        myDue.insert(myDue.end(), myQueue.begin(), end);
        myQueue.erase(myQueue.begin(), end);
    }
    int done = 0;
    for (const Scheduled& next : myDue) {
        // A note already due plays at the start of this period.
        const int at = int(std::clamp<std::int64_t>(next.sample - start, done, frames));
        if (at > done) {
            renderPart(left + done, right + done, at - done);
            done = at;
        }
        play(next.channel, next.note, next.velocity);
    }
    if (done < frames)
        renderPart(left + done, right + done, frames - done);
    myFrames.store(start + frames, std::memory_order_release);
}

void Synthesizer::renderPart(float* left, float* right, int frames) {
    // Reverb and chorus are mixed into the same two channels.
    float* fx[4] = {left, right, left, right};
    float* out[2] = {left, right};
    fluid()->synth_process(mySynth, frames, 4, fx, 2, out);
}

void Synthesizer::play(int channel, int note, int velocity) {
    if (velocity > 0)
        fluid()->synth_noteon(mySynth, channel, note, velocity);
    else
        fluid()->synth_noteoff(mySynth, channel, note);
}

std::int64_t Synthesizer::lookAheadSamples() const {
    return immediate() ? 0 : samplesOfMs(LookAheadMs);
}

std::int64_t Synthesizer::now() const {
    if (myOptions.output == Output::Offline)
        return renderTime(myFrames.load(std::memory_order_acquire));
    return steadyNow();
}

std::int64_t Synthesizer::nextSample() const {
    if (immediate())
        return myAtOnce->nextSample();
    const double rate = myOptions.sampleRate;
    const std::int64_t rendered = myFrames.load(std::memory_order_acquire);
    if (myOptions.output == Output::Offline || !myClockKnown.load())
        return rendered;
    const double since = double(steadyNow() - myOriginUs.load());
    return std::max(rendered, std::int64_t(std::floor(since * rate / 1e6)));
}

std::int64_t Synthesizer::renderTime(std::int64_t sample) const {
    const double rate = myOptions.sampleRate;
    if (immediate())
        return myAtOnce->renderTime(sample);
    if (myOptions.output == Output::Offline)
        return std::llround(double(sample) * 1e6 / rate);
    if (!myClockKnown.load())
        return steadyNow() +
               std::llround(double(sample - myFrames.load(std::memory_order_acquire)) * 1e6 / rate);
    return myOriginUs.load() + std::llround(double(sample) * 1e6 / rate);
}

std::int64_t Synthesizer::heardTime(std::int64_t sample) const {
    return renderTime(sample) + std::llround(1000.0 * outputLatencyMs());
}

void Synthesizer::scheduleNote(Owner owner, std::int64_t sample, int channel, int note,
                               int velocity) {
    if (immediate()) {
        myAtOnce->scheduleNote(owner, sample, channel, note, velocity);
        return;
    }
    fluid_synth_t* synth = readySynth();
    if (!synth || !validChannel(channel) || !validNote(note))
        return;
    myLastNoteUs.store(steadyNow());
    if (velocity != 0)
        selectPercussion(synth, channel);
    // As with noteOn: 0 ends the note, anything else starts it at 1..127.
    const Scheduled entry{sample, owner, channel, note,
                          velocity == 0 ? 0 : std::clamp(velocity, 1, 127)};
    std::lock_guard lock(myQueueMutex);
    // After every note of the same sample: those sound in the order they were placed.
    const auto at =
        std::upper_bound(myQueue.begin(), myQueue.end(), sample,
                         [](std::int64_t s, const Scheduled& e) { return s < e.sample; });
    myQueue.insert(at, entry);
}

void Synthesizer::cancel(Owner owner, std::int64_t fromSample) {
    std::lock_guard lock(myQueueMutex);
    std::erase_if(myQueue,
                  [&](const Scheduled& e) { return e.owner == owner && e.sample >= fromSample; });
}

int Synthesizer::scheduledCount() const {
    std::lock_guard lock(myQueueMutex);
    return int(myQueue.size());
}

QStringList Synthesizer::soundFontFolders() {
    QStringList folders;
    for (const QString& base :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << base + QStringLiteral("/sounds/sf2") << base + QStringLiteral("/soundfonts");
    folders << QStringLiteral("/usr/share/sounds/sf2") << QStringLiteral("/usr/share/soundfonts")
            << QStringLiteral("/usr/local/share/sounds/sf2")
            << QStringLiteral("/usr/local/share/soundfonts");
    folders.removeDuplicates();
    return folders;
}

QStringList Synthesizer::findSoundFonts(const QStringList& folders) {
    struct Found {
        int rank;
        int folder;
        QString path;
        QString real;
    };
    std::vector<Found> found;
    for (int f = 0; f < folders.size(); ++f) {
        const QFileInfoList files =
            QDir(folders[f])
                .entryInfoList({QStringLiteral("*.sf2")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            const QString real = file.canonicalFilePath();
            if (!real.isEmpty())
                found.push_back({soundFontRank(file.fileName()), f, file.absoluteFilePath(), real});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.folder < b.folder;
    });
    QStringList paths;
    QSet<QString> seen; // default-GM.sf2 is usually a link to one of the others
    for (const Found& f : found) {
        if (!seen.contains(f.real))
            paths << f.path;
        seen.insert(f.real);
    }
    return paths;
}
