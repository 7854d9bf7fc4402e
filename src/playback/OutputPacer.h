#pragma once
// The rules both audio outputs follow, as plain arithmetic on the render thread's own numbers:
// how large a buffer and its periods are, when the stream corks, which underruns count, and
// when and how far the buffer grows. No clock is read here: every time is passed in
// (microseconds of the steady clock), so the rules can be checked with tables.
#include <cstdint>
#include <optional>

class OutputPacer {
public:
    // A buffer in frames and the amount asked of the source at a time, well inside it: a quarter
    // of the buffer leaves three quarters queued when the output asks for the next one.
    struct Request {
        int bufferFrames = 0;
        int periodFrames = 0;
        bool operator==(const Request&) const = default;
    };
    static constexpr int PeriodsPerBuffer = 4;
    static Request request(double bufferMs, int sampleRate);

    // The next larger buffer after underruns: half as large again, never beyond maxMs; none
    // once the buffer holds maxMs.
    static constexpr double GrowthFactor = 1.5;
    static std::optional<double> grown(double bufferMs, double maxMs);
    // Whether to grow now: after a second underrun since the last growth (one stall of the whole
    // machine is no reason to grow), and only at a quiet moment, since changing the buffer is a
    // short silence of its own.
    static bool growNow(int underruns, int handled, bool quiet);
    // An output's underruns, those its growth has answered, and whether its buffer is as large
    // as it gets.
    struct Growth {
        int seen = 0;
        int handled = 0;
        bool atLargest = false;
        // The next larger buffer when it is time to grow (the underruns so far are answered by
        // it); nothing when it is not, or when the buffer already holds maxMs.
        std::optional<double> next(double bufferMs, double maxMs, bool quiet);
    };

    explicit OutputPacer(int idleMs, int quietMs);

    // The sound starts flowing (first start, uncork, reopen, reconnect): the silence is counted
    // afresh and the underruns of the start-up do not count.
    void restarted(std::int64_t nowUs, int bufferFrames);
    // A block of `frames` frames was rendered; `audible` is what the source said afterwards.
    void rendered(int frames, bool audible, std::int64_t nowUs);
    // wake() was called: a note is on its way, so the silence ends now.
    void woken(std::int64_t nowUs);

    // Silent for the idle time: cork (or stop writing) until woken.
    bool corkNow(std::int64_t nowUs) const;
    // Silent for the quiet time: a moment to grow the buffer.
    bool quiet(std::int64_t nowUs) const;
    // Whether an underflow the output reports now is one: only while something sounds, and not
    // while the first two buffers after a start are written (the server starts on a partial
    // buffer and may report running dry before the first full one arrives).
    bool underrunCounts(bool audible) const;

private:
    std::int64_t silentUs(std::int64_t nowUs) const;

    int myIdleMs;
    int myQuietMs;
    std::int64_t myLastSoundUs = 0;
    std::int64_t myFramesSinceStart = 0;
    std::int64_t myStartUpFrames = 0;
};
