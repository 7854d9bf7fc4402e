#pragma once
// A push button drawn from three pictures its owner supplies: pressed, resting while enabled
// and resting while disabled.
#include "DrawnButton.h"

class BQBasicPictureButton : public DrawnButton {
    Q_OBJECT
public:
    explicit BQBasicPictureButton(QWidget* parent = nullptr);

    QPixmap downPic;
    QPixmap upPicEnabled;
    QPixmap upPicDisabled;

    // Shows the resting picture for the current enabled state.
    void redraw();

Q_SIGNALS:
    // A release strictly inside; raised after MouseUp.
    void Action();
    // Every press, after the pressed picture is drawn.
    void MouseDown();
    // Every release, wherever it happens, after the resting picture is drawn.
    void MouseUp();

protected:
    QPixmap face(bool pressed) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
