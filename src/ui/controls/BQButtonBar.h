#pragma once
// The strip beside a row of small add and delete buttons: the bottom-bar picture stretched
// across the whole width, 23 pixels high whatever the control's height.
#include <QWidget>

class BQButtonBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 23;
    explicit BQButtonBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};
