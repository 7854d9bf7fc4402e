#pragma once
// A playback stream of the desktop's sound server, on the PulseAudio client library's
// asynchronous API run by a main loop on a thread of our own: the render thread. Every write
// request of the server is rendered there, as asked, into buffers made before it starts.
#include "AudioOutputBase.h"
#include "OutputPacer.h"
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct pa_context;
struct pa_mainloop;
struct pa_stream;
struct pa_time_event;

class PulseOutput final : public AudioOutputBase {
public:
    // A server that neither plays nor refuses within this long is taken as absent.
    static constexpr int OpenTimeoutMs = 2000;
    // While the server is gone: the source's discard() this often, a fresh connection every
    // RetryTicks of it, and an attempt that hangs given up after GiveUpTicks.
    static constexpr int TickMs = 250;
    static constexpr int RetryTicks = 3;
    static constexpr int GiveUpTicks = 8;

    // Connects and waits until the stream plays; null (with the reason) when it does not.
    static std::unique_ptr<PulseOutput> open(AudioSource& source, const Config& config,
                                             QString* whyNot);
    ~PulseOutput() override;

    QString driver() const override;
    void wake() override;

private:
    enum class Opening { Waiting, Ready, Failed };

    PulseOutput(AudioSource& source, const Config& config);

    // Everything below runs on the render thread.
    void run();
    void connectContext();
    void createStream();
    void tearDown();
    void lost(const QString& why);
    void handleLoss();
    void streamReady();
    void readGranted();
    void write(std::size_t bytes);
    void underflow();
    void maybeGrow(std::int64_t nowUs);
    void maybeCork(std::int64_t nowUs);
    void uncork();
    void startTicking();
    void stopTicking();
    void tick();
    void finishOpening(Opening result, const QString& why = {});

    pa_mainloop* myLoop = nullptr;
    std::thread myThread;
    std::atomic<bool> myQuit{false};

    std::mutex myOpenMutex;
    std::condition_variable myOpenChanged;
    Opening myOpening = Opening::Waiting;
    QString myOpenError;

    // The render thread's own.
    pa_context* myContext = nullptr;
    pa_stream* myStream = nullptr;
    pa_time_event* myTick = nullptr;
    int myTicks = 0;
    int myAttemptTicks = 0;
    bool myEverReady = false;
    bool myLost = false;
    QString myLostWhy;
    bool myStreamCorked = false;
    bool myRestartPending = true;
    OutputPacer myPacer;
    double myAskedMs = 0.0;
    double myGrowingTo = 0.0;
    bool myGrowing = false;
    OutputPacer::Growth myGrowth;
    int myGrantedFrames = 0;
    double myGrantedBufferMs = 0.0;
    double myRequestMs = 0.0;
    QString myGrowthNote;
    std::vector<float> myLeft;
    std::vector<float> myRight;
};
