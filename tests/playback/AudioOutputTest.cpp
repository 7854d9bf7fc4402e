// The audio outputs against a sound server of the test's own (a null sink on a private socket):
// what is rendered, corking while silent, waking, growing after underruns, a server that goes
// and comes back, the ALSA fallback through the server's ALSA plugin, and choosing an output.
#include "AudioOutput.h"
#include "AudioOutputBase.h"
#include "PulseServer.h"
#include "SoundSchedule.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testing_pulse::MonitorRecorder;
using testing_pulse::PulseServer;
using testing_pulse::waitFor;

// Counts what the output asks of it; sounds a sine while `loud`, and can stall each render to
// make the server run dry.
class TestSource : public AudioSource {
public:
    std::atomic<bool> loud{true};
    std::atomic<int> stallMs{0};
    std::atomic<long> renders{0};
    std::atomic<long> frames{0};
    std::atomic<long> restarts{0};
    std::atomic<long> discards{0};
    std::atomic<long> badCalls{0};
    // What came first since the last forget(): 1 outputRestarted, 2 renderAudio.
    std::atomic<int> first{0};

    void forget() {
        first.store(0);
        renders.store(0);
        restarts.store(0);
    }

    void renderAudio(float* left, float* right, int n, std::int64_t steadyUs) override {
        happened(2);
        renders.fetch_add(1);
        frames.fetch_add(n);
        // The frames asked stay within the documented bound; the time is the steady clock's.
        if (n < 1 || n > AudioOutput::MaxRenderFrames ||
            std::abs(SoundSchedule::steadyNow() - steadyUs) > 5'000'000)
            badCalls.fetch_add(1);
        for (int i = 0; i < n; ++i) {
            const float v = loud.load() ? 0.2f * std::sin(float(myPhase++) * 0.06f) : 0.0f;
            left[i] = v;
            right[i] = v;
        }
        if (const int ms = stallMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    bool audible() const override { return loud.load(); }
    void outputRestarted() override {
        happened(1);
        restarts.fetch_add(1);
    }
    void discard() override { discards.fetch_add(1); }

private:
    void happened(int what) {
        int none = 0;
        first.compare_exchange_strong(none, what);
    }
    long myPhase = 0;
};

const QRegularExpression LatencyLine(QStringLiteral("latency [0-9.]+ ms$"));

// Lines the output logs, from whichever thread.
struct LogRecorder {
    std::mutex mutex;
    QStringList lines;
    std::function<void(const QString&)> function() {
        return [this](const QString& line) {
            const std::lock_guard lock(mutex);
            lines << line;
        };
    }
    bool contains(const QString& part) {
        const std::lock_guard lock(mutex);
        return !lines.filter(part).isEmpty();
    }
    bool matches(const QRegularExpression& pattern) {
        const std::lock_guard lock(mutex);
        return !lines.filter(pattern).isEmpty();
    }
    QString all() {
        const std::lock_guard lock(mutex);
        return lines.join('\n');
    }
};

// How often the render thread has been switched out (slept or was preempted) so far, found by
// its name; -1 when there is not exactly one.
long renderThreadSwitches() {
    long found = -1;
    int threads = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) ||
            comm.readAll().trimmed() != AudioOutputBase::RenderThreadName)
            continue;
        ++threads;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        found = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                found += line.split(':').last().trimmed().toLong();
    }
    return threads == 1 ? found : -1;
}

class AudioOutputTest : public ::testing::Test {
protected:
    // One server for the suite: starting one takes a while.
    static void SetUpTestSuite() {
        theServer = new PulseServer;
        if (!theServer->start(&theProblem))
            theServer->stop();
    }
    static void TearDownTestSuite() {
        delete theServer;
        theServer = nullptr;
    }

