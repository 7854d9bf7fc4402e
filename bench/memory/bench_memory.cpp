// The program's resident memory after it has started and played one chord, beside a minimal Qt
// widgets program's, in one run; then the start (launch until it answers on the bus) and the
// quit-save (SIGTERM until it has ended) with 10,000 stored progressions of 16 chords.
// usage: bench_memory BUILD_DIR [runs]   (on a session bus of its own: see run.sh)
#include "StoredProgressions.h"
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

const QString kService = QStringLiteral("org.orvella.Orvella");

QString build;
QTemporaryDir scratch;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Resident memory in MiB.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

// An environment of fresh folders. Without a sound device, ALSA's null device stands in, so
// that a chord really is rendered to an output.
QProcessEnvironment environment(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_RUNTIME_DIR", folder + "/runtime");
    env.insert("ALSA_CONFIG_PATH", scratch.filePath("asound.conf"));
    env.insert("PULSE_SERVER", "unix:/nonexistent");
    return env;
}

QDBusMessage call(const QString& method, int timeoutMs, const QVariantList& arguments = {}) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(kService, "/org/orvella/Orvella", kService, method);
    m.setArguments(arguments);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, timeoutMs);
}

struct Run {
    QTemporaryDir folder;
    QProcess program;
    double startMs = 0;

    explicit Run(const QByteArray& prefs) {
        QDir().mkpath(folder.filePath("config"));
        QDir().mkpath(folder.filePath("runtime"));
        QFile::setPermissions(folder.filePath("runtime"), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        QFile file(folder.filePath("config/org.orvella.Orvella.plist"));
        if (file.open(QIODevice::WriteOnly))
            file.write(prefs);
        file.close();
        program.setProcessEnvironment(environment(folder.path()));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        program.start(build + "/src/app/orvella", {});
        // Started once it answers: the call waits behind the start-up work.
        while (timer.elapsed() < 30000 && program.state() != QProcess::NotRunning) {
            if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value() &&
                call("ShowChord", 5000, {"C", "Major"}).type() == QDBusMessage::ReplyMessage)
                break;
            QThread::msleep(2);
        }
        startMs = timer.nsecsElapsed() / 1e6;
    }
    double quitMs() {
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(program.processId()), SIGTERM);
        program.waitForFinished(30000);
        return timer.nsecsElapsed() / 1e6;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_memory BUILD_DIR [runs]\n");
        return 2;
    }
    build = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "no session bus: run bench/memory/run.sh\n");
        return 2;
    }
    {
        QFile alsa(scratch.filePath("asound.conf"));
        alsa.open(QIODevice::WriteOnly);
        alsa.write("pcm.!default { type null }\n");
    }

    // 1. Memory after starting and playing one chord.
    const QByteArray laterStart = benchData::prefsWithProgressions(0);
    std::vector<double> programMiB, peerMiB;
    for (int i = 0; i < runs; ++i) {
        Run run(laterStart);
        QThread::msleep(1000); // the SoundFont loads on its own thread
        call("PlayChord", 5000);
        QThread::msleep(1500); // the chord sounds to its end
        programMiB.push_back(residentMiB(run.program.processId()));
        run.quitMs();

        QTemporaryDir folder;
        QProcess peer;
        peer.setProcessEnvironment(environment(folder.path()));
        peer.start(build + "/bench/memory/bench_memory_peer", {});
        peer.waitForReadyRead(10000);
        QThread::msleep(1500);
        peerMiB.push_back(residentMiB(peer.processId()));
        peer.kill();
        peer.waitForFinished(5000);
    }
    std::printf("resident memory after start and one chord (platform %s, medians of %d runs):\n"
                "  orvella %.1f MiB, minimal Qt program %.1f MiB, ratio of medians %.2f (target: "
                "at most 64 MiB)\n",
                qgetenv("QT_QPA_PLATFORM").constData(), runs, median(programMiB), median(peerMiB),
                median(programMiB) / median(peerMiB));
    std::fflush(stdout);

    // 2. Start and quit-save with 10,000 stored progressions.
    const QByteArray many = benchData::prefsWithProgressions(10000);
    std::vector<double> start, quit, emptyStart;
    for (int i = 0; i < runs; ++i) {
        {
            Run run(many);
            start.push_back(run.startMs);
            quit.push_back(run.quitMs());
        }
        Run empty(laterStart);
        emptyStart.push_back(empty.startMs);
        empty.quitMs();
    }
    std::printf("10,000 stored progressions (%.1f MiB preference file, medians of %d runs):\n"
                "  start %.0f ms (target under 1000; with no progressions %.0f ms), quit-save "
                "%.0f ms (target under 600)\n",
                many.size() / 1048576.0, runs, median(start), median(emptyStart), median(quit));
    return 0;
}
