#pragma once
// The General MIDI synthesizer behind every note the program plays: FluidSynth with a GM
// SoundFont. The SoundFont is loaded on a worker thread so that start-up never waits for it;
// until it is ready, notes are dropped. Without a SoundFont or an audio device the program
// plays silently after one warning in the log. Every method is safe to call from any thread.
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

class Synthesizer {
public:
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
        // 240 frames at 48 kHz is a 5 ms period; two periods keep the output latency near 10 ms.
        int periodFrames = 240;
        int periods = 2;
    };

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
    // Configured output latency, period × periods; 0 without an audio device.
    double outputLatencyMs() const;
    int sampleRate() const { return myOptions.sampleRate; }
    const Options& options() const { return myOptions; }

    // Notes outside 0..127 are dropped, velocities clamped to 1..127; velocity 0 ends the note.
    // Dropped too while loading, and without a SoundFont or a device to hear them.
    void noteOn(int channel, int note, int velocity);
    void noteOff(int channel, int note);
    // General MIDI program 0..127 of a channel; kept and applied once the SoundFont is loaded.
    void setProgram(int channel, int program);
    int activeVoiceCount() const;

    // Offline output only: renders the next frames into two channel buffers. False (buffers
    // zeroed) while loading or with an audio device.
    bool render(float* left, float* right, int frames);

    // The folders searched for SoundFonts, in order.
    static QStringList soundFontFolders();
    // The SoundFonts to try from the given folders: the GM sets Debian ships first (FluidR3,
    // then TimGM6mb, then the system default), then any other .sf2 by name.
    static QStringList findSoundFonts(const QStringList& folders);

private:
    void load();
    bool loadSoundFont();
    void openAudio();
    _fluid_synth_t* readySynth() const;
    double configuredLatencyMs() const;

    const Options myOptions;
    _fluid_hashtable_t* mySettings = nullptr;
    _fluid_synth_t* mySynth = nullptr;
    _fluid_audio_driver_t* myDriver = nullptr;
    QString mySoundFont;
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
