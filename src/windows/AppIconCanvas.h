#pragma once
// The program's icon with its mask, its 128 × 128 picture drawn into the whole canvas.
#include <QWidget>

class AppIconCanvas : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
