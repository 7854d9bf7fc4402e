// The progression editor measured against a peer in the same run.
//  views:    with 1,000 stored progressions of 16 chords, opening the editor and switching
//            between two progressions, each until the window has painted, against a bare
//            window with a QListWidget and a QTableWidget showing the same rows; then the
//            switch for progressions of 16, 64 and 256 chords, to show how the cost grows.
//  playback: a 100-chord progression at tempo 240 played through the chord browser with the
//            real synthesizer while the browser's keyboard repaints every 16 ms; each chord's
//            first note-on at the synthesizer's input against its ideal time, beside a bare
//            precise QTimer chain with the same periods.
#include "ChordTable.h"
#include "MainWindow.h"
#include "MetalListBox.h"
#include "ovKeyboardCanvas.h"
#include "ovNotePlayer.h"
#include "ovProgressionManager.h"
#include "progressionsWindow.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Paints the window at once, as the screen would at the next frame.
void paintNow(QWidget* w) {
    QApplication::processEvents();
    w->repaint();
    QApplication::processEvents();
}

void fill(int progressions, int chords) {
    ovProgressionManager::Progressions.clear();
    for (int i = 0; i < progressions; ++i) {
        auto p = std::make_shared<ovProgression>(QStringLiteral("Progression %1").arg(i),
                                                 QStringLiteral("Composer"), 120);
        for (int c = 0; c < chords; ++c)
            p->addChord(ovChord(1 + c % 12, QStringLiteral("Major"), 0, 4), 1 + c % 3);
        ovProgressionManager::Progressions << p;
    }
}

// The peer: the same rows in plain Qt lists, no model behind them.
struct BareWindow {
    QWidget window;
    QListWidget* list = new QListWidget(&window);
    QTableWidget* table = new QTableWidget(&window);
    BareWindow() {
        window.resize(547, 343);
        list->setGeometry(0, 52, 160, 270);
        table->setGeometry(159, 142, 388, 179);
        table->setColumnCount(4);
    }
    void showProgression(int index) {
        const auto& p = ovProgressionManager::Progressions[index];
        table->setRowCount(0);
        for (const auto& c : p->myChords) {
            const int r = table->rowCount();
            table->insertRow(r);
            table->setItem(r, 0, new QTableWidgetItem(QString::number(c->getRoot())));
            table->setItem(r, 1, new QTableWidgetItem(c->getType()));
            table->setItem(r, 2, new QTableWidgetItem(c->formatBeats()));
            table->setItem(r, 3, new QTableWidgetItem(c->getLyrics()));
        }
    }
    void open() {
        for (const auto& p : ovProgressionManager::Progressions)
            list->addItem(p->getTitle());
        showProgression(0);
        window.show();
        paintNow(&window);
    }
};

int runViews() {
    fill(1000, 16);
    const int runs = 15;
    std::vector<double> editorOpen, bareOpen;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        progressionsWindow* w = progressionsWindow::instance();
        w->grouplist()->setListIndex(0);
        paintNow(w);
        editorOpen.push_back(msSince(t0));
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        t0 = Clock::now();
        {
            BareWindow bare;
            bare.open();
            bareOpen.push_back(msSince(t0));
        }
    }
    std::printf("open, 1000 progressions of 16 chords, medians of %d: editor %.2f ms, bare Qt "
                "lists %.2f ms, difference %.2f ms (limit 16), ratio of medians %.2f\n",
                runs, median(editorOpen), median(bareOpen), median(editorOpen) - median(bareOpen),
                median(editorOpen) / median(bareOpen));

    for (const int chords : {16, 64, 256}) {
        fill(1000, chords);
        progressionsWindow* w = progressionsWindow::instance();
        w->resize(547, 200 + 20 * chords); // every row on screen
        BareWindow bare;
        bare.window.resize(547, 200 + 20 * chords);
        bare.table->resize(388, 20 * chords + 40);
        bare.open();
        std::vector<double> editorSwitch, bareSwitch;
        for (int i = 0; i < 40; ++i) {
            auto t0 = Clock::now();
            w->grouplist()->setListIndex(i % 2);
            paintNow(w);
            editorSwitch.push_back(msSince(t0));
            t0 = Clock::now();
            bare.list->setCurrentRow(i % 2);
            bare.showProgression(i % 2);
            paintNow(&bare.window);
            bareSwitch.push_back(msSince(t0));
        }
        std::printf("switch, %3d chords shown, medians of 40: editor %.2f ms, bare Qt table "
                    "%.2f ms, difference %.2f ms (limit 16), ratio of medians %.2f, editor per "
                    "row %.3f ms\n",
                    chords, median(editorSwitch), median(bareSwitch),
                    median(editorSwitch) - median(bareSwitch),
                    median(editorSwitch) / median(bareSwitch), median(editorSwitch) / chords);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}

