// The chord browser's chord-change times, built inside this program; the program's own start
// is measured from outside by bench_browser_start.
//
//   bench_browser [N]          N chord changes by key and by the type menu, each timed from the
//                              key to the keyboard repainted and the notes started
//   bench_browser --pieces     where the browser's start goes, piece by piece, inside this
//                              program (not the program's start: no preferences, bus or menus)
//   bench_browser --shots DIR  screenshots of the browser in its sizes, inverted, with the
//                              information palette, and a page of drawn chord pictures
#include "ChordBrowser.h"
#include "MainWindow.h"
#include "PlasticButtonClass.h"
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
#include <QThread>
#include <algorithm>
#include <cstdio>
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

// Notes when the keyboard has painted for the first time after being armed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    bool painted = false;
    long long paintedAt = 0;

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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--pieces"))
        return runPieces();
    if (args.value(1) == QLatin1String("--shots"))
        return runShots(args.value(2, QStringLiteral("shots")));
    return runLatency(std::max(2, args.value(1, QStringLiteral("60")).toInt()));
}
