/*
 * Draws a loop switch and a play/pause switch side by side and flips one of them on a release. A
 * press just marks the half to draw pressed; the release picks a half anew from its own x, and
 * clickLoop or clickPlay then flips the flag, emits its signal and calls update(). That call also
 * compares both flags with the ones last announced, which covers changes the window made itself.
 */
#include "ovLittlePlayButton.h"
#include "ControlAccessibility.h"
#include "ControlArt.h"
#include "ControlPictures.h"
#include <QMouseEvent>
#include <QPainter>

using namespace ControlPictures;

ovLittlePlayButton::ovLittlePlayButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    ControlAccessibility::install();
}

void ovLittlePlayButton::update() {
    pressedHalf = None;
    QWidget::update();
    // The name says Play or Pause, the description the loop switch.
    if (isPlaying != announcedPlaying) {
        announcedPlaying = isPlaying;
        ControlAccessibility::notify(this, QAccessible::NameChanged);
    }
    if (isLooped != announcedLooped) {
        announcedLooped = isLooped;
        ControlAccessibility::notify(this, QAccessible::DescriptionChanged);
    }
}

void ovLittlePlayButton::clickLoop() {
    isLooped = !isLooped;
    Q_EMIT LoopChanged(isLooped);
    // Runs after the signal: if a handler sets isLooped back, the flag equals the announced one
    // again and no change is reported.
    update();
}

void ovLittlePlayButton::clickPlay() {
    isPlaying = !isPlaying;
    // The flag is already flipped here, so handlers read the new state in isPlaying.
    if (isPlaying)
        Q_EMIT PlayPressed();
    else
        Q_EMIT PausePressed();
    update();
}

QPixmap ovLittlePlayButton::loopFace() const {
    const bool pressed = pressedHalf == Loop;
    const QPixmap pic = isLooped ? (pressed ? loop_en_pressed() : loop_en_normal())
                                 : (pressed ? loop_dis_pressed() : loop_dis_normal());
    return ControlArt::masked(pic, leftcapmask());
}

QPixmap ovLittlePlayButton::playFace() const {
    const bool pressed = pressedHalf == Play;
    const QPixmap pic = isPlaying ? (pressed ? pause_pressed() : pause_normal())
                                  : (pressed ? play_pressed() : play_normal());
    return ControlArt::masked(pic, rightcapmask());
}

void ovLittlePlayButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, loopFace());
    // Starts at column 30, one left of the split, though a click at x = 30 still belongs to the
    // loop half.
    p.drawPixmap(kSplitX - 1, 0, playFace());
}

void ovLittlePlayButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return e->ignore();
    pressedHalf = e->position().toPoint().x() < kSplitX ? Loop : Play;
    // The base class is named because this class's own update() would reset pressedHalf before the
    // pressed face was painted.
    QWidget::update();
}

void ovLittlePlayButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return e->ignore();
    // Only x decides, also for a release outside the button.
    if (e->position().toPoint().x() < kSplitX)
        clickLoop();
    else
        clickPlay();
}