// Notes when each chord's first note reached the synthesizer, then passes it on.
class TimedPlayer : public ovNotePlayer {
public:
    std::vector<Clock::time_point> chordStarts;
    bool inChord = false;
    void playChord(const ovChordPtr& chord, int duration) override {
        inChord = true;
        ovNotePlayer::playChord(chord, duration);
        inChord = false;
    }
    void PlayNote(int note, int velocity) override {
        if (velocity > 0 && inChord) {
            chordStarts.push_back(Clock::now());
            inChord = false;
        }
        ovNotePlayer::PlayNote(note, velocity);
    }
};

void report(const char* who, const std::vector<Clock::time_point>& starts, double periodMs) {
    if (starts.size() < 2) {
        std::printf("%s: too few steps (%zu)\n", who, starts.size());
        return;
    }
    std::vector<double> deviation;
    for (size_t i = 0; i < starts.size(); ++i) {
        const double at = std::chrono::duration<double, std::milli>(starts[i] - starts[0]).count();
        deviation.push_back(std::fabs(at - double(i) * periodMs));
    }
    std::printf("%s: %zu steps, median deviation %.3f ms, worst %.3f ms (limits 1 and 5)\n", who,
                starts.size(), median(deviation),
                *std::max_element(deviation.begin(), deviation.end()));
}

int runPlayback() {
    TimedPlayer* timed = nullptr;
    MainWindow::setPlayerFactory([&] {
        auto p = std::make_unique<TimedPlayer>();
        timed = p.get();
        return p;
    });
    MainWindow* browser = MainWindow::instance();
    browser->player();
    QElapsedTimer settle; // the SoundFont loads off the start-up path
    settle.start();
    while (settle.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    fill(1, 100);
    for (auto& c : ovProgressionManager::Progressions[0]->myChords)
        c->setBeats(1, 0, 1);
    ovProgressionManager::Progressions[0]->setTempo(240);
    progressionsWindow* w = progressionsWindow::instance();
    w->grouplist()->setListIndex(0);

    QTimer repaint;
    repaint.setTimerType(Qt::PreciseTimer);
    QObject::connect(&repaint, &QTimer::timeout, browser->kk(),
                     [browser] { browser->kk()->update(); });
    repaint.start(16);

    w->playProgression();
    QElapsedTimer running;
    running.start();
    while (w->isPlaying() && running.elapsed() < 40000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("playback timed at the synthesizer's input, not the sound (bench/sound times "
                "what is heard):\n");
    report("editor playback, tempo 240", timed->chordStarts, 250.0);

    // The peer: a bare one-shot precise timer re-armed every 250 ms, same loop, same repaint.
    std::vector<Clock::time_point> bare;
    QTimer step;
    step.setSingleShot(true);
    step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step, &QTimer::timeout, [&] {
        bare.push_back(Clock::now());
        if (bare.size() < 100)
            step.start(250);
    });
    step.start(1);
    running.restart();
    while (bare.size() < 100 && running.elapsed() < 40000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    report("bare QTimer chain", bare, 250.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("views");
    return what == QLatin1String("playback") ? runPlayback() : runViews();
}
