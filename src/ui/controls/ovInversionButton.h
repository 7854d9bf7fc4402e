#pragma once
// The chord browser's inversion arrows: a left or right arrow that reports a click released on
// it or on its edge.
#include "DrawnButton.h"

class ovInversionButton : public DrawnButton {
    Q_OBJECT
public:
    explicit ovInversionButton(QWidget* parent = nullptr);

    // True draws the left arrow; set by the window's layout.
    bool pointingLeft = false;

    // Action, as a press and release on the button raise it.
    void click() override;

Q_SIGNALS:
    // A press released inside the button or on its edge, while the pressed face still shows.
    void Action();
    // Raised once, when the button is first shown, after it has drawn its resting face.
    void Open();

protected:
    QPixmap face(bool pressed) const override;
    QPoint faceOrigin(bool pressed) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool opened = false;
};
