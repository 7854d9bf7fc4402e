#pragma once
// The General MIDI synthesizer behind every note the program plays: FluidSynth with a GM
// SoundFont, rendered by the output's render thread. Every method is safe to call from any
// thread, and none of them waits for the render thread or holds it up.
//
// The pieces: SoundFontFinder says which SoundFont to load; SoundFontLoader, on a thread of its
// own, loads it, then stays to read an instrument's samples into memory before a program change
// reaches the render thread, and to render the metronome's click once; SoundEventQueue carries
// every request to the render thread in order; SoundRenderer carries them out between FluidSynth's
// blocks; SampleClock ties the rendered samples to the steady clock; AudioOutput is the way out.
//
// Until the SoundFont is loaded, and without a SoundFont or an audio output, notes are dropped.
#include "AudioOutput.h"
#include "SampleClock.h"
#include "SoundEventQueue.h"
#include "SoundFontLoader.h"
#include "SoundRenderer.h"
#include "SoundSchedule.h"
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class Synthesizer : public SoundSchedule, private AudioSource, private SoundFontLoader::Client {
public:
    enum class Output {
        AudioDevice, // plays through the desktop's sound server or ALSA
        Offline,     // no device; the caller pulls samples with render()
    };
    using State = SoundFontLoader::State;
    // Why notes cannot be heard, once loading has finished.
    enum class Problem { None, NoLibrary, NoSoundFont, NoAudioOutput, OutputLost };

    struct Options {
        Output output = Output::AudioDevice;
        // SoundFonts to try in order; empty means the system's General MIDI SoundFonts.
        QStringList soundFonts;
        int sampleRate = 48000;
        // The output's buffer at first: small, so that a key is heard at once. It grows by
        // itself, at a quiet moment, when the output keeps running dry.
        double bufferMs = 10.0;
        // The outputs to try in order ("pulseaudio", "alsa"); empty: both.
        QStringList drivers;
    };

    // Notes with a known time are placed this far ahead of their sample, enough for a late
    // wake-up of the thread placing them; they wait in our own queue, not in the output's.
    static constexpr double LookAheadMs = 40.0;
    static constexpr int PercussionChannel = SoundFontLoader::PercussionChannel;
    // A lost output that has not come back for this long is told to the user.
    static constexpr int LostMs = 5000;

    Synthesizer();
    explicit Synthesizer(Options options);
    ~Synthesizer() override;
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // The program's one synthesizer with audio output, made on first use.
    static std::shared_ptr<Synthesizer> instance();

    State state() const { return myLoader.state(); }
    // Waits at most timeoutMs for the loading to finish; true when a SoundFont is loaded.
    bool waitUntilReady(int timeoutMs) const;
    QString soundFontPath() const;
    Problem problem() const;
    // What the system said about the problem (the library, folders or outputs tried).
    QString problemDetail() const;
    // Runs f once loading has finished: at once when it has, else on the loading thread.
    void whenLoaded(std::function<void()> f);
    // Runs f (on the output's thread) when the output has been lost for LostMs; once a loss.
    void whenLost(std::function<void()> f);
    // The output that opened ("pulseaudio", "alsa"), or empty without an audio device.
    QString audioDriver() const;
    // The latency the output granted (what a sample rendered now waits until it is heard); 0
    // without an audio device.
    double outputLatencyMs() const;
    // Times the output ran dry since it opened.
    int underruns() const;
    int sampleRate() const override { return myOptions.sampleRate; }
    const Options& options() const { return myOptions; }

    // Notes outside 0..127 are dropped, velocities clamped to 1..127; velocity 0 ends the note.
    // At the output's next block; the owner's notes end with cancel(owner).
    void noteOn(int channel, int note, int velocity, Owner owner = nullptr);
    void noteOff(int channel, int note, Owner owner = nullptr);
    // General MIDI program 0..127 of a channel. Its samples are read into memory first, on the
    // loading thread; then the render thread changes to it between two blocks.
    void setProgram(int channel, int program);
    // Waits at most timeoutMs until every program asked for has reached the render thread with
    // the notes that waited for it; true when they have. For offline rendering, which runs
    // faster than the loading thread reads an instrument.
    bool waitForInstruments(int timeoutMs) const;
    // Voices sounding as of the last period rendered.
    int activeVoiceCount() const;
    // Notes asked for that were dropped (a full queue, or a note at once that came too late).
    int droppedNotes() const;

    // A percussion note rendered once, on the loading thread, and from then on mixed into the
    // output at its exact sample wherever it is placed (the metronome's click).
    void preparePercussion(int note, int velocity);
    // Whether that note is ready to be mixed in.
    bool percussionPrepared(int note, int velocity) const;

    // Offline output only: renders the next frames into two channel buffers, with the notes
    // due in them. False (buffers zeroed) while loading or with an audio device.
    bool render(float* left, float* right, int frames);

    // The sample clock. Offline, a sample's time is its position (sample ÷ rate from 0).
    std::int64_t lookAheadSamples() const override;
    std::int64_t now() const override;
    std::int64_t nextSample() const override;
    std::int64_t renderTime(std::int64_t sample) const override;
    std::int64_t heardTime(std::int64_t sample) const override;
    void scheduleNote(Owner owner, std::int64_t sample, int channel, int note,
                      int velocity) override;
    // Carried out by the render thread in its turn: also ends what the owner has sounding
    // (from the sample on, or at once for Everything).
    void cancel(Owner owner, std::int64_t fromSample = Everything) override;
    void prepareSound(int channel, int note, int velocity) override;
    // Notes waiting for their sample (in the queue or on the render thread).
    int scheduledCount() const;

private:
    // AudioSource, on the render thread.
    void renderAudio(float* left, float* right, int frames, std::int64_t steadyUs) override;
    bool audible() const override;
    void outputRestarted() override;
    void discard() override;

    // SoundFontLoader::Client, on the loading thread.
    void soundFontLoaded(const FluidLibrary* fluid, _fluid_synth_t* synth) override;
    void post(const SoundEvent& e) override;

    bool accepting() const;

    const Options myOptions;
    std::unique_ptr<SoundEventQueue> myQueue;
    std::atomic<int> myGate{SoundRenderer::Free};
    std::unique_ptr<SoundRenderer> myRenderer;
    SampleClock myClock;
    // Outlives the output: the synthesizer the render thread plays is the loader's.
    SoundFontLoader myLoader;
    std::unique_ptr<AudioOutput> myOutput;
    std::atomic<AudioOutput*> myOut{nullptr}; // for the render thread, which may start first
    std::atomic<bool> myHasOutput{false};
    std::atomic<int> myDropped{0};
    // Written on the loading thread before it leaves Loading.
    Problem myOutputProblem = Problem::None;
    QString myOutputProblemDetail;
    std::atomic<std::int64_t> myLostSinceUs{0}; // 0: not lost
    bool myLostTold = false;                    // the output's thread's own
    std::function<void()> myWhenLost;
    std::mutex myLostMutex;
};
