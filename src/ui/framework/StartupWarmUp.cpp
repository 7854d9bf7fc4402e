#include "StartupWarmUp.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <atomic>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>
#include <thread>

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

} // namespace StartupWarmUp
