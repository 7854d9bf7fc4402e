// Exports of long progressions (MIDI, MusicXML) and the ChordPro import at 1,000 and 10,000
// chords: the time must grow linearly. mido writes the same MIDI file for comparison. Every time
// is the median of a few runs.
#include "MessageHook.h"
#include "ovPrefsLayer.h"
#include "ovProgressionManager.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// An odd number, so that the middle of the sorted times, times[3], is a true median. The Python
// script is given the same number.
constexpr int kRounds = 7;
const char* const kTypes[] = {"Major", "Minor 7", "7", "sus 4", "Major 9", "dim 7"};
const char* const kChordPro[] = {"C", "Am7", "G/B", "Fmaj7", "Dm", "E7", "Bb", "C#m"};

// Median seconds of kRounds runs.
double seconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The remainders vary the chords without any randomness, so all rounds and sizes work on
// repeatable data. For i = 7 the chord is ovChord(8, "Minor 7", 1, 4) with 4 as addChord's second
// argument.
ovProgression progression(int chords) {
    // The ampersand can't stand bare in XML, so the title gives the MusicXML export something to
    // escape.
    ovProgression p(QStringLiteral("Bench & Co"), QStringLiteral("Nobody"), 120);
    for (int i = 0; i < chords; ++i)
        p.addChord(ovChord(1 + i % 12, QString::fromLatin1(kTypes[i % 6]), i % 3, 4), 1 + i % 4);
    return p;
}

// The mido comparison: a progression of C major chords of one beat.
ovProgression cMajors(int chords) {
    ovProgression p(QStringLiteral("Bench"), QString(), 120);
    for (int i = 0; i < chords; ++i)
        p.addChord(ovChord(1, QStringLiteral("Major"), 0, 4), 1);
    return p;
}

// Puts eight chords on a line, each in brackets before a syllable: "[C]la [Am7]la " and so on up
// to "[C#m]la ". 1,000 chords make 125 lines and 10,000 make 1,250, so the text grows in step with
// the count.
QByteArray chordProText(int chords) {
    QByteArray text = "{title: Bench}\n{st: Nobody}\n";
    for (int i = 0; i < chords; ++i) {
        text += '[';
        text += kChordPro[i % 8];
        text += "]la ";
        if (i % 8 == 7)
            text += '\n';
    }
    return text;
}

// WriteOnly empties an existing file, so repeated rounds don't append. The file is closed when f
// goes out of scope, which puts the closing inside the caller's timed work.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// timeFor takes a number of chords and returns seconds; it prepares its input before it starts
// timing. Ten times the chords should take ten times as long, so a ratio near 10 means linear
// growth, while quadratic growth would tend towards 100.
void report(const char* name, const std::function<double(int)>& timeFor) {
    const double small = timeFor(1000), large = timeFor(10000);
    std::printf("%-34s 1,000: %9.3f ms   10,000: %9.3f ms   ratio of medians %.2f (linear: 10)\n",
                name, small * 1e3, large * 1e3, large / small);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Must be set before loadPrefs(), so that the preferences are looked up in the temporary
    // folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    platform::setMessageBoxHandler(
        [](const QString& m) { std::printf("message: %s\n", qPrintable(m)); });
    ovPrefsLayer::loadPrefs();
    const QString out = dir.filePath(QStringLiteral("out"));

    report("MIDI export (write file)", [&](int n) {
        const ovProgression p = progression(n);
        return seconds([&] { p.toMIDIFile(out + QStringLiteral(".mid")); });
    });
    report("MusicXML export (write file)", [&](int n) {
        const ovProgression p = progression(n);
        // Times the whole path: building the XML, converting it to UTF-8 and writing the file.
        return seconds([&] { write(out + QStringLiteral(".xml"), p.toMusicXML().toUtf8()); });
    });
    report("ChordPro import (parse and build)", [&](int n) {
        const QByteArray text = chordProText(n);
        // Both steps are timed, from the raw bytes to text and from text to a progression; the
        // result is dropped.
        return seconds([&] {
            ovProgressionManager::chordProProgression(ovProgressionManager::chordProText(text));
        });
    });
    report("ChordPro import (with save)", [&](int n) {
        const QByteArray text = chordProText(n);
        return seconds([&] {
            // Without this the list would grow from round to round, and later rounds would work
            // with more stored progressions than the first.
            ovProgressionManager::Progressions.clear();
            ovProgressionManager::loadChordPro(text);
        });
    });

    // The same 10,000-chord MIDI file written by mido, in the same run.
    const int chords = 10000;
    // Has to describe the same music as the script writes, because the two files are compared byte
    // by byte below.
    const ovProgression p = cMajors(chords);
    const double ours = seconds([&] { p.toMIDIFile(out + QStringLiteral("-ours.mid")); });
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ORVELLA_TEST_DATA "/progressions/write_midi.py"),
                  out + QStringLiteral("-mido.mid"), QString::number(chords),
                  QString::number(kRounds)});
    // waitForFinished also returns false when Python couldn't be started, so a missing interpreter
    // and a failing script both end here. The comparison is optional, hence exit status 0.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::printf("mido comparison skipped: %s\n", python.readAllStandardError().constData());
        return 0;
    }
    // The script prints one number, its median in seconds, which is why it is multiplied by 1e3
    // like ours when printed.
    const double mido = python.readAllStandardOutput().trimmed().toDouble();
    QFile a(out + QStringLiteral("-ours.mid")), b(out + QStringLiteral("-mido.mid"));
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    const bool same = a.readAll() == b.readAll();
    // The ratio is mido's time over ours, so a value above 1 means ours is faster.
    std::printf("MIDI file of %d chords, medians of %d: ours %.3f ms, mido %.3f ms, ratio of "
                "medians mido/ours %.1f; files %s\n",
                chords, kRounds, ours * 1e3, mido * 1e3, mido / ours,
                same ? "identical" : "differ");
    return 0;
}
