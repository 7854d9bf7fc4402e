#include "StartupWarmUp.h"
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <utility>

namespace StartupWarmUp {
namespace {

struct State {
    std::atomic<bool> configured{false};
    std::thread configuration;
    std::thread fontList;
};

// Never destroyed: the process may end (std::_Exit) with the threads still running.
State& state() {
    static State* s = new State;
    return *s;
}

} // namespace

void begin() {
    State& s = state();
    if (s.configuration.joinable())
        return;
    // Fontconfig keeps one current configuration per process and makes it safely from any
    // thread; Qt's font database then finds it ready. While the application object is being
    // made, the GUI thread mostly waits for the display server, and work beside it slows those
    // answers down: this thread only takes time no one else wants. Nothing ever waits for it
    // (a font needed before it is done reads the configuration itself), so it may be starved.
    s.configuration = std::thread([] {
        sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
        FcInit();
        state().configured = true;
    });
}

void applicationMade() {
    State& s = state();
    if (s.fontList.joinable())
        return;
    // Qt's font database is thread-safe and keeps its font list and the fallback families for
    // everyone, so they are made here while the first window is built; the window's first text
    // waits for them if it gets there first. At normal priority for that reason.
    s.fontList = std::thread([] {
        QFontDatabase::families();
        QFontMetrics(QGuiApplication::font()).height();
    });
}

void finish() {
    State& s = state();
    if (s.fontList.joinable())
        s.fontList.join();
    // On a machine kept busy the configuration may still be waiting for its turn; a quit does
    // not wait for it, and nothing the process frees on the way out is its.
    if (s.configuration.joinable()) {
        if (s.configured)
            s.configuration.join();
        else
            s.configuration.detach();
    }
}

FirstPaintGate::FirstPaintGate(int waitMs, QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    QTimer::singleShot(waitMs, this, [this] { open(); });
}

void FirstPaintGate::then(std::function<void()> work) {
    if (opened)
        QTimer::singleShot(0, this, std::move(work));
    else
        held.push_back(std::move(work));
}

bool FirstPaintGate::eventFilter(QObject* watched, QEvent* event) {
    // A widget's paint goes to the display in the same pass as its window's; the work is
    // queued behind that pass.
    if (event->type() == QEvent::Paint && !opening && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window()->isVisible()) {
        opening = true;
        QMetaObject::invokeMethod(
            this, [this] { open(); }, Qt::QueuedConnection);
    }
    return false;
}

void FirstPaintGate::open() {
    if (opened)
        return;
    opened = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Work that gives more work finds the gate open and queues it behind this.
    for (const std::function<void()>& work : std::exchange(held, {}))
        work();
}

void afterFirstPaint(std::function<void()> work) {
    static QPointer<FirstPaintGate> gate;
    if (!gate) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            work();
            return;
        }
        gate = new FirstPaintGate(2000, app);
    }
    gate->then(std::move(work));
}

} // namespace StartupWarmUp
