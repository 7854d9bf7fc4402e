// The chord browser's start and chord-change times.
//
//   bench_browser [runs]       starts this program as a browser and the peer program `runs`
//                              times each, alternating, and prints launch-to-painted medians
//                              and their ratio; then measures chord changes in one browser
//   bench_browser --browser    (child) opens the chord browser, prints when it has painted
//   bench_browser --latency N  (child) N chord changes by key and by the type menu, each timed
//                              from the key to the keyboard repainted and the notes started
//   bench_browser --pieces     where the browser's start goes, piece by piece
//   bench_browser --shots DIR  screenshots of the browser in its sizes, inverted, with the
//                              information palette, and a page of drawn chord pictures
#include "ApplicationStyle.h"
#include "ChordBrowser.h"
#include "MainWindow.h"
#include "PlasticButtonClass.h"
#include "StartupWarmUp.h"
#include "bqSpiffyPopup.h"
#include "infoWin.h"
#include "ovChordTypeMenu.h"
#include "ovGlobalToolbox_images.h"
#include "ovKeyboardCanvas.h"
#include "ovNotePlayer.h"
#include "ovOctaveControl.h"
#include "ovPrefsLayer.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

long long monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs when the keyboard has painted for the first time after being armed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    bool painted = false;
    long long paintedAt = 0;
    std::function<void()> onFirstPaint;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !armedOff) {
            armedOff = true;
            o->removeEventFilter(this);
            // Queued behind the paint: it runs once the painted window has been flushed.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    painted = true;
                    paintedAt = monotonicNs();
                    if (onFirstPaint)
                        onFirstPaint();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool armedOff = false;
};

// Forwards to the real synthesizer and notes when the first note of a chord started.
class TimedPlayer : public ovNotePlayer {
public:
    long long firstNoteAt = 0;
    void PlayNote(int note, int velocity) override {
        if (velocity > 0 && firstNoteAt == 0)
            firstNoteAt = monotonicNs();
        ovNotePlayer::PlayNote(note, velocity);
    }
};

int runBrowser() {
    const bool phases = qEnvironmentVariableIsSet("BENCH_PHASES");
    const long long t0 = monotonicNs();
    ChordBrowser::install();
    MainWindow* w = MainWindow::instance();
    if (phases)
        std::fprintf(stderr, "window made and opened: %.1f ms\n", (monotonicNs() - t0) / 1e6);
    PaintWatch watch(w->kk());
    watch.onFirstPaint = [&watch] {
        std::printf("painted %lld\n", watch.paintedAt);
        std::fflush(stdout);
        std::_Exit(0); // what the OS gives back at exit is not start-up
    };
    return QApplication::exec();
}

int runLatency(int n) {
    TimedPlayer* timed = nullptr;
    MainWindow::setPlayerFactory([&] {
        auto p = std::make_unique<TimedPlayer>();
        timed = p.get();
        return p;
    });
    MainWindow* w = MainWindow::instance();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::vector<double> byKey, byMenu;
    // Keys that always change the chord: root letters in turn and the type steps.
    const char* keys[] = {"c", "d", "e", "f", "g", "a", "b"};
    for (int i = 0; i < n; ++i) {
        const bool menu = i % 2;
        PaintWatch watch(w->kk());
        timed->firstNoteAt = 0;
        const long long t0 = monotonicNs();
        if (menu) {
            // A choice in the type menu, then Play.
            w->thekind()->moveDown();
            w->playbutton_Action(false);
        } else {
            const QString k = QLatin1String(keys[(i / 2) % 7]);
            QKeyEvent change(QEvent::KeyPress, 0, Qt::NoModifier, k);
            QCoreApplication::sendEvent(w, &change);
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(w, &space);
        }
        QElapsedTimer limit;
        limit.start();
        while (!watch.painted && limit.elapsed() < 1000)
            QApplication::processEvents();
        const long long done = std::max(watch.paintedAt, timed->firstNoteAt);
        (menu ? byMenu : byKey).push_back((done - t0) / 1e6);
        QThread::msleep(20);
        QApplication::processEvents();
    }
    auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("chord change by key:  median %.2f ms, worst %.2f ms (%zu changes)\n",
                median(byKey), worst(byKey), byKey.size());
    std::printf("chord change by menu: median %.2f ms, worst %.2f ms (%zu changes)\n",
                median(byMenu), worst(byMenu), byMenu.size());
    std::printf("frame budget 16 ms: %s\n",
                std::max(worst(byKey), worst(byMenu)) <= 16 ? "met" : "MISSED");
    std::fflush(stdout);
    std::_Exit(0);
}

