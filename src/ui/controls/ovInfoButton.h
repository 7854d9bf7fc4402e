#pragma once
// The chord browser's info button: lit while the information palette is open. The button only
// reports presses and releases; its owner sets it lit or unlit.
#include "DrawnButton.h"

class ovInfoButton : public DrawnButton {
    Q_OBJECT
public:
    explicit ovInfoButton(QWidget* parent = nullptr);

    bool lit() const { return isLit; }
    // Stores the state and redraws, also when it does not change.
    void setLit(bool b);
    // Shows the resting face of the current state.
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

private:
    bool isLit = false;
};
