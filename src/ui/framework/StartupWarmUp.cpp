#include "StartupWarmUp.h"
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <chrono>
#include <condition_variable>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <thread>

namespace StartupWarmUp {
namespace {

enum class Application { NotYet, Made, Ending };

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    Application application = Application::NotYet;
    std::thread thread;
};

// Never destroyed: the process may end (std::_Exit) with the thread still running.
State& state() {
    static State* s = new State;
    return *s;
}

void setApplication(Application now) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.application = now;
    }
    s.changed.notify_all();
}

} // namespace

void begin() {
    State& s = state();
    if (s.thread.joinable())
        return;
    // Fontconfig keeps one current configuration per process and makes it safely from any
    // thread; Qt's font database then finds it ready. Qt's font database is thread-safe and
    // keeps its font list and the fallback families for everyone, so they are made here too
    // once the application object exists.
    s.thread = std::thread([&s] {
        FcInit();
        std::unique_lock lock(s.mutex);
        s.changed.wait_for(lock, std::chrono::seconds(2),
                           [&] { return s.application != Application::NotYet; });
        if (s.application != Application::Made)
            return;
        lock.unlock();
        QFontDatabase::families();
        QFontMetrics(QGuiApplication::font()).height();
    });
}

void applicationMade() {
    setApplication(Application::Made);
}

void finish() {
    setApplication(Application::Ending);
    State& s = state();
    if (s.thread.joinable())
        s.thread.join();
}

} // namespace StartupWarmUp
