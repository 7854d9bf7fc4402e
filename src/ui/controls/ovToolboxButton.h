#pragma once
// The chord browser's toolbox button: reports the press itself (the window opens its tools
// menu then) and a release strictly inside.
#include "DrawnButton.h"

class ovToolboxButton : public DrawnButton {
    Q_OBJECT
public:
    explicit ovToolboxButton(QWidget* parent = nullptr);

    // Shows the resting face.
    void redraw();

Q_SIGNALS:
    // Every press, after the pressed face is drawn.
    void MouseDown();
    // A release strictly inside, after the resting face is drawn.
    void MouseUp();

protected:
    QPixmap face(bool pressed) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
