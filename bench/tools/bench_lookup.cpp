// The reverse lookup over every non-empty set of pitch classes (4,095 sets), against tonal's
// Chord.detect on the same sets in the same run. What counts is the window as a user meets it:
// performLookup from the marked keys to the refilled result list, against the target below.
// Two steps inside it are measured too, to show where the time goes: the keyboard's signature
// with the index lookup, and the index lookup alone. Ours and tonal take turns run by run;
// prints the medians, the readings each finds and the ratios of the medians, the window's first.
//   usage: bench_lookup DETECT_SCRIPT [runs]
#include "ChordSignatureIndex.h"
#include "ResultListBox.h"
#include "ovChordTypeConstants.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovKeyboardCanvas.h"
#include "reverseLookup.h"
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How much faster than tonal the window's lookup must be, as the user meets it.
constexpr double kTargetRatio = 100;

QString signatureOf(int mask) {
    QStringList keys;
    for (int pc = 0; pc < 12; ++pc)
        if (mask & (1 << pc))
            keys << QString::number(pc + 1);
    return keys.join(QLatin1Char('|'));
}

// One run, in microseconds.
double timed(const std::function<void()>& body) {
    const auto t0 = Clock::now();
    body();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString script = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 9;

    ovChordTypeConstants::loadAllTypes();
    std::vector<QString> signatures;
    for (int mask = 1; mask < 4096; ++mask)
        signatures.push_back(signatureOf(mask));

    // The index lookup: chords and row names, as the window keeps them.
    ChordSignatureIndex::current();
    long indexReadings = 0;
    int indexSets = 0;
    const auto indexRun = [&] {
        indexReadings = 0;
        indexSets = 0;
        for (const QString& sig : signatures) {
            std::vector<ovChordPtr> results;
            QStringList rows;
            for (const ChordSignatureIndex::Entry* e :
                 ChordSignatureIndex::current().matches(sig)) {
                results.push_back(std::make_shared<ovChord>(e->root, e->type, 0, 4));
                rows << ovGlobalToolbox::normalRootName(e->root) + QLatin1Char(' ') + e->type;
            }
            indexReadings += long(results.size());
            indexSets += results.empty() ? 0 : 1;
        }
    };

    reverseLookup* window = reverseLookup::instance();
    ovKeyboardCanvas* board = window->chooseyBoard();
    const auto markKeys = [board](int mask) {
        for (int k = 1; k <= 12; ++k)
            board->sequenceStates[k] =
                (mask & (1 << (k - 1))) ? QStringLiteral("1") : QStringLiteral("0");
    };

    // The same from marked keys: the keyboard's signature, then the index.
    long keyedReadings = 0;
    const auto keyedRun = [&] {
        keyedReadings = 0;
        for (int mask = 1; mask < 4096; ++mask) {
            markKeys(mask);
            std::vector<ovChordPtr> results;
            QStringList rows;
            for (const ChordSignatureIndex::Entry* e :
                 ChordSignatureIndex::current().matches(board->generateSignature())) {
                results.push_back(std::make_shared<ovChord>(e->root, e->type, 0, 4));
                rows << ovGlobalToolbox::normalRootName(e->root) + QLatin1Char(' ') + e->type;
            }
            keyedReadings += long(results.size());
        }
    };

    // The window: marked keys in, result list out.
    long windowReadings = 0;
    const auto windowRun = [&] {
        windowReadings = 0;
        for (int mask = 1; mask < 4096; ++mask) {
            markKeys(mask);
            window->performLookup();
            windowReadings += window->resultlist()->count();
        }
    };

    // tonal runs once over every set for each line it reads, so that the two take turns.
    QProcess node;
    if (!script.isEmpty()) {
        node.start(QStringLiteral("node"), {script});
        if (!node.waitForStarted()) {
            std::printf("  tonal: node did not start\n");
            return 1;
        }
    }
    std::vector<double> index, keyed, windowed, peer;
    QJsonObject peerRun;
    for (int r = 0; r < runs; ++r) {
        index.push_back(timed(indexRun));
        keyed.push_back(timed(keyedRun));
        windowed.push_back(timed(windowRun));
        if (script.isEmpty())
            continue;
        node.write("run\n");
        while (!node.canReadLine())
            if (!node.waitForReadyRead(300000)) {
                std::printf("  tonal: node did not run (%s)\n",
                            node.readAllStandardError().trimmed().constData());
                return 1;
            }
        peerRun = QJsonDocument::fromJson(node.readLine()).object();
        peer.push_back(peerRun.value(QStringLiteral("us")).toDouble());
    }
    node.closeWriteChannel();
    node.waitForFinished();
    const double indexUs = median(index), keyedUs = median(keyed), windowUs = median(windowed);

    std::printf("reverse lookup over %zu pitch-class sets (medians of %d runs%s)\n",
                signatures.size(), runs, script.isEmpty() ? "" : ", ours and tonal in turn");
    std::printf("  ours, through the window: %9.0f us  %5.2f us/set  %ld readings\n", windowUs,
                windowUs / double(signatures.size()), windowReadings);
    std::printf("    its keys and index lookup: %6.0f us  %5.2f us/set  %ld readings\n", keyedUs,
                keyedUs / double(signatures.size()), keyedReadings);
    std::printf("    its index lookup alone:    %6.0f us  %5.2f us/set  %ld readings in %d sets\n",
                indexUs, indexUs / double(signatures.size()), indexReadings, indexSets);

    if (script.isEmpty()) {
        std::printf("  tonal: no detect script given\n");
        return 0;
    }
    const double peerUs = median(peer);
    std::printf("  tonal Chord.detect:       %9.0f us  %5.2f us/set  %d readings in %d sets\n",
                peerUs, peerUs / double(signatures.size()),
                peerRun.value(QStringLiteral("readings")).toInt(),
                peerRun.value(QStringLiteral("withReadings")).toInt());
    const double windowRatio = peerUs / windowUs;
    std::printf("  tonal / ours through the window: %.1fx (target: at least %.0fx, %s)\n",
                windowRatio, kTargetRatio, windowRatio >= kTargetRatio ? "met" : "NOT met");
    std::printf("  tonal / ours from marked keys %.1fx, index lookup alone %.1fx\n",
                peerUs / keyedUs, peerUs / indexUs);
    window->close();
    return 0;
}
