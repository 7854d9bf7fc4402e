#pragma once
// The fallback without a sound server: an ALSA device written directly by a render thread of
// our own, one period at a time. Silent for the idle time, it stops the device and sleeps on an
// eventfd until wake().
#include "AudioOutputBase.h"
#include "OutputPacer.h"
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

typedef struct _snd_pcm snd_pcm_t;

class AlsaOutput final : public AudioOutputBase {
public:
    // While the device is lost: the source's discard() this often, and a reopen every
    // RetryTicks of it.
    static constexpr int TickMs = 250;
    static constexpr int RetryTicks = 4;
    // The longest one wait for room in the device's buffer lasts before the end is looked for.
    static constexpr int WaitMs = 200;

    // Opens the device; null (with ALSA's reason) when it does not open.
    static std::unique_ptr<AlsaOutput> open(AudioSource& source, const Config& config,
                                            QString* whyNot);
    ~AlsaOutput() override;

    QString driver() const override;
    void wake() override;

private:
    AlsaOutput(AudioSource& source, const Config& config);

    // On the opening thread first, then on the render thread only.
    bool openDevice(double bufferMs, QString* why);
    void closeDevice();
    void run();
    // Renders and writes one block; false once the device is lost.
    bool playBlock();
    bool writeAll(const void* data, int frames);
    void maybeGrow(std::int64_t nowUs);
    void maybeStop(std::int64_t nowUs);
    void restart(std::int64_t nowUs);
    // Sleeps until wake() (or the end), at most timeoutMs (-1: without limit).
    void sleepUntilWoken(int timeoutMs);

    std::thread myThread;
    std::atomic<bool> myQuit{false};
    int myWakeFd = -1;

    // The render thread's own once it runs.
    snd_pcm_t* myPcm = nullptr;
    bool myFloat = true;
    int myBlockFrames = 0;
    int myBufferFrames = 0;
    double myAskedMs = 0.0;
    bool myStopped = false;
    bool myRestartPending = true;
    OutputPacer myPacer;
    OutputPacer::Growth myGrowth;
    std::vector<float> myLeft;
    std::vector<float> myRight;
    std::vector<float> myFloatOut;
    std::vector<std::int16_t> myShortOut;
};
