/*
 * Keeps a ready picture of the button and copies it to the screen: DrawButton renders the caps,
 * the middle and the caption for currentMode into look, and paintEvent copies that. Code that
 * changes the mode or a text property must call DrawButton afterwards, because a plain repaint
 * shows the old picture unless the width has changed. Left-button events switch between the
 * pressed and normal looks, and a release inside goes through Press, which raises Action.
 */
#include "PlasticButtonClass.h"
#include "ControlAccessibility.h"
#include "ControlArt.h"
#include "ControlFont.h"
#include "ControlPictures.h"
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using namespace ControlPictures;

namespace {
constexpr int kCap = 11;
constexpr int kSliceWidth = 5;
} // namespace

PlasticButtonClass::PlasticButtonClass(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    ControlAccessibility::install();
}

bool PlasticButtonClass::isInside(int x, int y) const {
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

void PlasticButtonClass::Press() {
    // The resting picture is rendered before Action, so slots already find the button in its
    // normal mode.
    currentMode = Normal;
    DrawButton();
    Q_EMIT Action();
}

QColor PlasticButtonClass::disabledTextColor(const QColor& c) {
    // A component of 100 becomes 227, while 200 would reach 327 and is held at 255.
    return QColor(qMin(c.red() + 127, 255), qMin(c.green() + 127, 255), qMin(c.blue() + 127, 255));
}

void PlasticButtonClass::DrawButton() {
    const int w = width();
    const int h = height();
    // A painter cannot open a pixmap without area.
    if (w <= 0 || h <= 0)
        return;
    // Made at the screen's density, so that dense pictures stay sharp.
    const qreal ratio = devicePixelRatioF();
    // A 100 by 25 button at a ratio of 1.5 gets 150 by 38 pixels, yet all drawing below stays in
    // logical units.
    QPixmap pic(qRound(w * ratio), qRound(h * ratio));
    pic.setDevicePixelRatio(ratio);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    if (currentMode == Normal || currentMode == Disabled || currentMode == Pressed) {
        const bool down = currentMode == Pressed;
        const QPixmap left =
            ControlArt::masked(down ? PBButtonLeftPress() : PBButtonLeft(), PBButtonLeftMask());
        const QPixmap middle = ControlArt::masked(down ? PBButtonMiddlePress() : PBButtonMiddle(),
                                                  PBButtonMiddleMask());
        const QPixmap right =
            ControlArt::masked(down ? PBButtonRightPress() : PBButtonRight(), PBButtonRightMask());
        // At a width of 100 the middle is stretched over 78 pixels from 11, and the right cap
        // starts at 89. The middle's source rectangle counts the picture's own pixels, hence the
        // factor of its pixel ratio.
        p.drawPixmap(0, 0, left);
        // Narrower than both caps: the caps overlap and there is no middle to stretch.
        if (w - 2 * kCap > 0)
            p.drawPixmap(QRectF(kCap, 0, w - 2 * kCap, kHeight), middle,
                         QRectF(0, 0, kSliceWidth * middle.devicePixelRatio(),
                                kHeight * middle.devicePixelRatio()));
        p.drawPixmap(w - kCap, 0, right);
        p.setPen(currentMode == Disabled ? disabledTextColor(TextColor) : TextColor);
    }

    const QFont font = ControlFont::make(TextFont, TextSize, Bold, Italic, Underline);
    p.setFont(font);
    const QFontMetrics fm(font);
    // A caption 80 wide in a button 60 wide starts at x = -10.
    const int x = int((w - fm.horizontalAdvance(Caption)) / 2.0);
    const int y = int((h - fm.height()) / 2.0) + fm.ascent();
    // Never shortened: a caption wider than the button is cut at both sides.
    p.drawText(x, y, Caption);
    // The painter has to let go of the picture before look shares it.
    p.end();

    look = pic;
    QWidget::update();
}

void PlasticButtonClass::Enable() {
    // Calling this on an enabled button leaves the look alone, even a pressed one.
    if (isEnabled())
        return;
    setEnabled(true);
    currentMode = Normal;
    DrawButton();
}

void PlasticButtonClass::Disable() {
    if (!isEnabled())
        return;
    setEnabled(false);
    currentMode = Disabled;
    DrawButton();
}

void PlasticButtonClass::setCaption(const QString& text) {
    Caption = text;
    DrawButton();
    ControlAccessibility::notify(this, QAccessible::NameChanged);
}

void PlasticButtonClass::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Later shows keep the rendered picture and do not raise Open again.
    if (opened)
        return;
    opened = true;
    Q_EMIT Open();
    // Follows Open, so a height set in a slot is overruled while a width set there is kept and
    // rendered.
    resize(width(), kHeight);
    lastWidth = width();
    currentMode = restingMode();
    DrawButton();
}

void PlasticButtonClass::paintEvent(QPaintEvent*) {
    // DrawButton schedules one more paint; lastWidth matches by then, so that paint only copies
    // the picture.
    if (width() != lastWidth) {
        currentMode = restingMode();
        DrawButton();
        lastWidth = width();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, look);
}

void PlasticButtonClass::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return e->ignore();
    currentMode = Pressed;
    DrawButton();
}

void PlasticButtonClass::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton))
        return e->ignore();
    const QPoint pt = e->position().toPoint();
    // Qt keeps sending moves to the pressed widget when the mouse leaves it, so dragging out lifts
    // the button and dragging back presses it again.
    currentMode = isInside(pt.x(), pt.y()) ? Pressed : Normal;
    DrawButton();
}

void PlasticButtonClass::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return e->ignore();
    const QPoint pt = e->position().toPoint();
    // A release outside raises no Action.
    if (isInside(pt.x(), pt.y()))
        Press();
}
