// Loads and saves a preference file holding 1,000 progressions of 16 chords with our store and
// with Python's plistlib on the same file, and prints the time ratios.
#include "ovPrefsLayer.h"
#include "plst_ArrayProperty.h"
#include "plst_PropertyList.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProgressions = 1000;
constexpr int kChords = 16;
constexpr int kRounds = 11;

const char* const kTypes[] = {"Major", "Minor 7", "dim 7", "sus 4", "Major 9", "7 b5", "aug 7\r"};

std::shared_ptr<plst_DictProperty> chordDict(int p, int c) {
    auto chord = std::make_shared<plst_DictProperty>();
    chord->Add("type", kTypes[(p + c) % 7]);
    chord->Add("root", 1 + (p * 7 + c) % 12);
    chord->Add("inversion", c % 3);
    chord->Add("octavepos", 4);
    chord->Add("beats", 1.0 + (c % 4) * 0.5);
    chord->Add("num", c % 2);
    chord->Add("denom", 2);
    chord->Add("whole", 1 + c % 4);
    chord->Add("lyrics",
               QStringLiteral("Verse %1, line %2: sing it softly & slowly").arg(p).arg(c));
    return chord;
}

void fill(plst_PropertyList& prefs) {
    prefs.Add("velocity", 110);
    prefs.Add("noteLength", 1200);
    prefs.Add("resflat", true);
    prefs.Add("lastpref", "playback");
    prefs.Add("lastUpdateCheck", platform::Date::now());
    auto progressions = std::make_shared<plst_ArrayProperty>();
    for (int p = 0; p < kProgressions; ++p) {
        auto progression = std::make_shared<plst_DictProperty>();
        progression->Add("title", QStringLiteral("Progression number %1").arg(p));
        progression->Add("tempo", 60 + p % 120);
        progression->Add("composer", QStringLiteral("Somebody Else"));
        progression->Add("playLooped", p % 2 == 0);
        auto chords = std::make_shared<plst_ArrayProperty>();
        for (int c = 0; c < kChords; ++c)
            chords->Append(chordDict(p, c));
        progression->Add("chords", chords);
        progressions->Append(progression);
    }
    prefs.Add("progressions", progressions);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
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

    ovPrefsLayer::loadPrefs(); // first start: an empty file
    QElapsedTimer fillTimer;
    fillTimer.start();
    fill(*ovPrefsLayer::preferences());
    const double fillTime = fillTimer.nsecsElapsed() / 1e9;
    // What one duplicate-guard search of the whole tree costs, for comparison: new nodes are
    // added without one.
    fillTimer.restart();
    const auto stranger = std::make_shared<plst_DictProperty>();
    const bool found = ovPrefsLayer::preferences()->Contains(stranger);
    const double searchTime = fillTimer.nsecsElapsed() / 1e9;
    if (!ovPrefsLayer::writePrefs()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(ovPrefsLayer::prefsFilePath()));
        return 1;
    }
    const QString path = ovPrefsLayer::prefsFilePath();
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
    std::printf("file: %lld bytes, %d progressions of %d chords, medians of %d rounds taken in "
                "turn\n",
                static_cast<long long>(size), kProgressions, kChords, kRounds);
    std::printf("load: ours %.1f ms, plistlib %.1f ms, ratio ours/plistlib %.3f (target <= 0.2); "
                "best rounds %.1f / %.1f ms, ratio %.3f\n",
                ourLoad * 1e3, peerLoad * 1e3, ourLoad / peerLoad, best(loads) * 1e3,
                best(peerLoads) * 1e3, best(loads) / best(peerLoads));
    std::printf("save: ours %.1f ms, plistlib %.1f ms, ratio ours/plistlib %.3f (target <= 0.2); "
                "best rounds %.1f / %.1f ms, ratio %.3f\n",
                ourSave * 1e3, peerSave * 1e3, ourSave / peerSave, best(saves) * 1e3,
                best(peerSaves) * 1e3, best(saves) / best(peerSaves));
    std::printf("fill: %d appends and adds of new nodes took %.1f ms; one search of the whole "
                "tree takes %.2f ms%s\n",
                kProgressions * (kChords + 2), fillTime * 1e3, searchTime * 1e3,
                found ? " (and found a stranger!)" : "");
    const bool met = ourLoad <= 0.2 * peerLoad && ourSave <= 0.2 * peerSave;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 2;
}
