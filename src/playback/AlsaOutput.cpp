/*
 * Plays the source's sound through ALSA from one render thread. open() opens the device on the
 * calling thread and then starts run(), which has the device to itself until the destructor has
 * joined it. run() is in one of three states: playing, where playBlock() renders, converts and
 * writes a block; stopped after silence, asleep until wake(); or without a device (myPcm null),
 * discarding sound and trying to reopen. Each way back into playing goes through restart(), so the
 * source hears of the gap before it renders again. Other threads reach the loop through atomics
 * and the eventfd.
 */
#include "AlsaOutput.h"

#include "SoundSchedule.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// alsa/error.h declares snd_lib_error_set_local outside its extern "C" block.
extern "C" {
#include <alsa/asoundlib.h>
}

namespace {

// ALSA writes its own complaints straight to stderr; while a thread opens the device they go
// to the output's log instead, and the last one says why the device did not open.
thread_local const std::function<void(const QString&)>* openingLog = nullptr;
thread_local QString lastAlsaError;

void alsaLog(const char* file, int line, const char* function, int, const char* format,
             va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    // Kept even when no log is set, since alsaError() reads it.
    lastAlsaError = QString::fromUtf8(text);
    if (openingLog && *openingLog)
        (*openingLog)(QStringLiteral("alsa: %1:%2 (%3): %4")
                          .arg(QString::fromUtf8(file))
                          .arg(line)
                          .arg(QString::fromUtf8(function), lastAlsaError));
}

// Installs alsaLog for the calling thread as long as the object lives, then puts the former
// handler back. It keeps a pointer to `log`, which must outlive it. Not for nesting: the
// destructor clears openingLog instead of restoring an outer one.
class RoutedAlsaLog {
public:
    explicit RoutedAlsaLog(const std::function<void(const QString&)>& log)
        : myPrevious(snd_lib_error_set_local(alsaLog)) {
        openingLog = &log;
        lastAlsaError.clear();
    }
    ~RoutedAlsaLog() {
        snd_lib_error_set_local(myPrevious);
        openingLog = nullptr;
    }
    RoutedAlsaLog(const RoutedAlsaLog&) = delete;
    RoutedAlsaLog& operator=(const RoutedAlsaLog&) = delete;

private:
    snd_local_error_handler_t myPrevious;
};

// Builds, say, "sample rate: Invalid argument", with ALSA's last message in brackets when one came
// in since the RoutedAlsaLog was set up.
QString alsaError(const char* step, int error) {
    QString text = QStringLiteral("%1: %2").arg(QString::fromLatin1(step),
                                                QString::fromUtf8(snd_strerror(error)));
    if (!lastAlsaError.isEmpty())
        text += QStringLiteral(" (%1)").arg(lastAlsaError.trimmed());
    return text;
}

} // namespace