void save(QWidget* w, const QString& dir, const char* name) {
    QApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

int runShots(const QString& dir) {
    QDir().mkpath(dir);
    ChordBrowser::install();
    MainWindow* w = MainWindow::instance();
    const char* names[] = {"browser-small.png", "browser-medium.png", "browser-large.png"};
    for (int size : {0, 1, 2}) {
        ovPrefsLayer::setPrefInteger(QStringLiteral("keysize"), size);
        w->properSize();
        save(w, dir, names[size]);
    }
    ovPrefsLayer::setPrefInteger(QStringLiteral("keysize"), 1);
    w->properSize();
    w->thekind()->jumpTo(QStringLiteral("Major 9"));
    w->thenote()->jumpTo(QStringLiteral("Eb/D#"));
    w->invr_Action();
    save(w, dir, "browser-inverted.png");
    w->kk()->paintDown(13);
    save(w, dir, "browser-held-key.png");
    w->kk()->paintUp(0);
    w->infoButton_MouseUp();
    save(infoWin::instance(), dir, "palette.png");
    save(w, dir, "browser-info-lit.png");

    QImage page(560, 420, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        QPainter g(&page);
        const std::pair<int, const char*> chords[] = {{1, "Major"}, {2, "Minor 7"}, {8, "Major 9"}};
        int y = 10;
        for (auto [root, type] : chords) {
            ovChord(root, QLatin1String(type), 0, 4).draw(g, 20, y, 540);
            y += 120;
        }
    }
    page.save(dir + QStringLiteral("/chord-pictures.png"));
    std::printf("screenshots in %s\n", qPrintable(dir));
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("BENCH_HOLD_MS")) {
        // Keeps the windows up for a screenshot of the whole screen.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < qEnvironmentVariableIntValue("BENCH_HOLD_MS"))
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    std::_Exit(0);
}

// Where the browser's start goes, piece by piece, in one process.
int runPieces() {
    QElapsedTimer t;
    t.start();
    auto lap = [&](const char* what) {
        std::printf("  %-34s %6.1f ms\n", what, t.nsecsElapsed() / 1e6);
        t.restart();
    };
    { QWidget w; }
    lap("first widget");
    { QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("C")); }
    lap("first text measured (font database)");
    { ovNotePlayer p; }
    lap("note player (synthesizer thread)");
    {
        ovKeyboardCanvas kc;
        ovGlobalToolbox::loadImages(kc);
    }
    lap("key pictures, first load");
    {
        ovKeyboardCanvas kc;
        ovGlobalToolbox::loadImages(kc);
    }
    lap("key pictures, again");
    { ovOctaveControl o; }
    lap("octave strip");
    {
        // The first row of any popup connects Qt's accessibility to the session bus.
        QComboBox c;
        c.addItem(QStringLiteral("x"));
    }
    lap("first popup row (accessibility)");
    {
        ovChordTypeMenu m;
        m.Open();
    }
    lap("type menu rows");
    {
        PlasticButtonClass b;
        b.resize(75, 20);
        b.DrawButton();
    }
    lap("Play button");
    MainWindow* w = MainWindow::instance();
    lap("chord browser made and opened");
    w->kk()->repaint();
    lap("keyboard painted");
    std::fflush(stdout);
    std::_Exit(0);
}

// A child's clock reading printed after the word, in ms since t0; -1 when it printed none.
double stampAfter(const QString& out, const QString& word, long long t0) {
    const int at = out.indexOf(word + QLatin1Char(' '));
    if (at < 0)
        return -1;
    const long long ns =
        out.mid(at + word.size() + 1).section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();
    return (ns - t0) / 1e6;
}

// Launch to painted; *made gets launch to the application object made.
double launch(const QString& program, const QStringList& args, double* made = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long t0 = monotonicNs();
    p.start(program, args);
    p.waitForFinished(60000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (made)
        *made = stampAfter(out, QStringLiteral("application"), t0);
    return stampAfter(out, QStringLiteral("painted"), t0);
}

int runCompare(int runs) {
    const QString self = QCoreApplication::applicationFilePath();
    const QString peer =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_browser_peer");
    const QString peerSynth = peer + QStringLiteral("_synth");
    std::vector<double> browser, minimal, minimalSynth, browserMade, minimalMade;
    // One run of each first, not counted: it warms the file cache for all alike.
    launch(self, {QStringLiteral("--browser")});
    launch(peer, {});
    launch(peerSynth, {});
    for (int i = 0; i < runs; ++i) {
        double made = -1;
        minimal.push_back(launch(peer, {}, &made));
        minimalMade.push_back(made);
        browser.push_back(launch(self, {QStringLiteral("--browser")}, &made));
        browserMade.push_back(made);
        minimalSynth.push_back(launch(peerSynth, {}));
    }
    const double b = median(browser), m = median(minimal), ms = median(minimalSynth);
    std::printf("launch to painted, median of %d runs on %s:\n", runs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  minimal Qt widgets program:                   %.1f ms\n", m);
    std::printf("  the same, linked with the synthesizer library: %.1f ms\n", ms);
    std::printf("  chord browser:                                %.1f ms\n", b);
    std::printf("  ratio %.2f (at most 1.50 asked); %.2f against the peer that loads the same "
                "synthesizer library\n",
                b / m, b / ms);
    // Where the difference lies: up to the application object (loading, connecting to the
    // display) or in the window itself.
    const double bm = median(browserMade), mm = median(minimalMade);
    std::printf("  to the application object: %.1f ms and %.1f ms; from it to painted: %.1f ms "
                "and %.1f ms (minimal program, chord browser)\n",
                mm, bm, m - mm, b - bm);
    std::fflush(stdout);
    QProcess latency;
    latency.setProcessChannelMode(QProcess::ForwardedChannels);
    latency.start(self, {QStringLiteral("--latency"), QStringLiteral("60")});
    latency.waitForFinished(120000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--exit") == 0)
        return 0; // how long loading the program and its libraries takes
    // The browser starts as the program does.
    if (argc > 1 && std::strcmp(argv[1], "--browser") == 0)
        StartupWarmUp::begin();
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--browser") == 0) {
        std::printf("application %lld\n", monotonicNs());
        StartupWarmUp::applicationMade();
        ApplicationStyle::install();
    }
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--browser"))
        return runBrowser();
    if (args.value(1) == QLatin1String("--latency"))
        return runLatency(std::max(2, args.value(2).toInt()));
    if (args.value(1) == QLatin1String("--pieces"))
        return runPieces();
    if (args.value(1) == QLatin1String("--shots"))
        return runShots(args.value(2, QStringLiteral("shots")));
    return runCompare(std::max(1, args.value(1, QStringLiteral("9")).toInt()));
}
