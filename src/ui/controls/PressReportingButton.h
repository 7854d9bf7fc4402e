#pragma once
// A drawn button that reports its presses and releases to its owner: MouseDown on every press
// (pressed face shown), MouseUp on a release strictly inside (resting face shown again).
#include "DrawnButton.h"

class PressReportingButton : public DrawnButton {
    Q_OBJECT
public:
    explicit PressReportingButton(QWidget* parent = nullptr);

    // Shows the resting face.
    void redraw();
    // A press and a release at the button's centre.
    void click() override;

Q_SIGNALS:
    void MouseDown();
    void MouseUp();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // What a release means once the resting face is back; by default MouseUp when strictly
    // inside.
    virtual void releasedAt(const QPoint& p);
};
