#pragma once
// The render thread's side of the synthesizer: it takes the events of the queue in order,
// keeps the placed notes until their block, tells FluidSynth what to play between its blocks,
// mixes rendered sounds in at their exact sample, and ends whatever an owner has sounding when
// that owner cancels. Everything here has a fixed size: nothing is allocated, nothing is
// logged, and the only thing shared with another thread is the queue and a gate.
//
// FluidSynth renders in blocks of BlockFrames. A note told to it between two of its calls
// starts at its next block, so a placed note is told at the block nearest to its sample (up to
// half a block early) rather than at the first one after it.
//
// The gate: FluidSynth's calls other than rendering take its own lock, and reading a new
// instrument's samples from disk (on the loading thread) holds that lock for long. The loading
// thread goes in only through the gate, and while it is in, the render thread renders what
// already sounds and keeps its events for the next period instead of waiting.
#include "SoundEventQueue.h"
#include <array>
#include <atomic>
#include <cstdint>

struct _fluid_synth_t;
struct FluidLibrary;

class SoundRenderer {
public:
    static constexpr int BlockFrames = 64;
    static constexpr int Channels = 16;
    static constexpr int MaxPending = 4096;
    static constexpr int MaxSounds = 32;
    // A note asked for at once that could not start within this long is dropped: after a
    // flood of requests, late notes must not play one after another long after.
    static constexpr std::int64_t StaleUs = 100000;

    // Who may call into FluidSynth besides rendering.
    enum Gate : int { Free = 0, Renderer = 1, Loader = 2 };

    SoundRenderer(SoundEventQueue& queue, std::atomic<int>& gate);

    // Before the render thread starts: the synthesizer to render.
    void attach(const FluidLibrary* fluid, _fluid_synth_t* synth);

    // Render thread: renders frames from sample `first` into the two buffers (overwritten).
    // nowUs is the steady time, to drop notes asked for at once that came too late.
    void render(float* left, float* right, int frames, std::int64_t first, std::int64_t nowUs);
    // Render thread, while nothing can be heard: drops what waits and ends what sounds, keeping
    // only the programs asked for.
    void discard();
    // Render thread: whether anything sounds or waits to sound.
    bool audible() const;

    // Any thread.
    int activeVoices() const { return myVoices.load(std::memory_order_relaxed); }
    int pendingCount() const { return myPendingCount.load(std::memory_order_relaxed); }
    int dropped() const { return myDropped.load(std::memory_order_relaxed); }
    // Programs applied by the render thread, counted; the loader waits on it before it lets go
    // of an instrument's samples.
    unsigned programsApplied() const { return myProgramsApplied.load(std::memory_order_acquire); }

private:
    struct Pending {
        std::int64_t sample;
        const void* owner;
        std::uint8_t channel, note, velocity;
        bool endOwner; // ends everything the owner has sounding at that sample
    };
    struct Playing {
        const RenderedSound* sound;
        const void* owner;
        std::int64_t start;
    };

    void drain(std::int64_t first, std::int64_t nowUs);
    void take(const SoundEvent& e, std::int64_t first, std::int64_t nowUs);
    void insert(const Pending& p);
    void cancel(const void* owner, std::int64_t from, std::int64_t first);
    bool enter();
    void leave();
    void apply(const Pending& p);
    void applyPrograms();
    void endOwnerNow(const void* owner);
    void endDeferredOwners();
    void renderSynth(float* left, float* right, int frames);
    void mixSounds(float* left, float* right, int frames, std::int64_t first);
    std::int64_t blockOf(std::int64_t sample) const;

    SoundEventQueue& myQueue;
    std::atomic<int>& myGate;
    const FluidLibrary* myFluid = nullptr;
    _fluid_synth_t* mySynth = nullptr;
    bool myInside = false;

    // Placed notes in the order of their samples (ties in the order they came).
    std::array<Pending, MaxPending> myPending{};
    int myCount = 0;
    std::array<Playing, MaxSounds> mySounds{};
    int mySoundCount = 0;
    // Who started each sounding note (null: nobody in particular).
    std::array<std::array<const void*, 128>, Channels> myOwners{};
    std::array<bool, Channels * 128> mySounding{};
    // Programs asked for and not yet applied (-1: none).
    std::array<int, Channels> myPrograms{};
    // Owners whose sounding notes must end once FluidSynth can be told.
    std::array<const void*, 16> myToEnd{};
    int myToEndCount = 0;
    bool myEndEverything = false;

    std::atomic<int> myVoices{0};
    std::atomic<int> myPendingCount{0};
    std::atomic<int> myDropped{0};
    std::atomic<unsigned> myProgramsApplied{0};
};
