#pragma once
// Everything the render thread is asked to do, in the order it was asked: a note at a sample,
// a note at once, a program change, a cancel, a rendered sound to mix in. Any number of
// threads put events in; only the render thread takes them out. The queue has a fixed
// capacity and never locks or allocates: a producer finds it full and the event is dropped
// (counted), a consumer finds it empty and goes on.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A fixed sound rendered once (the metronome's click): mixed into the output at its exact
// sample. Never changed or freed while the synthesizer lives.
struct RenderedSound {
    std::vector<float> left, right;
};

struct SoundEvent {
    enum class Kind : std::uint8_t {
        Note,    // start (velocity 1..127) or end (0) a note at `sample`, or at once
        Program, // select a program whose samples are already in memory
        Cancel,  // take back the owner's events from `sample` on and end what it has sounding
        Sound,   // mix `sound` in from `sample`
    };
    Kind kind = Kind::Note;
    bool atOnce = false; // Note: at the next block; `sample` is then when it was asked (µs)
    std::uint8_t channel = 0;
    std::uint8_t note = 0;
    std::uint8_t velocity = 0;
    std::int16_t program = 0; // Program: 0..127 (bank 128 on the percussion channel)
    std::int64_t sample = 0;
    const void* owner = nullptr;
    const RenderedSound* sound = nullptr;
};

// A bounded multi-producer queue: each cell carries a sequence number that tells producers and
// the consumer whose turn it is, so that neither ever waits for the other.
template <typename T, std::size_t Capacity> class BoundedQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "a power of two");

public:
    BoundedQueue() {
        for (std::size_t i = 0; i < Capacity; ++i)
            myCells[i].sequence.store(i, std::memory_order_relaxed);
    }

    // Any thread. False when full.
    bool push(const T& value) {
        std::size_t pos = myTail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = myCells[pos & (Capacity - 1)];
            const std::size_t seq = cell.sequence.load(std::memory_order_acquire);
            const auto diff = std::intptr_t(seq) - std::intptr_t(pos);
            if (diff == 0) {
                if (myTail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    cell.value = value;
                    cell.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = myTail.load(std::memory_order_relaxed);
            }
        }
    }

    // The one consumer. False when empty.
    bool pop(T& value) {
        const std::size_t pos = myHead.load(std::memory_order_relaxed);
        Cell& cell = myCells[pos & (Capacity - 1)];
        const std::size_t seq = cell.sequence.load(std::memory_order_acquire);
        if (std::intptr_t(seq) - std::intptr_t(pos + 1) < 0)
            return false;
        value = cell.value;
        cell.sequence.store(pos + Capacity, std::memory_order_release);
        myHead.store(pos + 1, std::memory_order_relaxed);
        return true;
    }

    // Any thread; a moment's picture.
    std::size_t size() const {
        const std::size_t tail = myTail.load(std::memory_order_relaxed);
        const std::size_t head = myHead.load(std::memory_order_relaxed);
        return tail > head ? tail - head : 0;
    }
    static constexpr std::size_t capacity() { return Capacity; }

private:
    struct Cell {
        std::atomic<std::size_t> sequence;
        T value;
    };
    std::array<Cell, Capacity> myCells;
    alignas(64) std::atomic<std::size_t> myTail{0};
    alignas(64) std::atomic<std::size_t> myHead{0};
};

using SoundEventQueue = BoundedQueue<SoundEvent, 16384>;
