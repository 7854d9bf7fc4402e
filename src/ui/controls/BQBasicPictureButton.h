#pragma once
// A push button drawn from three pictures its owner supplies: pressed, resting while enabled
// and resting while disabled. MouseDown on every press, MouseUp on every release wherever it
// happens, then Action when the release was strictly inside.
#include "PressReportingButton.h"

class BQBasicPictureButton : public PressReportingButton {
    Q_OBJECT
public:
    explicit BQBasicPictureButton(QWidget* parent = nullptr);

    QPixmap downPic;
    QPixmap upPicEnabled;
    QPixmap upPicDisabled;

Q_SIGNALS:
    void Action();

protected:
    QPixmap face(bool pressed) const override;
    void releasedAt(const QPoint& p) override;
};
