/*
 * Holds what an output needs around its render thread: the thread publishes its id, the opening
 * thread then has a helper raise that id's priority, and mayCork() settles the race between going
 * silent and wake().
 */
#include "AudioOutputBase.h"

#include "RealtimePriority.h"
#include <pthread.h>
#include <unistd.h>

AudioOutputBase::AudioOutputBase(AudioSource& source, const Config& config)
    : mySource(source), myConfig(config) {
    myBufferMs.store(config.bufferMs);
}

AudioOutputBase::~AudioOutputBase() {
    // The helper uses this object's mutex, log and priority text, so it has to end before they go.
    if (myPriorityThread.joinable())
        myPriorityThread.join();
}

QString AudioOutputBase::priority() const {
    const std::lock_guard lock(myPriorityMutex);
    return myPriority;
}

void AudioOutputBase::log(const QString& line) const {
    if (myConfig.log)
        myConfig.log(line);
}

void AudioOutputBase::publishRenderThread() {
    // Named so that it can be told apart in a profiler or top -H.
    pthread_setname_np(pthread_self(), RenderThreadName);
    myRenderTid.store(gettid());
}

void AudioOutputBase::raisePriority() {
    const pid_t tid = myRenderTid.load();
    if (tid == 0 || myPriorityThread.joinable())
        return;
    // Named here: the helper may outlive the derived output's destructor body.
    const QString name = driver();
    myPriorityThread = std::thread([this, tid, name] {
        const QString granted = RealtimePriority::raise(tid);
        {
            // Locked for the assignment only, so priority() never waits for the raise itself.
            const std::lock_guard lock(myPriorityMutex);
            myPriority = granted;
        }
        log(QStringLiteral("%1 render thread priority: %2").arg(name, granted));
    });
}

bool AudioOutputBase::mayCork() {
    myCorked.store(true);
    if (!myWakeRequested.load())
        return true;
    // Undone, since the stream goes on playing.
    myCorked.store(false);
    return false;
}
