#pragma once
// The small sheet the first-run window shows while the example progressions are installed: a
// line of text over a busy bar. It measures nothing; the installation blocks the event loop.
#include <QWidget>

class QLabel;
class QProgressBar;

class progSheet : public QWidget {
    Q_OBJECT
public:
    // The one sheet; made when none exists. A closed sheet is destroyed.
    static progSheet* instance();
    static progSheet* existing();

    // Shows the sheet on top of the window, modal to it, and paints it at once, since the work
    // that follows keeps the event loop from doing so.
    void showAsSheetOf(QWidget* window);

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StaticText1 = nullptr;

private:
    progSheet();
};
