#pragma once
// Common ground of the canvas buttons that paint themselves from pictures: the face on screen
// (resting or pressed), no keyboard focus, and the two hit tests the buttons use.
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QMouseEvent;

class DrawnButton : public QWidget {
    Q_OBJECT
public:
    explicit DrawnButton(QWidget* parent = nullptr);

    // The picture the button shows now; what a repaint draws.
    QPixmap shownFace() const { return face(pressedFace); }
    bool showsPressedFace() const { return pressedFace; }

    // What a completed click in the middle of the button does, without the mouse; the
    // accessibility press action runs it.
    virtual void click() = 0;

    // 0 < x < width and 0 < y < height.
    static bool strictlyInside(const QPoint& p, const QSize& size);
    // 0 <= x <= width and 0 <= y <= height: the edges count as inside.
    static bool insideOrOnEdge(const QPoint& p, const QSize& size);

protected:
    virtual QPixmap face(bool pressed) const = 0;
    virtual QPoint faceOrigin(bool pressed) const;
    void showFace(bool pressed);
    // Only the primary button clicks a drawn button.
    static bool isClick(const QMouseEvent* e);
    void paintEvent(QPaintEvent* e) override;

private:
    bool pressedFace = false;
};
