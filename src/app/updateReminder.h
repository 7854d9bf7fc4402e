#pragma once
// The dialog that offers a newer version: the icon, a headline, one sentence naming the version,
// the release notes (plain text only: they come from the network), Download and Ignore.
#include "bqSpiffyWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class updateReminder : public bqSpiffyWindow {
    Q_OBJECT
public:
    updateReminder();

    QLabel* theheader = nullptr;
    QPushButton* PushButton1 = nullptr; // Download
    QPushButton* PushButton2 = nullptr; // Ignore
    QLabel* thetext = nullptr;
    QWidget* Canvas1 = nullptr;
    QPlainTextEdit* rnotesdisp = nullptr;

    // Shows release notes from a version document in rnotesdisp: as much of them as lays out at
    // once, and when that is not all, a line saying how much was left out.
    void setReleaseNotes(const QString& notes);

    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
