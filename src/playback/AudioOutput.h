#pragma once
// Where the synthesizer's sound leaves the program: a stream of the desktop's sound server
// (the PulseAudio client library's asynchronous API, which PipeWire's server speaks too) or,
// without a server, ALSA directly. The output owns the render thread: it asks its source for
// every frame it plays, on that thread only, and never holds that thread on a lock another
// thread takes.
//
// It opens small, so that a key is heard at once, and grows its buffer only after real
// underruns, at a quiet moment. With nothing audible for a few seconds it corks (no callbacks,
// no wake-ups) and uncorks on wake(). When the server goes away it says so, keeps trying to
// reconnect, and meanwhile keeps calling the source's discard() so that nothing piles up.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Render thread only: fills `frames` frames of stereo sound into two planar buffers. steadyUs
    // is when the output asked for them (SoundSchedule::steadyNow()). Never blocks.
    virtual void renderAudio(float* left, float* right, int frames, std::int64_t steadyUs) = 0;
    // Render thread only: whether anything sounds or is waiting to sound. The output corks after
    // it has been false for AudioOutput::IdleMs.
    virtual bool audible() const = 0;
    // Render thread only: the sound stopped flowing and starts again from the next renderAudio
    // (first start, uncork, a reopen, a reconnect). Time went on meanwhile: the source moves its
    // sample clock on to the present rather than resume where it stopped.
    virtual void outputRestarted() = 0;
    // Render thread only, while there is no way out (the server has gone): what waits to sound
    // is dropped rather than hoarded. Called a few times a second.
    virtual void discard() = 0;
};

class AudioOutput {
public:
    // How long the source must be silent before the stream corks.
    static constexpr int IdleMs = 5000;
    // No note for this long and nothing audible: a moment quiet enough to grow the buffer.
    static constexpr int QuietMs = 2000;
    // The most frames one renderAudio call asks for; larger requests come as several calls.
    static constexpr int MaxRenderFrames = 1024;

    struct Config {
        int sampleRate = 48000;
        // The buffer asked for first: small, so that a key is heard at once. The periods (the
        // amounts asked of the source at a time) stay well inside it.
        double bufferMs = 10.0;
        // Grown after repeated underruns at a quiet moment, never beyond this.
        double maxBufferMs = 120.0;
        // A client name the server shows.
        QString name = QStringLiteral("Orvella");
        // Where the debug log's lines go; empty: nowhere. Called from the opening thread, a
        // short-lived helper thread, and the render thread at its rare moments (open, a lost or
        // regained server, a grown buffer), never while rendering: it must be thread-safe.
        std::function<void(const QString&)> log;
        // Which outputs to try, in order: "pulseaudio", "alsa". Empty: both.
        QStringList drivers;
        // Silence before the stream corks, and before a moment is quiet enough to grow the
        // buffer (shorter in tests).
        int idleMs = IdleMs;
        int quietMs = QuietMs;
        // The ALSA device the fallback opens.
        QString alsaDevice = QStringLiteral("default");
    };

    // Opens the first output that works and starts its render thread; null (with the reasons in
    // *whyNot) when none does.
    static std::unique_ptr<AudioOutput> open(AudioSource& source, const Config& config,
                                             QString* whyNot = nullptr);
    // Stops the render thread and closes the output.
    virtual ~AudioOutput() = default;

    // "pulseaudio" or "alsa".
    virtual QString driver() const = 0;
    // Any thread, cheap, never blocks: something is about to be audible (a note was queued).
    // Uncorks a corked stream at once; otherwise does nothing.
    virtual void wake() = 0;
    // Any thread: the latency the server granted (what a frame rendered now waits before it is
    // heard), in milliseconds; 0 before the stream runs.
    virtual double latencyMs() const = 0;
    // Any thread: the buffer as opened now, in milliseconds.
    virtual double bufferMs() const = 0;
    // Any thread: times the output ran dry while sounding, as the server reported them.
    virtual int underruns() const = 0;
    // Any thread: false while the server has gone and has not come back.
    virtual bool connected() const = 0;
    // Any thread: whether the stream is corked now.
    virtual bool corked() const = 0;
    // Any thread: the render thread's priority as granted ("real-time 5 through RealtimeKit",
    // "nice -11", "normal"); empty until decided.
    virtual QString priority() const = 0;
};
