// The least a Qt program costs while it sits open: one window with a label and nothing else,
// the yardstick the sound benchmark holds the silent program's processor time and wake-ups to.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("A window"));
    window.setWindowTitle(QStringLiteral("Minimal Window"));
    window.resize(320, 200);
    window.show();
    return app.exec();
}
