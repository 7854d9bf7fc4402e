/*
 * Forwards each request except install to the one main window, which is created by whichever call
 * needs it first.
 */
#include "ChordBrowser.h"
#include "MainWindow.h"
#include "dummyWindow.h"

namespace ChordBrowser {

void install() {
    ovChordPainter::install();
}

void open() {
    MainWindow::instance()->Show();
}

void showChord(const ovChordPtr& chord) {
    MainWindow* w = MainWindow::instance();
    w->changeActive(chord);
    w->Show();
}

void playCurrentChord() {
    // -1 makes playNow take the note length from the preferences.
    MainWindow::instance()->playNow(false, -1);
}

void copyKeyboard() {
    MainWindow::instance()->copyKeyboard();
}

void randomChord(int rootSteps, int typeSteps) {
    MainWindow::instance()->randomChord(rootSteps, typeSteps);
}

} // namespace ChordBrowser
