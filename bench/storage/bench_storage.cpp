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
constexpr int kRounds = 7;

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

const char* const kPython = R"(
import plistlib, sys, time, statistics
path, out, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
loads, saves = [], []
for _ in range(rounds):
    t = time.perf_counter()
    with open(path, 'rb') as f:
        data = plistlib.load(f)
    loads.append(time.perf_counter() - t)
    t = time.perf_counter()
    with open(out, 'wb') as f:
        plistlib.dump(data, f, sort_keys=False)
    saves.append(time.perf_counter() - t)
print(statistics.median(loads), statistics.median(saves), len(data['progressions']))
)";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    ovPrefsLayer::loadPrefs(); // first start: an empty file
    fill(*ovPrefsLayer::preferences());
    if (!ovPrefsLayer::writePrefs()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(ovPrefsLayer::prefsFilePath()));
        return 1;
    }
    const QString path = ovPrefsLayer::prefsFilePath();
    const qint64 size = QFile(path).size();
    if (argc > 1) // keep a copy of the file for a closer look
        QFile::copy(path, QString::fromLocal8Bit(argv[1]));

    std::vector<double> loads, saves;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ovPrefsLayer::loadPrefs();
        loads.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        ovPrefsLayer::writePrefs();
        saves.push_back(timer.nsecsElapsed() / 1e9);
    }
    const auto progressions = std::dynamic_pointer_cast<plst_ArrayProperty>(
        ovPrefsLayer::preferences()->GetItem("progressions"));
    if (!progressions || progressions->Count() != kProgressions) {
        std::fprintf(stderr, "the file did not load back whole\n");
        return 1;
    }

    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", kPython, path, config.path() + "/peer.plist", QString::number(kRounds)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "plistlib run failed: %s\n",
                     python.readAllStandardError().constData());
        return 1;
    }
    const QList<QByteArray> peer = python.readAllStandardOutput().trimmed().split(' ');
    const double peerLoad = peer.value(0).toDouble();
    const double peerSave = peer.value(1).toDouble();

    const double ourLoad = median(loads);
    const double ourSave = median(saves);
    std::printf("file: %lld bytes, %d progressions of %d chords, median of %d rounds\n",
                static_cast<long long>(size), kProgressions, kChords, kRounds);
    std::printf("load: ours %.1f ms, plistlib %.1f ms, ratio ours/plistlib %.3f (target <= 0.2)\n",
                ourLoad * 1e3, peerLoad * 1e3, ourLoad / peerLoad);
    std::printf("save: ours %.1f ms, plistlib %.1f ms, ratio ours/plistlib %.3f (target <= 0.2)\n",
                ourSave * 1e3, peerSave * 1e3, ourSave / peerSave);
    const bool met = ourLoad <= 0.2 * peerLoad && ourSave <= 0.2 * peerSave;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 2;
}
