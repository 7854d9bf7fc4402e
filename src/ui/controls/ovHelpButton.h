#pragma once
// The small round help button: a 20 x 20 face centred in the control that tracks a click on
// the face and, on a completed click, opens the help at the button's topic and raises Action.
#include <QString>
#include <QWidget>

class ovHelpButton : public QWidget {
    Q_OBJECT
public:
    enum DrawState { Inactive = 0, Active = 1, Pressed = 2 };
    static constexpr int kFace = 20;

    explicit ovHelpButton(QWidget* parent = nullptr);

    // Anchor of the help topic a click opens; set by the window's layout.
    QString topicAnchor;

    bool IsPressed() const { return pressed; }
    // On the face: within 10 pixels of the control's centre.
    bool onFace(const QPoint& p) const;
    // Where the face is drawn, in the control's coordinates.
    QRect faceRect() const;
    // Inactive while the window is in the background, else pressed or active.
    DrawState drawState() const;
    DrawState previousState() const { return lastDrawn; }
    // What a completed click does: opens the help topic, then raises Action.
    void click();

Q_SIGNALS:
    // A completed click, after the help topic was asked for.
    void Action();

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed = false;
    DrawState lastDrawn = Inactive;
};
