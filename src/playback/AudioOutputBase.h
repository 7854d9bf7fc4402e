#pragma once
// What both audio outputs share: the numbers any thread may read, the log, and raising the
// render thread's priority on a helper thread once it has said who it is.
#include "AudioOutput.h"
#include <QString>
#include <atomic>
#include <mutex>
#include <sys/types.h>
#include <thread>

class AudioOutputBase : public AudioOutput {
public:
    static constexpr const char* RenderThreadName = "orvella-audio";

    double latencyMs() const override { return myLatencyMs.load(); }
    double bufferMs() const override { return myBufferMs.load(); }
    int underruns() const override { return myUnderruns.load(); }
    bool connected() const override { return myConnected.load(); }
    bool corked() const override { return myCorked.load(); }
    QString priority() const override;

protected:
    AudioOutputBase(AudioSource& source, const Config& config);
    // Waits for the priority helper.
    ~AudioOutputBase() override;

    void log(const QString& line) const;
    // On the render thread, first thing: publishes its kernel thread id.
    void publishRenderThread();
    // From the opening thread once the output plays: raises the render thread on a helper
    // thread (the bus call may wait) and logs what it got.
    void raisePriority();
    // On the render thread, once silent for the idle time: whether it may cork now. False when a
    // wake() came in meanwhile. wake() sets myWakeRequested before it looks at myCorked, and
    // this sets myCorked before it looks at myWakeRequested: one of the two always sees the
    // other, so no wake is lost.
    bool mayCork();

    AudioSource& mySource;
    const Config myConfig;
    std::atomic<double> myLatencyMs{0.0};
    std::atomic<double> myBufferMs{0.0};
    std::atomic<int> myUnderruns{0};
    std::atomic<bool> myConnected{false};
    std::atomic<bool> myCorked{false};
    std::atomic<bool> myWakeRequested{false};
    std::atomic<pid_t> myRenderTid{0};

private:
    std::thread myPriorityThread;
    mutable std::mutex myPriorityMutex;
    QString myPriority;
};
