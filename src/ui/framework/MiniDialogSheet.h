#pragma once
// The program's small message window: a headline, a body text and OK. OK closes the sheet
// and then the window named in tocloseafter, when there is one.
#include "bqSpiffyWindow.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class MiniDialogSheet : public bqSpiffyWindow {
    Q_OBJECT
public:
    MiniDialogSheet();

    QLabel* ht = nullptr;
    QLabel* bt = nullptr;
    QPushButton* PushButton1 = nullptr;

    QPointer<QWidget> tocloseafter;

    void PushButton1_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
