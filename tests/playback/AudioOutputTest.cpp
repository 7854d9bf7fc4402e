// The audio outputs against a sound server of the test's own (a null sink on a private socket):
// what is rendered, corking while silent, waking, growing after underruns, a server that goes
// and comes back, the ALSA fallback through the server's ALSA plugin, and choosing an output.
#include "AudioOutput.h"
#include "AudioOutputBase.h"
#include "SoundSchedule.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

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
    QString all() {
        const std::lock_guard lock(mutex);
        return lines.join('\n');
    }
};

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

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

// A sound server in a folder of its own: no configuration read, one null sink at 48 kHz, the
// native protocol on a private socket that PULSE_SERVER points the client library at.
class PulseServer {
public:
    PulseServer() {
        mySocket = myDir.filePath(QStringLiteral("native"));
        QDir(myDir.path()).mkpath(QStringLiteral("home"));
    }
    ~PulseServer() { stop(); }

    QString socket() const { return mySocket; }

    bool start(QString* why) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), myDir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), myDir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), myDir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), myDir.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        myProcess.setProcessEnvironment(env);
        myProcess.setProcessChannelMode(QProcess::MergedChannels);
        myProcess.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
             QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(mySocket),
             QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=test rate=48000 "
                            "format=float32le channels=2")});
        if (!myProcess.waitForStarted(5000)) {
            *why = QStringLiteral("pulseaudio did not start: ") + myProcess.errorString();
            return false;
        }
        const bool answering =
            waitFor([&] { return !pactl({QStringLiteral("info")}).isEmpty(); }, 10s);
        if (!answering) {
            myProcess.kill();
            myProcess.waitForFinished(2000);
            *why = QStringLiteral("pulseaudio did not answer: ") +
                   QString::fromLocal8Bit(myProcess.readAll());
            return false;
        }
        // The null sink renders far ahead while nothing plays and can take back only a little
        // of it, so a stream that arrives then waits up to two seconds. A stream that keeps it
        // at a short pace from the start spares every test that wait.
        myKeeper.setProcessEnvironment(clientEnvironment());
        myKeeper.setStandardInputFile(QStringLiteral("/dev/zero"));
        myKeeper.start(QStringLiteral("pacat"),
                       {QStringLiteral("--latency-msec=10"), QStringLiteral("--raw")});
        if (!myKeeper.waitForStarted(5000) ||
            !waitFor([&] { return sinkLatencyUs() < 100'000; }, 10s)) {
            stop();
            *why = QStringLiteral("the null sink did not settle");
            return false;
        }
        return true;
    }

    void stop() {
        if (myProcess.state() == QProcess::NotRunning)
            return;
        myKeeper.kill();
        myKeeper.waitForFinished(5000);
        myProcess.kill();
        myProcess.waitForFinished(5000);
    }

private:
    QProcessEnvironment clientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + mySocket);
        return env;
    }
    // What pactl prints; empty when it fails.
    QByteArray pactl(const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(clientEnvironment());
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(2000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return {};
        return process.readAllStandardOutput();
    }
    long sinkLatencyUs() const {
        const QByteArray text = pactl({QStringLiteral("list"), QStringLiteral("sinks")});
        const int at = text.indexOf("\tLatency: ");
        return at < 0 ? -1 : text.mid(at + 11).split(' ').first().toLong();
    }

    QTemporaryDir myDir;
    QString mySocket;
    QProcess myProcess;
    QProcess myKeeper;
};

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
    EXPECT_TRUE(myLog.contains(QStringLiteral("latency"))) << myLog.all().toStdString();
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
