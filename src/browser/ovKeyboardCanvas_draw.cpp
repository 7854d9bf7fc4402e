// Drawing the keyboard: unlit white keys, then lit white keys with their labels, then every
// black key with its label when lit, then the outline.
#include "ControlFont.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovKeyboardCanvas.h"
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
// Label positions of one size, in pixels: the white labels are measured from the bottom of the
// control, the black ones from the top.
struct LabelBaselines {
    int whiteFromBottom; // the white label's baseline is the height less this
    int black;
};
constexpr LabelBaselines kBaselines[3] = {{15, 39}, {12, 45}, {15, 58}};

// Required and optional tones are both lit; they differ only in the picture that pictureFor
// chooses.
bool isLit(const QString& state) {
    return state == QLatin1String("1") || state == QLatin1String("-1");
}

QFont labelFont(int pixelSize) {
    return ControlFont::make(QStringLiteral("Lucida Grande"), pixelSize, true);
}

// Measures with the painter's current font, so the font must be set before the call. A text 7 wide
// centred on 10 starts at 6.5, rounded to 7.
void drawLabel(QPainter& g, const QString& text, double centreX, int baseline) {
    const double width = QFontMetricsF(g.font()).horizontalAdvance(text);
    g.drawText(QPoint(int(std::lround(centreX - width / 2)), baseline), text);
}
} // namespace

// Key numbers start at 1, so a downKey of 0 darkens nothing. The picture is picked by the member
// size, which redraw has to set first.
const QImage& ovKeyboardCanvas::pictureFor(int key) const {
    const bool dark = key == downKey;
    const QString& state = sequenceStates[key];
    const bool black = ovGlobalToolbox::isBlack(key);
    const PictureSet* set;
    if (state == QLatin1String("1"))
        set = black ? (dark ? &darkbrh : &normalbrh) : (dark ? &darkwrh : &normalwrh);
    else if (state == QLatin1String("-1"))
        set = black ? (dark ? &darkboh : &normalboh) : (dark ? &darkwoh : &normalwoh);
    else
        set = black ? (dark ? &darkbn : &normalbn) : (dark ? &darkwn : &normalwn);
    return (*set)[size];
}

void ovKeyboardCanvas::redraw(QPainter& g, int dx, int dy, bool frame) {
    g.save();
    g.setPen(QColor(0, 0, 0));
    const int w = width();
    const int h = height();
    // Set before anything is drawn, since pictureFor, the key edges and later the hit test all
    // read it.
    size = sizeForHeight(h);
    const int W = whiteKeyWidth(size);
    const LabelBaselines& base = kBaselines[size];

    g.fillRect(QRect(0, 0, w, h), palette().window());
    g.setFont(labelFont(12));
    const int y0 = dy == 0 ? -1 : dy;

    for (int k = 1; k <= kKeys; ++k)
        if (!ovGlobalToolbox::isBlack(k) && !isLit(sequenceStates[k]))
            g.drawImage(QPoint(wCoords[size][k][0] + dx, y0), pictureFor(k));
    for (int k = 1; k <= kKeys; ++k) {
        if (ovGlobalToolbox::isBlack(k) || !isLit(sequenceStates[k]))
            continue;
        const int left = wCoords[size][k][0];
        g.drawImage(QPoint(left + dx, y0), pictureFor(k));
        // At height 100, the medium size, the baseline is 100 - 12 - 1 = 87 when dy is 0.
        drawLabel(g, sequenceText[k], left + W / 2.0 + dx, h - base.whiteFromBottom + y0);
    }

    g.setFont(labelFont(9));
    // Black keys come after all white ones because their pictures lie over the white keys' edges.
    for (int k = 1; k <= kKeys; ++k) {
        if (!ovGlobalToolbox::isBlack(k))
            continue;
        g.drawImage(QPoint(bCoords[size][k][0] + dx, y0), pictureFor(k));
        // Centred on the white-key edge, not on the picture: key 2 at the medium size is drawn
        // from 18 but its label is centred on 25.
        if (isLit(sequenceStates[k]))
            drawLabel(g, sequenceText[k], double(bindex[k] * W + dx), base.black + y0);
    }

    if (frame) {
        g.setPen(QColor(80, 80, 80));
        g.drawLine(0, 0, w, 0);
        // The side lines stop five pixels short of the bottom at the small and large sizes.
        const int sideEnd = size == 1 ? h : h - 5;
        g.drawLine(0, 0, 0, sideEnd);
        g.drawLine(w - 1, 0, w - 1, sideEnd);
    }
    g.restore();
}
