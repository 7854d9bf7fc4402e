/*
 * Runs a PulseAudio main loop on its own thread, where the server's write requests are filled from
 * the source. open() starts the thread and waits for the first stream to become ready or fail.
 * From then on run() alternates between waiting for events and acting on flags that callbacks or
 * wake() have set: a loss, a quit or a wake. After a loss a timer drains the source and
 * reconnects. Only the atomics and the mutex-guarded opening result cross between threads.
 */
#include "PulseOutput.h"

#include "SoundSchedule.h"
#include <algorithm>
#include <chrono>
#include <pulse/pulseaudio.h>

namespace {

// One frame is two interleaved floats, left then right.
constexpr std::size_t FrameBytes = 2 * sizeof(float);

QString serverError(pa_context* context) {
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

// Dropping our reference does not cancel the operation: its callback still runs. Null means the
// request could not be sent.
void dropOperation(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}

// The stream's buffer for `ms`: playing starts once the first period is in, not a whole
// buffer, and the server asks for a period at a time.
pa_buffer_attr bufferAttr(double ms, int sampleRate) {
    // 40 ms at 48000 Hz is 1920 frames, so tlength is 15360 bytes, and prebuf and minreq are 3840
    // bytes each.
    const OutputPacer::Request asked = OutputPacer::request(ms, sampleRate);
    pa_buffer_attr attr{};
    // The value -1 leaves the choice to the server; fragsize matters only for recording.
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(asked.bufferFrames * FrameBytes);
    attr.prebuf = std::uint32_t(asked.periodFrames * FrameBytes);
    attr.minreq = std::uint32_t(asked.periodFrames * FrameBytes);
    attr.fragsize = std::uint32_t(-1);
    return attr;
}

} // namespace

std::unique_ptr<PulseOutput> PulseOutput::open(AudioSource& source, const Config& config,
                                               QString* whyNot) {
    std::unique_ptr<PulseOutput> output(new PulseOutput(source, config));
    // The thread holds a plain pointer, which stays valid because the destructor joins the thread
    // before the object goes.
    output->myThread = std::thread([o = output.get()] { o->run(); });
    Opening result;
    QString why;
    {
        std::unique_lock lock(output->myOpenMutex);
        // The condition is checked before waiting, so a result that came before this point is not
        // missed, and a spurious wakeup does not end the wait.
        output->myOpenChanged.wait_for(lock, std::chrono::milliseconds(OpenTimeoutMs),
                                       [&] { return output->myOpening != Opening::Waiting; });
        result = output->myOpening;
        why = output->myOpenError;
    }
    // Returning null destroys the output, which stops and joins its thread. A result still at
    // Waiting means the time ran out.
    if (result != Opening::Ready) {
        if (whyNot)
            *whyNot = result == Opening::Failed
                          ? why
                          : QStringLiteral("the sound server did not answer within %1 ms")
                                .arg(OpenTimeoutMs);
        return nullptr;
    }
    output->raisePriority();
    return output;
}

PulseOutput::PulseOutput(AudioSource& source, const Config& config)
    : AudioOutputBase(source, config), myPacer(config.idleMs, config.quietMs),
      myAskedMs(config.bufferMs), myLeft(MaxRenderFrames), myRight(MaxRenderFrames) {
    // Made before the thread starts, so both run() and the destructor find a loop to use.
    myLoop = pa_mainloop_new();
}

PulseOutput::~PulseOutput() {
    // The flag is set before the wakeup so that the woken loop sees it. The loop is freed only
    // after the join, because run() still uses it while tearing down.
    myQuit.store(true);
    pa_mainloop_wakeup(myLoop);
    if (myThread.joinable())
        myThread.join();
    pa_mainloop_free(myLoop);
}

QString PulseOutput::driver() const {
    return QStringLiteral("pulseaudio");
}

void PulseOutput::wake() {
    // Stored before the loop is woken, so that run() finds the request when it comes round.
    myWakeRequested.store(true);
    // Uncorked, the next write request sees the flag within a period; corked, nothing would
    // come, so the main loop is woken to uncork.
    if (myCorked.load())
        pa_mainloop_wakeup(myLoop);
}

// Each round deals with a loss first, then a quit, then a wake, and only then blocks for events. A
// loss before the first success sets myQuit, which is why that check comes after handleLoss().
void PulseOutput::run() {
    publishRenderThread();
    connectContext();
    while (true) {
        // A loss is let go here, outside the callback that reported it (or right after a
        // connection that failed at once, before there is anything to wait for).
        if (myLost)
            handleLoss();
        if (myQuit.load())
            break;
        if (myStreamCorked && myWakeRequested.load())
            uncork();
        // Blocks until something happens; a negative result means the loop failed or was told to
        // quit.
        if (pa_mainloop_iterate(myLoop, 1, nullptr) < 0)
            break;
    }
    // The timer, stream and context are let go on the thread that used them, while the loop they
    // belong to still exists.
    stopTicking();
    tearDown();
}

void PulseOutput::connectContext() {
    // Counts the age of this attempt, so tick() can give up one that hangs.
    myAttemptTicks = 0;
    myContext = pa_context_new(pa_mainloop_get_api(myLoop), myConfig.name.toUtf8().constData());
    if (!myContext) {
        lost(QStringLiteral("the sound server's client library could not start"));
        return;
    }
    pa_context_set_state_callback(
        myContext,
        [](pa_context* context, void* self) {
            auto* o = static_cast<PulseOutput*>(self);
            switch (pa_context_get_state(context)) {
            // The stream can be made only once the context is ready; its own state callback
            // carries the opening on from there.
            case PA_CONTEXT_READY:
                o->createStream();
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                o->lost(serverError(context));
                break;
            default:
                break;
            }
        },
        this);
    // Never start a server of our own: without one the fallback plays directly.
    if (pa_context_connect(myContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        lost(serverError(myContext));
}

void PulseOutput::createStream() {
    // Native-endian floats in two channels, matching FrameBytes.
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, std::uint32_t(myConfig.sampleRate), 2};
    myStream = pa_stream_new(myContext, "Playback", &format, nullptr);
    if (!myStream) {
        lost(serverError(myContext));
        return;
    }
    pa_stream_set_state_callback(
        myStream,
        [](pa_stream* stream, void* self) {
            auto* o = static_cast<PulseOutput*>(self);
            switch (pa_stream_get_state(stream)) {
            case PA_STREAM_READY:
                o->streamReady();
                break;
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                o->lost(serverError(pa_stream_get_context(stream)));
                break;
            default:
                break;
            }
        },
        this);
    pa_stream_set_write_callback(
        myStream,
        [](pa_stream*, std::size_t bytes, void* self) {
            static_cast<PulseOutput*>(self)->write(bytes);
        },
        this);
    pa_stream_set_underflow_callback(
        myStream, [](pa_stream*, void* self) { static_cast<PulseOutput*>(self)->underflow(); },
        this);
    pa_stream_set_buffer_attr_callback(
        myStream, [](pa_stream*, void* self) { static_cast<PulseOutput*>(self)->readGranted(); },
        this);

    // Uses the size last asked for, so a buffer that grew before a loss keeps its size after
    // reconnecting.
    const pa_buffer_attr attr = bufferAttr(myAskedMs, myConfig.sampleRate);
    // The server may move the latency to what its sink can hold; what it grants is read back.
    // No automatic timing updates: they would wake the thread while corked.
    if (pa_stream_connect_playback(myStream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0)
        lost(serverError(myContext));
}

void PulseOutput::tearDown() {
    // The callbacks go first: disconnecting changes the state to terminated, which would otherwise
    // be reported as a new loss. The stream goes before the context it belongs to.
    if (myStream) {
        pa_stream_set_state_callback(myStream, nullptr, nullptr);
        pa_stream_set_write_callback(myStream, nullptr, nullptr);
        pa_stream_set_underflow_callback(myStream, nullptr, nullptr);
        pa_stream_set_buffer_attr_callback(myStream, nullptr, nullptr);
        // Only a stream that is connecting or ready can be disconnected.
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(myStream)))
            pa_stream_disconnect(myStream);
        pa_stream_unref(myStream);
        myStream = nullptr;
    }
    if (myContext) {
        pa_context_set_state_callback(myContext, nullptr, nullptr);
        pa_context_disconnect(myContext);
        pa_context_unref(myContext);
        myContext = nullptr;
    }
    // A new stream starts uncorked and with no buffer change pending.
    myStreamCorked = false;
    myCorked.store(false);
    myGrowing = false;
}

// Only notes the loss, for run() to act on. The first reason is kept, as a later one may be just a
// consequence of it.
void PulseOutput::lost(const QString& why) {
    // Handled after the callback returns, when the objects may be let go.
    if (!myLost)
        myLostWhy = why;
    myLost = true;
}

void PulseOutput::handleLoss() {
    myLost = false;
    // True only if a stream had been playing, so failed attempts to reconnect do not log the loss
    // again.
    const bool wasConnected = myConnected.exchange(false);
    tearDown();
    // Before the first success a loss is final: open() is told why and the thread ends. After it,
    // the output stays and keeps trying.
    if (!myEverReady) {
        finishOpening(Opening::Failed, myLostWhy);
        myQuit.store(true);
        return;
    }
    if (wasConnected)
        log(QStringLiteral("pulseaudio: the sound server has gone (%1); trying again every %2 ms")
                .arg(myLostWhy)
                .arg(TickMs * RetryTicks));
    // Does nothing when the timer already runs, as it does after a failed retry.
    startTicking();
}

void PulseOutput::streamReady() {
    myConnected.store(true);
    myStreamCorked = false;
    myCorked.store(false);
    // The source hears of the restart at the first write request, just before it renders.
    myRestartPending = true;
    // Must come before restarted(), which needs the granted size to know how long the start-up
    // lasts.
    readGranted();
    myPacer.restarted(SoundSchedule::steadyNow(), myGrantedFrames);
    if (!myEverReady) {
        myEverReady = true;
        finishOpening(Opening::Ready);
    } else {
        stopTicking();
        log(QStringLiteral("pulseaudio: the sound server is back; playing again"));
    }
}

void PulseOutput::readGranted() {
    if (!myStream)
        return;
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(myStream);
    if (!attr)
        return;
    // At 48000 Hz this is 384 bytes, so a granted tlength of 15360 bytes is 40 ms.
    const double bytesPerMs = FrameBytes * myConfig.sampleRate / 1000.0;
    myGrantedFrames = int(attr->tlength / FrameBytes);
    myGrantedBufferMs = attr->tlength / bytesPerMs;
    // What the stream holds, until the sink's own part is known too.
    myLatencyMs.store(myGrantedBufferMs);
    myRequestMs = attr->minreq / bytesPerMs;
    // The sink's share arrives later, in the callback, so the log line is written there. If the
    // answer is a failure, the sink counts as 0 ms.
    dropOperation(pa_stream_update_timing_info(
        myStream,
        [](pa_stream* stream, int success, void* self) {
            auto* o = static_cast<PulseOutput*>(self);
            const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
            const double sinkMs = timing ? timing->configured_sink_usec / 1000.0 : 0.0;
            o->myLatencyMs.store(o->myGrantedBufferMs + sinkMs);
            o->log(QStringLiteral("pulseaudio: %1asked %2 ms, granted %3 ms in the stream "
                                  "(requests of %4 ms) and %5 ms in the sink: latency %6 ms")
                       .arg(o->myGrowthNote)
                       .arg(o->myAskedMs, 0, 'f', 1)
                       .arg(o->myGrantedBufferMs, 0, 'f', 1)
                       .arg(o->myRequestMs, 0, 'f', 1)
                       .arg(sinkMs, 0, 'f', 1)
                       .arg(o->myLatencyMs.load(), 0, 'f', 1));
            // Used once, so that the line after a later reconnection does not speak of growth.
            o->myGrowthNote.clear();
        },
        this));
}

// Fills one request in blocks of at most MaxRenderFrames, then decides on growing and corking.
// Those checks come last because rendering updates the silence they are based on.
void PulseOutput::write(std::size_t bytes) {
    if (myStreamCorked)
        return;
    const std::int64_t now = SoundSchedule::steadyNow();
    // Takes the request once and ends the silence, so the cork check below starts from this
    // moment.
    if (myWakeRequested.exchange(false))
        myPacer.woken(now);
    if (myRestartPending) {
        myRestartPending = false;
        mySource.outputRestarted();
    }
    // Frames of this request already written. After 480 of them at 48000 Hz, the next block is due
    // 480 * 1,000,000 / 48000 = 10,000 microseconds after now.
    int done = 0;
    while (bytes >= FrameBytes) {
        void* data = nullptr;
        // Passes in the size wanted and gets back the size of the server's memory, which may
        // differ; the block is limited by both.
        std::size_t size = bytes;
        if (pa_stream_begin_write(myStream, &data, &size) < 0 || !data)
            break;
        const int frames =
            int(std::min<std::size_t>(std::min(size, bytes) / FrameBytes, MaxRenderFrames));
        if (frames == 0) {
            // A write that was begun must be either written or cancelled.
            pa_stream_cancel_write(myStream);
            break;
        }
        // A request larger than one call is rendered as if asked a call at a time, so that
        // the source's clock sees each call's frames at the moment they are due, not earlier.
        mySource.renderAudio(myLeft.data(), myRight.data(), frames,
                             now + std::int64_t(done) * 1'000'000 / myConfig.sampleRate);
        auto* out = static_cast<float*>(data);
        // The source renders the channels apart; the stream wants them interleaved.
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = myLeft[i];
            out[2 * i + 1] = myRight[i];
        }
        if (pa_stream_write(myStream, data, frames * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            break;
        bytes -= frames * FrameBytes;
        done += frames;
        myPacer.rendered(frames, mySource.audible(), now);
    }
    maybeGrow(now);
    maybeCork(now);
}

// An underflow during silence or start-up is ignored. Counted ones go to myGrowth, which decides
// on the buffer, and to the running total.
void PulseOutput::underflow() {
    if (!myPacer.underrunCounts(mySource.audible()))
        return;
    ++myGrowth.seen;
    myUnderruns.fetch_add(1);
}

void PulseOutput::maybeGrow(std::int64_t nowUs) {
    // One change at a time: the callback clears the flag when the server answers.
    if (myGrowing)
        return;
    const std::optional<double> next =
        myGrowth.next(myAskedMs, myConfig.maxBufferMs, myPacer.quiet(nowUs));
    if (!next)
        return;
    const pa_buffer_attr attr = bufferAttr(*next, myConfig.sampleRate);
    myGrowing = true;
    // Kept aside until the server agrees; myAskedMs changes only on success.
    myGrowingTo = *next;
    dropOperation(pa_stream_set_buffer_attr(
        myStream, &attr,
        [](pa_stream*, int success, void* self) {
            auto* o = static_cast<PulseOutput*>(self);
            o->myGrowing = false;
            if (!success) {
                o->log(QStringLiteral("pulseaudio: the server refused a larger buffer"));
                // Ends all further growth for this output, since next() then gives nothing.
                o->myGrowth.atLargest = true;
                return;
            }
            o->myGrowthNote =
                QStringLiteral("ran dry %1 times, so the buffer grows: ").arg(o->myGrowth.seen);
            o->myAskedMs = o->myGrowingTo;
            o->myBufferMs.store(o->myAskedMs);
            // The server may grant another size than asked, so the figures are read again.
            o->readGranted();
        },
        this));
}

void PulseOutput::maybeCork(std::int64_t nowUs) {
    if (!myPacer.corkNow(nowUs))
        return;
    if (!mayCork())
        return;
    // Set before the request is sent, so write requests that still arrive are ignored.
    myStreamCorked = true;
    dropOperation(pa_stream_cork(myStream, 1, nullptr, nullptr));
}

// Restarting the pacer counts the silence from now; otherwise the old silence would cork the
// stream again at the next write. Writing resumes with the server's next request.
void PulseOutput::uncork() {
    const std::int64_t now = SoundSchedule::steadyNow();
    myWakeRequested.store(false);
    myStreamCorked = false;
    myCorked.store(false);
    myRestartPending = true;
    myPacer.restarted(now, myGrantedFrames);
    if (myStream)
        dropOperation(pa_stream_cork(myStream, 0, nullptr, nullptr));
}

void PulseOutput::startTicking() {
    if (myTick)
        return;
    myTicks = 0;
    // Created without a time, so it is idle until time_restart gives it one, an absolute time
    // TickMs ahead.
    myTick = pa_mainloop_get_api(myLoop)->time_new(
        pa_mainloop_get_api(myLoop), nullptr,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            static_cast<PulseOutput*>(self)->tick();
        },
        this);
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(TickMs) * PA_USEC_PER_MSEC);
    pa_mainloop_get_api(myLoop)->time_restart(myTick, &when);
}

void PulseOutput::stopTicking() {
    if (!myTick)
        return;
    pa_mainloop_get_api(myLoop)->time_free(myTick);
    myTick = nullptr;
}

// Runs every 250 ms while the server is gone. A connection is tried on every third tick, or 750
// ms. An attempt started on tick 3 that hangs is dropped on tick 11, its eighth, and the next one
// starts on tick 12.
void PulseOutput::tick() {
    mySource.discard();
    ++myTicks;
    // A context here is an attempt still under way, since a ready stream stops the ticking.
    if (myContext && ++myAttemptTicks >= GiveUpTicks)
        tearDown();
    if (!myContext && myTicks % RetryTicks == 0)
        connectContext();
    if (!myTick)
        return;
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(TickMs) * PA_USEC_PER_MSEC);
    // The timer fires once per arming, so each tick sets the next.
    pa_mainloop_get_api(myLoop)->time_restart(myTick, &when);
}

// Both values change under the mutex that open() waits with, so the notice cannot slip in between
// its check and its sleep.
void PulseOutput::finishOpening(Opening result, const QString& why) {
    const std::lock_guard lock(myOpenMutex);
    myOpening = result;
    myOpenError = why;
    myOpenChanged.notify_all();
}
