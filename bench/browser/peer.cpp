// The peer: a minimal Qt widgets program that shows one window of the chord browser's medium
// size, prints the monotonic clock when it has painted, and quits.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
long long monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().window());
        if (done)
            return;
        done = true;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                std::printf("painted %lld\n", monotonicNs());
                std::fflush(stdout);
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    }
    bool done = false;
};
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--exit") == 0)
        return 0;
    QApplication app(argc, argv);
    std::printf("application %lld\n", monotonicNs());
    Window w;
    w.setWindowTitle(QStringLiteral("Chord Browser"));
    w.resize(530, 168);
    w.show();
    return app.exec();
}
