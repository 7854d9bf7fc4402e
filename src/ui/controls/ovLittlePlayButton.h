#pragma once
// The progression editor's two-part button: a loop switch on the left and play/pause on the
// right. A release flips the switch of the half its x lies in, wherever the release happens.
#include <QPixmap>
#include <QWidget>

class ovLittlePlayButton : public QWidget {
    Q_OBJECT
public:
    explicit ovLittlePlayButton(QWidget* parent = nullptr);

    // The window may set these at any time and call update() to show them.
    bool isPlaying = false;
    bool isLooped = false;

    // Columns left of this belong to the loop half.
    static constexpr int kSplitX = 31;

    // Shows both halves in their normal faces for the current switches, and tells assistive
    // technology when a switch changed.
    using QWidget::update;
    void update();

    // What a release over each half does, without the mouse.
    void clickLoop();
    void clickPlay();

    // The face each half shows now (the pressed face of the half held down, if any).
    QPixmap loopFace() const;
    QPixmap playFace() const;

Q_SIGNALS:
    void PlayPressed();
    void PausePressed();
    void LoopChanged(bool isLooped);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    enum Half { None, Loop, Play };
    Half pressedHalf = None;
    bool announcedPlaying = false;
    bool announcedLooped = false;
};
