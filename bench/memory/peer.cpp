// The peer: a minimal Qt widgets program that shows one window of the chord browser's medium size,
// says so on stdout once it has painted, and runs until it is told to quit.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <cstdio>

namespace {
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().window());
        if (!painted) {
            painted = true;
            std::printf("painted\n");
            std::fflush(stdout);
        }
    }
    bool painted = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window w;
    w.setWindowTitle(QStringLiteral("Chord Browser"));
    w.resize(530, 168);
    w.show();
    return app.exec();
}
