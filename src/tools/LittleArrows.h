#pragma once
// A pair of small stepping arrows, up above down: a press on either half reports Up or Down,
// and holding it repeats after a short delay.
#include <QTimer>
#include <QWidget>

class LittleArrows : public QWidget {
    Q_OBJECT
public:
    explicit LittleArrows(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {13, 23}; }

Q_SIGNALS:
    void Up();
    void Down();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void step();

    int myPressed = 0; // 1 up, -1 down, 0 none
    QTimer myRepeat;
};
