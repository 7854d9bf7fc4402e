#pragma once
// The General MIDI synthesizer behind every note the program plays: FluidSynth with a GM
// SoundFont. The SoundFont is loaded on a worker thread so that start-up never waits for it;
// until it is ready, notes are dropped. Without a SoundFont or an audio device the program
// plays silently after one warning in the log. Every method is safe to call from any thread.
//
// The synthesizer renders through a callback of its own that counts the samples it renders:
// that count is the sample clock on which notes with a known time are placed ahead (see
// SoundSchedule), and the moments of the callbacks tie it to the steady clock. The same code
// serves the audio device and render().
#include "SoundSchedule.h"
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

class Synthesizer : public SoundSchedule {
public:
    enum class SoundPath {
        Scheduled, // notes with a known time on the sample clock, a buffer that grows on underruns
        Immediate, // every note sent at once, through a fixed 2 × 240-frame buffer
    };
    // ORVELLA_SOUND_PATH=immediate gives the immediate path (to compare the two in one run);
    // unset or any other value gives the scheduled path.
    static SoundPath soundPathFromEnvironment();

    enum class Output {
        AudioDevice, // plays through the desktop's sound server or ALSA
        Offline,     // no device; the caller pulls samples with render()
    };
    enum class State { Loading, Ready, NoSoundFont };
    // Why notes cannot be heard, once loading has finished.
    enum class Problem { None, NoLibrary, NoSoundFont, NoAudioOutput };

    struct Options {
        Output output = Output::AudioDevice;
        // SoundFonts to try in order; empty means the system's General MIDI SoundFonts.
        QStringList soundFonts;
        int sampleRate = 48000;
        SoundPath path = soundPathFromEnvironment();
        // The buffer asked for first. Immediate: 240 frames at 48 kHz is a 5 ms period, and two
        // periods keep the output latency near 10 ms. Scheduled: the synthesizer renders in
        // short periods, so that a key waits little for the next one, and a sound server is
        // asked to hold serverBufferMs (through ALSA directly, the periods hold it). Left to
        // itself the server holds one period, as FluidSynth asks: at 1024 frames (21 ms) the
        // sound beside 8 busy processes dropped out 1 to 27 times in 15 to 30 s; with periods of
        // 512 frames and the server holding 20 ms, 3 to 9 times in 20 s; holding 30, 40 or 60 ms,
        // never.
        // The buffer grows by itself, at a quiet moment, when the output keeps running dry.
        int periodFrames = path == SoundPath::Immediate ? 240 : 512;
        int periods = path == SoundPath::Immediate ? 2 : 4;
        double serverBufferMs = path == SoundPath::Immediate ? 0.0 : 40.0;
    };

    // Notes placed ahead of their sample by this much, enough for a late wake-up of the thread
    // placing them and for the output's period.
    static constexpr double LookAheadMs = 40.0;

    static constexpr int PercussionChannel = 9; // MIDI channel 10

    Synthesizer();
    explicit Synthesizer(Options options);
    ~Synthesizer();
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // The program's one synthesizer with audio output, made on first use.
    static std::shared_ptr<Synthesizer> instance();

    State state() const { return myState.load(std::memory_order_acquire); }
    // Waits at most timeoutMs for the loading to finish; true when a SoundFont is loaded.
    bool waitUntilReady(int timeoutMs) const;
    QString soundFontPath() const;
    Problem problem() const;
    // What the system said about the problem (the library, folders or drivers tried).
    QString problemDetail() const;
    // Runs f once loading has finished: at once when it has, else on the loading thread.
    void whenLoaded(std::function<void()> f);
    // The driver that opened ("pulseaudio", "alsa"), or empty without an audio device.
    QString audioDriver() const;
    // Output latency as asked for: the sound server's buffer, or period × periods through ALSA;
    // 0 without an audio device.
    double outputLatencyMs() const;
    // Times the output ran dry (a callback came later than the buffer lasts) since it opened.
    int underruns() const { return myUnderruns.load(); }
    int sampleRate() const override { return myOptions.sampleRate; }
    const Options& options() const { return myOptions; }

    // Notes outside 0..127 are dropped, velocities clamped to 1..127; velocity 0 ends the note.
    // Dropped too while loading, and without a SoundFont or a device to hear them.
    void noteOn(int channel, int note, int velocity);
    void noteOff(int channel, int note);
    // General MIDI program 0..127 of a channel; kept and applied once the SoundFont is loaded.
    void setProgram(int channel, int program);
    int activeVoiceCount() const;

    // Offline output only: renders the next frames into two channel buffers, with the notes
    // scheduled for them. False (buffers zeroed) while loading or with an audio device.
    bool render(float* left, float* right, int frames);