    void SetUp() override {
        if (!theProblem.isEmpty())
            GTEST_SKIP() << "no sound server for the test: " << theProblem.toStdString();
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + myServer.socket()).toUtf8());
        myConfig.idleMs = 600;
        myConfig.quietMs = 200;
        myConfig.log = myLog.function();
    }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }

    std::unique_ptr<AudioOutput> open(const QStringList& drivers) {
        myConfig.drivers = drivers;
        QString why;
        std::unique_ptr<AudioOutput> output = AudioOutput::open(mySource, myConfig, &why);
        EXPECT_TRUE(output) << why.toStdString();
        return output;
    }

    // Silence until it corks, then nothing is rendered; a wake plays again, restarted first.
    void checkCorksAndWakes(AudioOutput& output) {
        mySource.loud.store(false);
        ASSERT_TRUE(waitFor([&] { return output.corked(); })) << myLog.all().toStdString();
        // A request already on its way may still arrive; after that, nothing at all.
        std::this_thread::sleep_for(200ms);
        mySource.forget();
        const long switchesBefore = renderThreadSwitches();
        std::this_thread::sleep_for(1000ms);
        EXPECT_EQ(mySource.renders.load(), 0) << "rendered while corked";
        // The thread sleeps for good: not woken at all, let alone a few hundred times.
        ASSERT_GE(switchesBefore, 0) << "no render thread by its name";
        EXPECT_LE(renderThreadSwitches() - switchesBefore, 2) << "woken while corked";
        EXPECT_TRUE(output.corked());

        mySource.loud.store(true);
        output.wake();
        ASSERT_TRUE(waitFor([&] { return mySource.renders.load() > 0; }));
        EXPECT_EQ(mySource.first.load(), 1) << "rendered before outputRestarted";
        EXPECT_FALSE(output.corked());
        // Sounding, it stays open well past the idle time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * myConfig.idleMs));
        EXPECT_FALSE(output.corked());
    }

    static inline PulseServer* theServer = nullptr;
    static inline QString theProblem;
    PulseServer& myServer = *theServer;
    TestSource mySource;
    LogRecorder myLog;
    AudioOutput::Config myConfig;
};

TEST_F(AudioOutputTest, StreamRendersWhatTheServerAsksWithTheGrantedLatency) {
    std::unique_ptr<AudioOutput> output = open({});
    ASSERT_TRUE(output);
    EXPECT_EQ(output->driver(), QStringLiteral("pulseaudio"));
    ASSERT_TRUE(waitFor([&] { return mySource.frames.load() > 48000 / 4; }));
    EXPECT_EQ(mySource.first.load(), 1) << "rendered before outputRestarted";
    EXPECT_EQ(mySource.badCalls.load(), 0);
    EXPECT_TRUE(output->connected());
    EXPECT_FALSE(output->corked());
    EXPECT_DOUBLE_EQ(output->bufferMs(), 10.0);
    // What the server granted for the 10 ms asked, not what was asked.
    EXPECT_GT(output->latencyMs(), 4.0);
    EXPECT_LT(output->latencyMs(), 30.0);
    // The debug log's line, in the form the sound benchmark reads.
    EXPECT_TRUE(waitFor([&] { return myLog.matches(LatencyLine); })) << myLog.all().toStdString();
    // What it renders is what the sink plays.
    MonitorRecorder heard(myServer);
    EXPECT_TRUE(heard.hears(0.1f));
    // The render thread's priority is decided on a helper thread and logged.
    ASSERT_TRUE(waitFor([&] { return !output->priority().isEmpty(); }));
    EXPECT_TRUE(output->priority().startsWith(QStringLiteral("real-time")) ||
                output->priority().startsWith(QStringLiteral("nice")) ||
                output->priority().startsWith(QStringLiteral("normal: ")))
        << output->priority().toStdString();
    EXPECT_TRUE(waitFor([&] { return myLog.contains(QStringLiteral("priority")); }));
}

TEST_F(AudioOutputTest, StreamCorksWhileSilentAndWakesAtOnce) {
    std::unique_ptr<AudioOutput> output = open({QStringLiteral("pulseaudio")});
    ASSERT_TRUE(output);
    checkCorksAndWakes(*output);
}

TEST_F(AudioOutputTest, StreamGrowsItsBufferAfterUnderrunsAtAQuietMoment) {
    std::unique_ptr<AudioOutput> output = open({QStringLiteral("pulseaudio")});
    ASSERT_TRUE(output);
    ASSERT_TRUE(waitFor([&] { return mySource.renders.load() > 10; }));
    const double before = output->latencyMs();
    // Renders that take longer than the whole buffer: the server runs dry while it sounds.
    mySource.stallMs.store(30);
    ASSERT_TRUE(waitFor([&] { return output->underruns() >= 2; })) << myLog.all().toStdString();
    mySource.stallMs.store(0);
    // Still sounding: no growth yet, since growing is a silence of its own.
    std::this_thread::sleep_for(300ms);
    EXPECT_DOUBLE_EQ(output->bufferMs(), 10.0);
    mySource.loud.store(false);
    ASSERT_TRUE(waitFor([&] { return output->bufferMs() > 10.0; })) << myLog.all().toStdString();
    EXPECT_DOUBLE_EQ(output->bufferMs(), 15.0);
    EXPECT_TRUE(waitFor([&] { return output->latencyMs() > before; }));
    EXPECT_TRUE(waitFor([&] { return myLog.contains(QStringLiteral("grows")); }))
        << myLog.all().toStdString();
}

