// Loads and saves the preference file of 10,000 stored progressions of 16 chords, the store the
// goals are set for (the memory benchmark starts the program with the same file), with our store
// and with Python's plistlib, and prints the ratios of the medians.
#include "StoredProgressions.h"
#include "ovPrefsLayer.h"
#include "plst_ArrayProperty.h"
#include "plst_PropertyList.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProgressions = 10000;
constexpr int kRounds = 7;
// Ours takes at most this share of plistlib's time, to load and to save.
constexpr double kGoal = 0.1;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Loads and saves the file once per line it reads, printing both times. The previous round's
// data is let go inside the timed load, as our store lets go of its previous document.
const char* const kPython = R"(
import plistlib, sys, time
path, out = sys.argv[1], sys.argv[2]
data = None
for line in sys.stdin:
    t = time.perf_counter()
    with open(path, 'rb') as f:
        data = plistlib.load(f)
    load = time.perf_counter() - t
    t = time.perf_counter()
    with open(out, 'wb') as f:
        plistlib.dump(data, f, sort_keys=False)
    save = time.perf_counter() - t
    print(load, save, len(data['progressions']), flush=True)
)";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    const QString path = ovPrefsLayer::prefsFilePath();
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(benchData::prefsWithProgressions(kProgressions)) < 0) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    ovPrefsLayer::loadPrefs();
    // What one duplicate-guard search of the whole tree costs, for comparison: new nodes are
    // added without one.
    QElapsedTimer searchTimer;
    searchTimer.start();
    const auto stranger = std::make_shared<plst_DictProperty>();
    const bool found = ovPrefsLayer::preferences()->Contains(stranger);
    const double searchTime = searchTimer.nsecsElapsed() / 1e9;
    const qint64 size = QFile(path).size();
    if (argc > 1) // keep a copy of the file for a closer look
        QFile::copy(path, QString::fromLocal8Bit(argv[1]));

    QProcess python;
    python.start("/usr/bin/python3", {"-c", kPython, path, config.path() + "/peer.plist"});
    if (!python.waitForStarted()) {
        std::fprintf(stderr, "cannot start /usr/bin/python3\n");
        return 1;
    }

    // The two sides take turns, so that a busy machine slows both alike.
    std::vector<double> loads, saves, peerLoads, peerSaves;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ovPrefsLayer::loadPrefs();
        loads.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        ovPrefsLayer::writePrefs();
        saves.push_back(timer.nsecsElapsed() / 1e9);

        python.write("round\n");
        while (!python.canReadLine())
            if (!python.waitForReadyRead(600000)) {
                std::fprintf(stderr, "plistlib run failed: %s\n",
                             python.readAllStandardError().constData());
                return 1;
            }
        const QList<QByteArray> peer = python.readLine().trimmed().split(' ');
        peerLoads.push_back(peer.value(0).toDouble());
        peerSaves.push_back(peer.value(1).toDouble());
        if (peer.value(2).toInt() != kProgressions) {
            std::fprintf(stderr, "plistlib did not read the file whole\n");
            return 1;
        }
    }
    python.closeWriteChannel();
    python.waitForFinished();

    const auto progressions = std::dynamic_pointer_cast<plst_ArrayProperty>(
        ovPrefsLayer::preferences()->GetItem("progressions"));
    if (!progressions || progressions->Count() != kProgressions) {
        std::fprintf(stderr, "the file did not load back whole\n");
        return 1;
    }
    const double peerLoad = median(peerLoads);
    const double peerSave = median(peerSaves);
    const double ourLoad = median(loads);
    const double ourSave = median(saves);
    std::printf("file: %.1f MiB, %d progressions of 16 chords, medians of %d rounds taken in "
                "turn\n",
                size / 1048576.0, kProgressions, kRounds);
    std::printf("load: median ours %.1f ms, plistlib %.1f ms, ratio of medians ours/plistlib "
                "%.3f (target <= %.1f)\n",
                ourLoad * 1e3, peerLoad * 1e3, ourLoad / peerLoad, kGoal);
    std::printf("save: median ours %.1f ms, plistlib %.1f ms, ratio of medians ours/plistlib "
                "%.3f (target <= %.1f)\n",
                ourSave * 1e3, peerSave * 1e3, ourSave / peerSave, kGoal);
    std::printf("one search of the whole tree takes %.2f ms%s\n", searchTime * 1e3,
                found ? " (and found a stranger!)" : "");
    const bool met = ourLoad <= kGoal * peerLoad && ourSave <= kGoal * peerSave;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 2;
}
