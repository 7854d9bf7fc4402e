/*
 * Paints a stripe picked by the "keycolor" preference and, on top of it, a caption cut to the
 * header's width. Measuring and painting both take their font from captionFont, so the elided text
 * matches what is drawn.
 */
#include "StripeHeader.h"
#include "ControlAccessibility.h"
#include "ControlFont.h"
#include "ControlPictures.h"
#include "ovPrefsLayer.h"
#include <QFontMetrics>
#include <QPainter>

using namespace ControlPictures;

namespace {
constexpr int kTextSize = 13;
constexpr int kCaptionX = 6;

QFont captionFont() {
    return ControlFont::make("Lucida Grande", kTextSize, true);
}
} // namespace

StripeHeader::StripeHeader(QWidget* parent) : QWidget(parent) {
    ControlAccessibility::install();
}

QPixmap StripeHeader::stripeFor(int keycolor) {
    switch (keycolor) {
    case 0:
        return redstripe();
    case 1:
        return orangestripe();
    case 2:
        return yellowstripe();
    case 3:
        return greenstripe();
    case 4:
        return bluestripe();
    case 5:
        return purplestripe();
    case 7:
        return graphitestripe();
    default:
        return QPixmap();
    }
}

QString StripeHeader::shownCaption() const {
    // One line always: what does not fit is elided.
    return QFontMetrics(captionFont()).elidedText(caption, Qt::ElideRight, width() - kCaptionX);
}

void StripeHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap stripe = stripeFor(ovPrefsLayer::getPrefInteger("keycolor", 4));
    // The null pixmap stripeFor returns for a value such as 6 leaves just the caption painted.
    if (!stripe.isNull())
        p.drawPixmap(0, 0, stripe);
    p.setFont(captionFont());
    const QString text = shownCaption();
    p.setPen(QColor(0, 0, 0));
    // The shadow is drawn first, at (7, 17), so that the white text at (6, 16) covers it except
    // along its right and lower edges.
    p.drawText(kCaptionX + 1, kTextSize + 4, text);
    p.setPen(QColor(255, 255, 255));
    p.drawText(kCaptionX, kTextSize + 3, text);
}