TEST_F(AudioOutputTest, SilentUnderrunsDoNotCount) {
    myConfig.idleMs = AudioOutput::IdleMs; // long enough to stall many times before corking
    std::unique_ptr<AudioOutput> output = open({QStringLiteral("pulseaudio")});
    ASSERT_TRUE(output);
    mySource.loud.store(false);
    mySource.stallMs.store(30);
    ASSERT_TRUE(waitFor([&] { return mySource.renders.load() > 20; }));
    mySource.stallMs.store(0);
    EXPECT_EQ(output->underruns(), 0);
}

TEST_F(AudioOutputTest, StreamReconnectsWhenTheServerComesBack) {
    std::unique_ptr<AudioOutput> output = open({QStringLiteral("pulseaudio")});
    ASSERT_TRUE(output);
    ASSERT_TRUE(waitFor([&] { return mySource.renders.load() > 0; }));

    myServer.stop();
    ASSERT_TRUE(waitFor([&] { return !output->connected(); }));
    // Nothing piles up meanwhile.
    const long discardsBefore = mySource.discards.load();
    EXPECT_TRUE(waitFor([&] { return mySource.discards.load() >= discardsBefore + 2; }));
    EXPECT_TRUE(myLog.contains(QStringLiteral("has gone"))) << myLog.all().toStdString();

    mySource.forget();
    QString why;
    ASSERT_TRUE(myServer.start(&why)) << why.toStdString();
    ASSERT_TRUE(waitFor([&] { return output->connected() && mySource.renders.load() > 0; }))
        << myLog.all().toStdString();
    EXPECT_EQ(mySource.first.load(), 1) << "rendered before outputRestarted";
    EXPECT_TRUE(myLog.contains(QStringLiteral("is back")));
    // Playing again as before: it still corks and wakes.
    checkCorksAndWakes(*output);
}

TEST_F(AudioOutputTest, EndsPromptlyWhileTheServerIsGone) {
    std::unique_ptr<AudioOutput> output = open({QStringLiteral("pulseaudio")});
    ASSERT_TRUE(output);
    myServer.stop();
    ASSERT_TRUE(waitFor([&] { return !output->connected(); }));
    output.reset(); // a retry loop that did not end would hang here
    QString why;
    EXPECT_TRUE(myServer.start(&why)) << why.toStdString();
}

// The fallback, played through the server's ALSA plugin so that it runs at the sink's pace.
TEST_F(AudioOutputTest, AlsaDeviceRendersCorksAndWakes) {
    myConfig.alsaDevice = QStringLiteral("pulse");
    myConfig.drivers = {QStringLiteral("alsa")};
    QString why;
    std::unique_ptr<AudioOutput> output = AudioOutput::open(mySource, myConfig, &why);
    if (!output)
        GTEST_SKIP() << "no ALSA plugin for the sound server: " << why.toStdString();
    EXPECT_EQ(output->driver(), QStringLiteral("alsa"));
    ASSERT_TRUE(waitFor([&] { return mySource.frames.load() > 48000 / 4; }));
    EXPECT_EQ(mySource.first.load(), 1) << "rendered before outputRestarted";
    EXPECT_EQ(mySource.badCalls.load(), 0);
    EXPECT_TRUE(output->connected());
    EXPECT_GT(output->latencyMs(), 0.0);
    EXPECT_TRUE(myLog.contains(QStringLiteral("latency"))) << myLog.all().toStdString();
    checkCorksAndWakes(*output);
}

TEST(AudioOutputOpen, SaysWhyNoOutputOpened) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/orvella-test/native");
    TestSource source;
    AudioOutput::Config config;
    config.drivers = {QStringLiteral("pulseaudio"), QStringLiteral("nothing")};
    QString why;
    EXPECT_FALSE(AudioOutput::open(source, config, &why));
    qunsetenv("PULSE_SERVER");
    EXPECT_TRUE(why.startsWith(QStringLiteral("pulseaudio: "))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("; nothing: no such output"))) << why.toStdString();
    EXPECT_EQ(source.renders.load(), 0);
}

} // namespace
