/*
 * Fetches the bottom-bar picture anew at each paint and scales it to the widget's current width.
 */
#include "BQButtonBar.h"
#include "ControlAccessibility.h"
#include "ControlPictures.h"
#include <QPainter>

BQButtonBar::BQButtonBar(QWidget* parent) : QWidget(parent) {
    ControlAccessibility::install();
}

void BQButtonBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(QRect(0, 0, width(), kBarHeight), ControlPictures::BottomBar());
}
