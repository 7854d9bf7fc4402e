#pragma once
// The synthesizer's loading thread. It finds the FluidSynth library and a General MIDI
// SoundFont and loads it into the synthesizer the render thread plays, off the start-up path.
// Then it stays, asleep between requests, to read an instrument's samples into memory (it pins
// the preset) before a program change goes to the render thread, to render a percussion note
// once so that it can be mixed in at its exact sample, and to write the lines FluidSynth logged
// on the render thread, where nothing may be formatted or logged.
//
// It calls into the render thread's synthesizer only through the gate it shares with
// SoundRenderer, so the render thread never waits for it. Events for the render thread go out
// through the client, in order.
#include "SoundEventQueue.h"
#include "SoundSchedule.h"
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct FluidLibrary;

class SoundFontLoader {
public:
    enum class State { Loading, Ready, NoSoundFont };
    // Why nothing was loaded.
    enum class Problem { None, NoLibrary, NoSoundFont };
    static constexpr int PercussionChannel = 9; // MIDI channel 10

    // What the loading thread hands on; both are called on it.
    class Client {
    public:
        // The SoundFont is loaded into synth with the programs asked for so far, and nothing
        // renders it yet. Called before the loading is announced as finished.
        virtual void soundFontLoaded(const FluidLibrary* fluid, _fluid_synth_t* synth) = 0;
        // An event for the render thread.
        virtual void post(const SoundEvent& e) = 0;

    protected:
        ~Client() = default;
    };

    struct Options {
        // SoundFonts to try in order; empty means the system's General MIDI SoundFonts.
        QStringList soundFonts;
        int sampleRate = 48000;
    };

    SoundFontLoader(Options options, std::atomic<int>& gate, Client& client);
    // Only once the render thread has ended: the synthesizer it renders goes with the loader.
    ~SoundFontLoader();
    SoundFontLoader(const SoundFontLoader&) = delete;
    SoundFontLoader& operator=(const SoundFontLoader&) = delete;

    // Starts the loading thread, once the client is ready for it.
    void start();
    // Ends the loading thread; the render thread may go on rendering.
    void stop();

    State state() const { return myState.load(std::memory_order_acquire); }
    // Waits at most timeoutMs for the loading to finish; true when a SoundFont is loaded.
    bool waitUntilReady(int timeoutMs) const;
    // While loading: empty, None, empty.
    QString soundFontPath() const;
    Problem problem() const;
    QString problemDetail() const;
    // Runs f once loading has finished: at once when it has, else on the loading thread.
    void whenLoaded(std::function<void()> f);

    // Any thread; channel 0..15. The program's samples are read, then it goes to the render
    // thread.
    void setProgram(int channel, int program);
    // Keeps a note back while its channel waits for a new instrument; false when it need not.
    // A kept note goes to the render thread right after its channel's program.
    bool holdForProgram(const SoundEvent& e);
    // Takes back the owner's notes kept for their instrument, from the sample on (or all of
    // them for SoundSchedule::Everything).
    void takeBack(SoundSchedule::Owner owner, std::int64_t fromSample);
    // Waits at most timeoutMs until every program asked for has gone to the render thread with
    // the notes kept for it; true when they have.
    bool waitForInstruments(int timeoutMs) const;
    // Notes not kept because too many waited.
    int dropped() const { return myDropped.load(std::memory_order_relaxed); }

    // Any thread; note 0..127, velocity 1..127. Renders the percussion note once.
    void preparePercussion(int note, int velocity);
    // Any thread, without a lock: that note once rendered, else null.
    const RenderedSound* preparedSound(int note, int velocity) const;

    // The calling thread is the render thread from now on (or no longer): FluidSynth's lines
    // from it wait in a fixed ring for the loading thread. Returns what it was before.
    static bool logFromRenderThread(bool on);

private:
    struct Prepared {
        int note = -1, velocity = 0;
        std::unique_ptr<RenderedSound> sound;
        std::atomic<const RenderedSound*> ready{nullptr};
    };

    void load();
    bool loadSoundFont();
    void work();
    void wake();
    void pinFor(int channel, int program, const std::array<int, 16>& wanted);
    void renderPercussion(Prepared& p);
    template <typename F> void asLoader(F&& f);
    std::vector<std::function<void()>> finishLoading(State state);
    void announceLoaded(const std::vector<std::function<void()>>& waiting);

    const Options myOptions;
    std::atomic<int>& myGate;
    Client& myClient;
    _fluid_hashtable_t* mySettings = nullptr;
    _fluid_synth_t* mySynth = nullptr;
    int mySoundFontId = -1;
    QString mySoundFont;

    std::atomic<State> myState{State::Loading};
    mutable std::mutex myStateMutex;
    mutable std::condition_variable myLoaded;
    Problem myProblem = Problem::None; // written on the loading thread before leaving Loading
    QString myProblemDetail;
    std::vector<std::function<void()>> myWhenLoaded; // guarded by myStateMutex

    // Requests to the loading thread, which sleeps on the semaphore between them (the render
    // thread may post it too, to have its log lines written).
    std::thread myThread;
    sem_t myWake;
    mutable std::mutex myJobMutex;
    bool myQuitting = false;                // guarded by myJobMutex
    std::array<int, 16> myPrograms;         // asked for, -1: the SoundFont's default; guarded
    std::array<int, 16> myProgramsSent;     // passed to the render thread; loading thread only
    std::deque<std::pair<int, int>> myPins; // bank, program pinned, oldest first; loading thread
    std::array<int, 16> mySentCopy;         // loading thread
    std::vector<SoundEvent> myHeld;         // notes waiting for their instrument; guarded
    std::atomic<int> myDropped{0};
    static constexpr std::size_t MaxHeld = 64;
    static constexpr int MaxPrepared = 8;
    // Slots are filled under myJobMutex and read without it once counted.
    std::array<Prepared, MaxPrepared> myPrepared{};
    std::atomic<int> myPreparedCount{0};
    static constexpr int MaxPins = 6;
};