    // The sample clock. Offline, a sample's time is its position (sample ÷ rate from 0); on the
    // immediate path every note is sent at once and the clock is the steady clock itself.
    std::int64_t lookAheadSamples() const override;
    std::int64_t now() const override;
    std::int64_t nextSample() const override;
    std::int64_t renderTime(std::int64_t sample) const override;
    std::int64_t heardTime(std::int64_t sample) const override;
    // Dropped like noteOn while loading and without a device; on the immediate path played at
    // once, and cancel() has nothing to take back.
    void scheduleNote(Owner owner, std::int64_t sample, int channel, int note,
                      int velocity) override;
    void cancel(Owner owner, std::int64_t fromSample = Everything) override;
    // Notes placed and not yet rendered.
    int scheduledCount() const;

    // A buffer the output is opened with, and the next larger one after underruns (none once it
    // holds MaxBufferMs).
    struct Buffer {
        int periodFrames = 0;
        int periods = 0;
        double serverMs = 0.0; // a sound server's buffer; 0: one period
        bool operator==(const Buffer&) const = default;
    };
    static constexpr double MaxBufferMs = 120.0;
    static std::optional<Buffer> grown(const Buffer& buffer, bool server, int sampleRate);
    // Whether the output is reopened with a larger buffer: after a second underrun since the
    // last reopen, and only at a quiet moment (nothing sounds, nothing is placed and no note
    // came for QuietMs: a metronome or a progression between its notes is not quiet), since
    // reopening is a silence of its own and would cut into what plays.
    static constexpr int QuietMs = 2000;
    static bool reopenNow(int underruns, int handled, bool quiet);
    // Whether it is a quiet moment at that time of the steady clock (microseconds).
    bool quietAt(std::int64_t steadyUs) const;

    // The folders searched for SoundFonts, in order.
    static QStringList soundFontFolders();
    // The SoundFonts to try from the given folders: the GM sets Debian ships first (FluidR3,
    // then TimGM6mb, then the system default), then any other .sf2 by name.
    static QStringList findSoundFonts(const QStringList& folders);

private:
    struct Scheduled {
        std::int64_t sample;
        Owner owner;
        int channel, note, velocity;
    };

    static int audioCallback(void* data, int frames, int nfx, float* fx[], int nout, float* out[]);
    void renderScheduled(float* left, float* right, int frames);
    void renderPart(float* left, float* right, int frames);
    void play(int channel, int note, int velocity);
    void timeCallback(std::int64_t now, int frames);
    bool immediate() const;
    void watchOutput();
    bool openDriver(const char* driver, const Buffer& buffer);
    double latencyMs(const Buffer& buffer, bool server) const;
    void load();
    bool loadSoundFont();
    void openAudio();
    _fluid_synth_t* readySynth() const;
    void selectPercussion(_fluid_synth_t* synth, int channel);

    const Options myOptions;
    _fluid_hashtable_t* mySettings = nullptr;
    _fluid_synth_t* mySynth = nullptr;
    _fluid_audio_driver_t* myDriver = nullptr;
    std::unique_ptr<ImmediateSchedule> myAtOnce; // the immediate path's clock
    std::atomic<bool> myHasOutput{false};
    std::atomic<double> myLatencyMs{0.0};
    Buffer myBuffer;         // as the output was last opened
    double myBufferUs = 0.0; // the same in microseconds of sound
    QString mySoundFont;

    // The sample clock: frames rendered so far (written by the rendering thread only) and the
    // steady time of sample 0 as the least delayed of the recent callbacks puts it.
    std::atomic<std::int64_t> myFrames{0};
    std::atomic<std::int64_t> myOriginUs{0};
    std::atomic<bool> myClockKnown{false};
    static constexpr int ClockWindow = 256;
    std::array<std::int64_t, ClockWindow> myOrigins{};
    int myOriginCount = 0;
    std::int64_t myLastCallbackUs = 0;
    int myCallbacks = 0; // since the output opened
    std::atomic<int> myUnderruns{0};
    std::atomic<std::int64_t> myLastNoteUs{0}; // when a note was last played or placed

    // Placed notes in sample order; the rendering thread takes them under the short lock.
    mutable std::mutex myQueueMutex;
    std::vector<Scheduled> myQueue;
    std::vector<Scheduled> myDue; // the rendering thread's own

    // Reopens the output with a larger buffer after an underrun; ends with the synthesizer.
    std::thread myWatcher;
    std::mutex myWatchMutex;
    std::condition_variable myWatchWake;
    bool myQuitting = false;
    QString myDriverName;

    std::atomic<State> myState{State::Loading};
    mutable std::mutex myStateMutex;
    mutable std::condition_variable myLoaded;

    // Programs asked for before the SoundFont was ready; -1 leaves the SoundFont's default.
    std::mutex myProgramMutex;
    std::array<int, 16> myPrograms;
    // The drum kit is held in memory only from the first percussion note on.
    std::atomic<bool> myPercussionSelected{false};

    std::thread myLoader;

    // Written on the loading thread before the state leaves Loading.
    Problem myProblem = Problem::None;
    QString myProblemDetail;
    std::vector<std::function<void()>> myWhenLoaded; // guarded by myStateMutex
    // Leaves Loading and hands back the waiters, which announceLoaded then runs.
    std::vector<std::function<void()>> finishLoading(State state);
    void announceLoaded(const std::vector<std::function<void()>>& waiting);
};
