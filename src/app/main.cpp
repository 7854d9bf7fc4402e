#include "ovPrefsLayer.h"
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ovPrefsLayer::loadPrefs();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Chord Browser"));
    window.resize(530, 168);
    window.show();
    const int rc = app.exec();
    ovPrefsLayer::writePrefs();
    return rc;
}
