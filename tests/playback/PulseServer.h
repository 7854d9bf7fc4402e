#pragma once
// A sound server of a test's own: one null sink on a private socket, and what it plays as heard
// on the sink's monitor.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace testing_pulse {

using namespace std::chrono_literals;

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

private:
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

// Points this process's sound clients at the server while it lives, and at none of ours after,
// even when the test ends early at a failed assertion.
class ClientsUse {
public:
    explicit ClientsUse(const PulseServer& server) {
        qputenv("PULSE_SERVER", server.clientEnvironment().value("PULSE_SERVER").toUtf8());
    }
    ~ClientsUse() { qunsetenv("PULSE_SERVER"); }
    ClientsUse(const ClientsUse&) = delete;
    ClientsUse& operator=(const ClientsUse&) = delete;
};

// What the server's sink plays, recorded from its monitor as 48 kHz float stereo.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const PulseServer& server) {
        myProcess.setProcessEnvironment(server.clientEnvironment());
        myProcess.start(QStringLiteral("parec"),
                        {QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                         QStringLiteral("--rate=48000"), QStringLiteral("--channels=2"),
                         QStringLiteral("--latency-msec=10"),
                         QStringLiteral("--device=test.monitor")});
        myProcess.waitForStarted(5000);
    }
    ~MonitorRecorder() {
        myProcess.kill();
        myProcess.waitForFinished(5000);
    }

    // Whether a sample louder than `level` arrives within the limit.
    bool hears(float level, std::chrono::milliseconds limit = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            myProcess.waitForReadyRead(50);
            myPending += myProcess.readAllStandardOutput();
            const qsizetype whole = myPending.size() / qsizetype(sizeof(float));
            bool loud = false;
            for (qsizetype i = 0; i < whole && !loud; ++i) {
                float v;
                std::memcpy(&v, myPending.constData() + i * qsizetype(sizeof(float)), sizeof v);
                loud = std::fabs(v) > level;
            }
            myPending.remove(0, whole * qsizetype(sizeof(float)));
            if (loud)
                return true;
        }
        return false;
    }
    // Drops what was recorded so far.
    void forget() {
        myProcess.waitForReadyRead(50);
        myPending += myProcess.readAllStandardOutput();
        // A partly read sample stays, so that the next ones are read whole.
        myPending.remove(0, myPending.size() / qsizetype(sizeof(float)) * qsizetype(sizeof(float)));
    }

private:
    QProcess myProcess;
    QByteArray myPending;
};

} // namespace testing_pulse
