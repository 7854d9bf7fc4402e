#pragma once
// The chord browser's info button: lit while the information palette is open. The button only
// reports presses (MouseDown) and releases strictly inside (MouseUp); its owner sets it lit.
#include "PressReportingButton.h"

class ovInfoButton : public PressReportingButton {
    Q_OBJECT
public:
    explicit ovInfoButton(QWidget* parent = nullptr);

    bool lit() const { return isLit; }
    // Stores the state and redraws, also when it does not change.
    void setLit(bool b);

protected:
    QPixmap face(bool pressed) const override;

private:
    bool isLit = false;
};