std::unique_ptr<AlsaOutput> AlsaOutput::open(AudioSource& source, const Config& config,
                                             QString* whyNot) {
    std::unique_ptr<AlsaOutput> output(new AlsaOutput(source, config));
    QString why;
    if (output->myWakeFd < 0) {
        why = QStringLiteral("eventfd: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else if (output->openDevice(config.bufferMs, &why)) {
        output->myConnected.store(true);
        std::promise<void> started;
        std::future<void> published = started.get_future();
        output->myThread = std::thread([o = output.get(), &started] {
            o->publishRenderThread();
            started.set_value();
            o->run();
        });
        // raisePriority() does nothing while the thread id is 0, so the id has to be published
        // first. The wait also keeps `started`, which the thread holds by reference, in scope
        // until it is set.
        published.wait();
        output->raisePriority();
        return output;
    }
    if (whyNot)
        *whyNot = why;
    return nullptr;
}

AlsaOutput::AlsaOutput(AudioSource& source, const Config& config)
    : AudioOutputBase(source, config), myAskedMs(config.bufferMs),
      myPacer(config.idleMs, config.quietMs), myLeft(MaxRenderFrames), myRight(MaxRenderFrames),
      myFloatOut(2 * MaxRenderFrames), myShortOut(2 * MaxRenderFrames) {
    // Non-blocking, so that wake() cannot hang in write(); close-on-exec, so that child programs
    // do not inherit it.
    myWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

AlsaOutput::~AlsaOutput() {
    // The flag goes first: a thread roused by the eventfd must already find it set, or it would go
    // back to sleep. The descriptor is closed only after the join, as the render thread polls it
    // until then.
    myQuit.store(true);
    if (myWakeFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(myWakeFd, &one, sizeof one);
    }
    if (myThread.joinable())
        myThread.join();
    closeDevice();
    if (myWakeFd >= 0)
        ::close(myWakeFd);
}

QString AlsaOutput::driver() const {
    return QStringLiteral("alsa");
}

void AlsaOutput::wake() {
    myWakeRequested.store(true);
    // Only a stopped device sleeps on the eventfd; a playing one sees the flag within a period.
    if (myCorked.load()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(myWakeFd, &one, sizeof one);
    }
}

bool AlsaOutput::openDevice(double bufferMs, QString* why) {
    const RoutedAlsaLog routed(myConfig.log);
    const QByteArray device = myConfig.alsaDevice.toUtf8();
    snd_pcm_t* pcm = nullptr;
    // Non-blocking: a busy device says so at once, and a write that cannot go on waits in
    // snd_pcm_wait, a while at a time, so that the end is never held up by a stuck device.
    int error = snd_pcm_open(&pcm, device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0) {
        *why = alsaError("snd_pcm_open", error);
        return false;
    }
    const OutputPacer::Request asked = OutputPacer::request(bufferMs, myConfig.sampleRate);
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_hw_params_any(pcm, hw);
    const char* step = "snd_pcm_hw_params";
    bool isFloat = snd_pcm_hw_params_test_format(pcm, hw, SND_PCM_FORMAT_FLOAT) == 0;
    snd_pcm_uframes_t bufferFrames = snd_pcm_uframes_t(asked.bufferFrames);
    snd_pcm_uframes_t periodFrames = snd_pcm_uframes_t(asked.periodFrames);
    // Each call narrows what the later ones may choose, and the first failure ends the chain with
    // its name in `step`. Resampling is allowed, so ALSA's converting plugins may supply the exact
    // rate asked for where the hardware cannot.
    if ((error = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        step = "interleaved access";
    else if ((error = snd_pcm_hw_params_set_format(
                  pcm, hw, isFloat ? SND_PCM_FORMAT_FLOAT : SND_PCM_FORMAT_S16)) < 0)
        step = "sample format";
    else if ((error = snd_pcm_hw_params_set_channels(pcm, hw, 2)) < 0)
        step = "two channels";
    else if ((error = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1)) < 0 ||
             (error = snd_pcm_hw_params_set_rate(pcm, hw, unsigned(myConfig.sampleRate), 0)) < 0)
        step = "sample rate";
    // Devices that refuse so small a buffer give the nearest they can; that is what is played.
    else if ((error = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &bufferFrames)) < 0)
        step = "buffer size";
    else if ((error = snd_pcm_hw_params_set_period_size_near(pcm, hw, &periodFrames, nullptr)) < 0)
        step = "period size";
    else if ((error = snd_pcm_hw_params(pcm, hw)) < 0)
        step = "snd_pcm_hw_params";
    if (error >= 0) {
        snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames);
        snd_pcm_hw_params_get_period_size(hw, &periodFrames, nullptr);
        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        snd_pcm_sw_params_current(pcm, sw);
        // Playing starts once the first period is in, not a whole buffer.
        snd_pcm_sw_params_set_start_threshold(pcm, sw, periodFrames);
        // snd_pcm_wait then reports room only once a whole period fits.
        snd_pcm_sw_params_set_avail_min(pcm, sw, periodFrames);
        if ((error = snd_pcm_sw_params(pcm, sw)) < 0)
            step = "snd_pcm_sw_params";
        else if ((error = snd_pcm_prepare(pcm)) < 0)
            step = "snd_pcm_prepare";
    }
    if (error < 0) {
        *why = alsaError(step, error);
        snd_pcm_close(pcm);
        return false;
    }
    // The members change only after full success, so a failed attempt leaves myAskedMs as it was
    // for the next try.
    myPcm = pcm;
    myFloat = isFloat;
    myBufferFrames = int(bufferFrames);
    // A block never exceeds the render buffers: with a period of 2048 frames the blocks are 1024.
    myBlockFrames = std::clamp(int(periodFrames), 1, int(MaxRenderFrames));
    myAskedMs = bufferMs;
    myBufferMs.store(bufferMs);
    // Worked out from the granted frames, not the asked time: 480 frames at 48000 Hz make 10 ms.
    myLatencyMs.store(1000.0 * double(bufferFrames) / myConfig.sampleRate);
    log(QStringLiteral("alsa: %1 opened, %2, asked %3 ms, granted %4 frames in periods of %5: "
                       "latency %6 ms")
            .arg(myConfig.alsaDevice,
                 isFloat ? QStringLiteral("32-bit float") : QStringLiteral("16-bit"))
            .arg(bufferMs, 0, 'f', 1)
            .arg(qulonglong(bufferFrames))
            .arg(qulonglong(periodFrames))
            .arg(myLatencyMs.load(), 0, 'f', 1));
    return true;
}

void AlsaOutput::closeDevice() {
    if (!myPcm)
        return;
    snd_pcm_drop(myPcm);
    snd_pcm_close(myPcm);
    myPcm = nullptr;
}

void AlsaOutput::run() {
    restart(SoundSchedule::steadyNow());
    int ticks = 0;
    while (!myQuit.load()) {
        if (!myPcm) {
            // The device went away: nothing is hoarded while it is tried again now and then.
            sleepUntilWoken(TickMs);
            if (myQuit.load())
                break;
            mySource.discard();
            QString why;
            // Every fourth tick of 250 ms tries the device, so about once a second; discard() runs
            // on the ticks between as well.
            if (++ticks % RetryTicks == 0 && openDevice(myAskedMs, &why)) {
                myConnected.store(true);
                log(QStringLiteral("alsa: the device is back; playing again"));
                restart(SoundSchedule::steadyNow());
            }
            continue;
        }
        if (myStopped) {
            // No timeout is needed: wake() and the destructor both write to the eventfd, and its
            // count stays until read even if the write came before this poll.
            sleepUntilWoken(-1);
            if (myQuit.load())
                break;
            // The eventfd can still hold a count from a wake() that mayCork() already took note
            // of; without a request set, go back to sleep.
            if (!myWakeRequested.load())
                continue;
            snd_pcm_prepare(myPcm);
            restart(SoundSchedule::steadyNow());
            continue;
        }
        if (!playBlock()) {
            closeDevice();
            myConnected.store(false);
            ticks = 0;
        }
    }
}

void AlsaOutput::restart(std::int64_t nowUs) {
    myStopped = false;
    myCorked.store(false);
    myRestartPending = true;
    myPacer.restarted(nowUs, myBufferFrames);
}

bool AlsaOutput::playBlock() {
    const std::int64_t now = SoundSchedule::steadyNow();
    // Taken before rendering: a wake() that arrives later in this block stays set, and mayCork()
    // then refuses to stop.
    if (myWakeRequested.exchange(false))
        myPacer.woken(now);
    // Held back until here so that the source learns of the gap right before the renderAudio() it
    // applies to.
    if (myRestartPending) {
        myRestartPending = false;
        mySource.outputRestarted();
    }
    const int frames = myBlockFrames;
    mySource.renderAudio(myLeft.data(), myRight.data(), frames, now);
    const void* data = nullptr;
    if (myFloat) {
        for (int i = 0; i < frames; ++i) {
            myFloatOut[2 * i] = myLeft[i];
            myFloatOut[2 * i + 1] = myRight[i];
        }
        data = myFloatOut.data();
    } else {
        // Clamped first because a value past full scale would not fit in 16 bits: 1.5 gives 32767,
        // -1.0 gives -32767.
        const auto toShort = [](float v) {
            return std::int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        };
        for (int i = 0; i < frames; ++i) {
            myShortOut[2 * i] = toShort(myLeft[i]);
            myShortOut[2 * i + 1] = toShort(myRight[i]);
        }
        data = myShortOut.data();
    }
    if (!writeAll(data, frames))
        return false;
    myPacer.rendered(frames, mySource.audible(), now);
    maybeGrow(now);
    if (myPcm)
        maybeStop(now);
    return myPcm != nullptr;
}

// Writes the whole block, over several calls where the buffer is short of room, and recovers from
// underruns and suspends on the way. False means the device is lost; true may also mean that the
// end was asked for with frames left over.
bool AlsaOutput::writeAll(const void* data, int frames) {
    const int frameBytes = myFloat ? 2 * int(sizeof(float)) : 2 * int(sizeof(std::int16_t));
    int done = 0;
    while (done < frames && !myQuit.load()) {
        // After 200 of 480 float frames, the next write starts 200 * 8 = 1600 bytes in.
        snd_pcm_sframes_t n =
            snd_pcm_writei(myPcm, static_cast<const char*>(data) + done * frameBytes,
                           snd_pcm_uframes_t(frames - done));
        if (n >= 0) {
            done += int(n);
            continue;
        }
        if (n == -EAGAIN) {
            // A timeout gives 0 and simply tries again, which also checks myQuit; an error takes
            // the place of n and goes through the same cases below.
            const int waited = snd_pcm_wait(myPcm, WaitMs);
            if (waited >= 0)
                continue;
            n = waited;
        }
        if (n == -EINTR)
            continue;
        // An underrun. It is counted only when the pacer says so, but the stream needs preparing
        // in either case, and the rest of the block is then written.
        if (n == -EPIPE) {
            if (myPacer.underrunCounts(mySource.audible())) {
                ++myGrowth.seen;
                myUnderruns.fetch_add(1);
            }
            if (snd_pcm_prepare(myPcm) < 0)
                return false;
            continue;
        }
        if (n == -ESTRPIPE) {
            // Suspended: resume where the device allows it, else start it afresh.
            int resumed;
            while ((resumed = snd_pcm_resume(myPcm)) == -EAGAIN && !myQuit.load())
                sleepUntilWoken(10);
            if (resumed < 0 && snd_pcm_prepare(myPcm) < 0)
                return false;
            continue;
        }
        log(QStringLiteral("alsa: the device has gone (%1); trying again every %2 ms")
                .arg(QString::fromUtf8(snd_strerror(int(n))))
                .arg(TickMs * RetryTicks));
        return false;
    }
    return true;
}

void AlsaOutput::maybeGrow(std::int64_t nowUs) {
    const std::optional<double> next =
        myGrowth.next(myAskedMs, myConfig.maxBufferMs, myPacer.quiet(nowUs));
    if (!next)
        return;
    // A device's buffer is fixed once opened: reopen it larger at this quiet moment.
    const double before = myAskedMs;
    closeDevice();
    QString why;
    log(QStringLiteral("alsa: ran dry %1 times, so the buffer grows").arg(myGrowth.seen));
    if (openDevice(*next, &why) || openDevice(before, &why)) {
        restart(nowUs);
        return;
    }
    // myPcm is null here, so playBlock() returns false and run() moves to its retries, still with
    // the former size.
    log(QStringLiteral("alsa: could not reopen the device (%1)").arg(why));
}

void AlsaOutput::maybeStop(std::int64_t nowUs) {
    if (!myPacer.corkNow(nowUs))
        return;
    // mayCork() has the last word and must come before the drop: a wake() that slipped in keeps
    // the device playing.
    if (!mayCork())
        return;
    snd_pcm_drop(myPcm);
    myStopped = true;
}

void AlsaOutput::sleepUntilWoken(int timeoutMs) {
    pollfd fd{myWakeFd, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) > 0) {
        // Reading resets the counter, so three wakes end one sleep, not three; left unread, it
        // would make the following polls return at once.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(myWakeFd, &count, sizeof count);
    }
}
