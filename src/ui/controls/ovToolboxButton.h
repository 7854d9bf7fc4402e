#pragma once
// The chord browser's toolbox button: reports the press itself (the window opens its tools
// menu then, MouseDown) and a release strictly inside (MouseUp).
#include "PressReportingButton.h"

class ovToolboxButton : public PressReportingButton {
    Q_OBJECT
public:
    explicit ovToolboxButton(QWidget* parent = nullptr);

protected:
    QPixmap face(bool pressed) const override;
    void mousePressEvent(QMouseEvent* e) override;
};
