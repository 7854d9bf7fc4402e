/*
 * Supplies the canvases, colours, masks, button faces and glyphs from which the pictures are put
 * together. One file-wide scale feeds blank(), which enlarges the canvas and marks its device
 * pixel ratio, so everything painted on it keeps the same coordinates. The body and glyph painters
 * work on a QPainter the caller has opened and put its state back when they finish. maskOf() turns
 * a picture's alpha into a grey mask, and requireSameShape() compares two such masks and ends the
 * program if they differ. setScale() must run before the canvases it should affect are made.
 */
#include "ArtworkKit.h"

#include <QtMath>

#include <cstdio>
#include <cstdlib>

namespace art {

// light runs from 0 to 6 and indexes the table directly, so callers that count 0 as unlit subtract
// one first. The key names and the stripes rely on this order.
QColor lightColour(int light) {
    // Deep enough that the paler optional-tone keys (a brightness shift of +135) keep a tint.
    static const QColor colours[] = {
        {72, 146, 246},  // blue
        {112, 122, 138}, // gray (shown as graphite)
        {76, 182, 96},   // green
        {246, 146, 60},  // orange
        {146, 96, 226},  // purple
        {236, 86, 82},   // red
        {244, 206, 70},  // yellow
    };
    return colours[light];
}

namespace {
double drawingScale = 1;
}

void setScale(double s) {
    drawingScale = s;
}

double scale() {
    return drawingScale;
}

QImage blank(int w, int h) {
    QImage image(qRound(w * drawingScale), qRound(h * drawingScale),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before a painter opens the image, so that the painter maps picture units to device
    // pixels: at scale 2 a 35 x 25 canvas has 70 x 50 pixels and a 1-unit pen covers two.
    image.setDevicePixelRatio(drawingScale);
    // A new QImage holds uninitialised memory, and the masks read the alpha of every pixel, so the
    // canvas must start fully clear.
    image.fill(Qt::transparent);
    return image;
}

// Goes from a at t = 0 to b at t = 1, each channel on its own, alpha included. Red 72 mixed with
// white at 0.2 gives 72 + 183 * 0.2 = 108.6, so 109. Nothing clamps the result, so t must stay
// within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t) {
    auto lerp = [t](int x, int y) { return int(qRound(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QLinearGradient vertical(double y0, double y1, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(0, y0, 0, y1);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath roundedBottom(const QRectF& r, double radius) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - radius);
    path.quadTo(r.right(), r.bottom(), r.right() - radius, r.bottom());
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - radius);
    path.closeSubpath();
    return path;
}

QImage maskOf(const QImage& face) {
    // The loop reads each pixel as a QRgb, so the face is first brought to a 32-bit format. Alpha
    // is then inverted: 255 becomes 0, and a shadow of alpha 30 becomes 225.
    const QImage argb = face.convertToFormat(QImage::Format_ARGB32);
    QImage mask(face.size(), QImage::Format_Grayscale8);
    mask.setDevicePixelRatio(face.devicePixelRatio());
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            out[x] = uchar(255 - qAlpha(in[x]));
    }
    return mask;
}

QImage crop(const QImage& image, int x, int y, int w, int h) {
    // copy() counts device pixels, so the units are multiplied by the picture's own ratio, not the
    // current scale. At ratio 2, x = 11 and w = 5 take columns 22 to 31.
    const double s = image.devicePixelRatio();
    QImage piece = image.copy(qRound(x * s), qRound(y * s), qRound(w * s), qRound(h * s));
    piece.setDevicePixelRatio(s);
    return piece;
}

// The comparison is exact, so shadows and softened edges count as shape too. A mismatch ends the
// run at once with status 1, before the pictures of the current scale are written.
void requireSameShape(const QImage& a, const QImage& b, const char* what) {
    if (maskOf(a) != maskOf(b)) {
        std::fprintf(stderr, "draw_artwork: faces sharing the mask %s differ in shape\n", what);
        std::exit(1);
    }
}

void antialias(QPainter& g) {
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Layers go from back to front: shadow, face, gloss, shine, edge. The shadow reaches one unit
// below r, so callers leave a spare row, as with a 24-high face on a 25-high canvas.
void buttonBody(QPainter& g, const QRectF& r, double radius, Face face) {
    struct Look {
        QColor top, bottom, edgeTop, edgeBottom, shine;
    };
    // Up, Down, Lit, LitDown, Glossy, GlossyDown.
    static const Look looks[] = {
        {{255, 255, 255}, {236, 237, 241}, {186, 188, 196}, {150, 152, 160}, {255, 255, 255}},
        {{214, 217, 224}, {200, 204, 212}, {150, 153, 162}, {130, 133, 142}, {0, 0, 0, 0}},
        {{222, 234, 252}, {196, 216, 248}, {128, 162, 222}, {98, 136, 204}, {255, 255, 255}},
        {{186, 206, 242}, {166, 190, 234}, {98, 132, 196}, {80, 114, 180}, {0, 0, 0, 0}},
        {{250, 250, 252}, {218, 220, 226}, {160, 162, 172}, {128, 130, 140}, {255, 255, 255}},
        {{196, 210, 232}, {160, 182, 220}, {110, 130, 170}, {90, 110, 150}, {0, 0, 0, 0}},
    };
    // The rows of looks must follow the order of the Face enum, since the face is the index.
    const Look& look = looks[int(face)];
    const bool glossy = face == Face::Glossy || face == Face::GlossyDown;
    g.save();
    antialias(g);
    // A soft contact shadow one pixel below the face.
    g.fillPath(rounded(r.translated(0, 1), radius), QColor(0, 0, 0, 30));
    g.fillPath(rounded(r, radius), vertical(r.top(), r.bottom(), look.top, look.bottom));
    if (glossy) {
        // The older look: a glassy upper half.
        QRectF upper(r.left() + 1, r.top() + 1, r.width() - 2, r.height() / 2 - 1);
        g.fillPath(rounded(upper, radius - 1),
                   vertical(upper.top(), upper.bottom(), QColor(255, 255, 255, 170),
                            QColor(255, 255, 255, 40)));
    }
    // Of shine only the alpha counts: zero marks a pressed face, which gets no highlight. The line
    // itself has one fixed white.
    if (look.shine.alpha() > 0) {
        g.setPen(QPen(QColor(255, 255, 255, 200), 1));
        g.drawLine(QPointF(r.left() + radius, r.top() + 1.5),
                   QPointF(r.right() - radius, r.top() + 1.5));
    }
    QPen edge(QBrush(vertical(r.top(), r.bottom(), look.edgeTop, look.edgeBottom)), 1);
    g.setPen(edge);
    g.setBrush(Qt::NoBrush);
    // A 1-unit pen is centred on its path, so moving the path in by 0.5 keeps the whole stroke
    // inside r. The radius shrinks by the same amount to keep the corners parallel.
    g.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    g.restore();
}

void badge(QPainter& g, const QColor& top, const QColor& bottom, bool ring) {
    g.save();
    antialias(g);
    const QPointF c(16, 16);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 0, 0, 45));
    g.drawEllipse(QPointF(16, 16.8), 14, 14);
    g.setBrush(vertical(2, 30, top, bottom));
    g.drawEllipse(c, 14, 14);
    if (ring) {
        g.setPen(QPen(QColor(255, 255, 255, 90), 1));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(c, 13, 13);
    }
    g.restore();
}

void arrowGlyph(QPainter& g, QPointF c, double s, bool left, const QColor& colour) {
    g.save();
    antialias(g);
    const double d = left ? -1 : 1;
    QPainterPath head;
    head.moveTo(c.x() + d * s / 2, c.y());
    head.lineTo(c.x() + d * (s / 2 - s * 0.45), c.y() - s * 0.42);
    head.lineTo(c.x() + d * (s / 2 - s * 0.45), c.y() + s * 0.42);
    head.closeSubpath();
    g.fillPath(head, colour);
    g.setPen(QPen(colour, s * 0.2, Qt::SolidLine, Qt::RoundCap));
    // The head's base lies 0.05 s past the centre and the shaft runs on to 0.1 s, so they overlap
    // and show no seam. With s = 13 these are 0.65 and 1.3.
    g.drawLine(QPointF(c.x() - d * s / 2, c.y()), QPointF(c.x() + d * (s / 2 - s * 0.4), c.y()));
    g.restore();
}

void gearGlyph(QPainter& g, QPointF c, double radius, const QBrush& brush, int teeth) {
    g.save();
    antialias(g);
    QPainterPath gear;
    const double outer = radius, inner = radius * 0.76;
    const int steps = teeth * 4;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        // Each tooth takes four steps: two points on the outer radius, then two on the inner one.
        // Eight teeth give 32 steps, and the last i comes back to the first point.
        const double rr = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF p(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            gear.moveTo(p);
        else
            gear.lineTo(p);
    }
    gear.closeSubpath();
    gear.addEllipse(c, radius * 0.34, radius * 0.34);
    gear.setFillRule(Qt::OddEvenFill);
    g.fillPath(gear, brush);
    g.restore();
}

void infoGlyph(QPainter& g, QPointF c, double radius, bool lit, bool down) {
    g.save();
    antialias(g);
    QColor disc = lit ? (down ? ink::accent.darker(118) : ink::accent) : QColor(0, 0, 0, 0);
    QColor mark = lit ? QColor(255, 255, 255) : (down ? ink::glyph : ink::glyphDim);
    if (lit) {
        g.setPen(Qt::NoPen);
        g.setBrush(vertical(c.y() - radius, c.y() + radius, disc.lighter(118), disc));
        g.drawEllipse(c, radius, radius);
    } else {
        g.setPen(QPen(mark, 1.4));
        g.setBrush(Qt::NoBrush);
        // Half the 1.4 pen comes off the radius, so the ring is as wide as the lit disc.
        g.drawEllipse(c, radius - 0.7, radius - 0.7);
    }
    g.setPen(Qt::NoPen);
    g.setBrush(mark);
    g.drawEllipse(QPointF(c.x(), c.y() - radius * 0.48), radius * 0.16, radius * 0.16);
    g.drawRoundedRect(
        QRectF(c.x() - radius * 0.13, c.y() - radius * 0.2, radius * 0.26, radius * 0.78),
        radius * 0.1, radius * 0.1);
    g.restore();
}

void playGlyph(QPainter& g, QPointF c, double s, const QColor& colour) {
    g.save();
    antialias(g);
    QPainterPath p;
    p.moveTo(c.x() - s * 0.36, c.y() - s * 0.5);
    p.lineTo(c.x() + s * 0.5, c.y());
    p.lineTo(c.x() - s * 0.36, c.y() + s * 0.5);
    p.closeSubpath();
    g.setPen(QPen(colour, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(colour);
    g.drawPath(p);
    g.restore();
}

void pauseGlyph(QPainter& g, QPointF c, double s, const QColor& colour) {
    g.save();
    antialias(g);
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    const double w = s * 0.3, h = s;
    g.drawRoundedRect(QRectF(c.x() - s * 0.4, c.y() - h / 2, w, h), w * 0.25, w * 0.25);
    g.drawRoundedRect(QRectF(c.x() + s * 0.1, c.y() - h / 2, w, h), w * 0.25, w * 0.25);
    g.restore();
}

void loopGlyph(QPainter& g, QPointF c, double s, const QColor& colour) {
    g.save();
    antialias(g);
    const double w = s, h = s * 0.62, r = h / 2;
    const double pen = s * 0.14;
    g.setPen(QPen(colour, pen, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    // Upper run to the right, lower run to the left, each ending in a head.
    QPainterPath upper;
    upper.moveTo(c.x() - w / 2, c.y() + r * 0.2);
    // Qt angles run anticlockwise from three o'clock, so starting at 180 and sweeping -90 goes
    // from the left side to the top. The lower run is the same path turned half a circle about c.
    upper.arcTo(QRectF(c.x() - w / 2, c.y() - r, 2 * r, 2 * r), 180, -90);
    upper.lineTo(c.x() + w * 0.18, c.y() - r);
    g.drawPath(upper);
    QPainterPath lower;
    lower.moveTo(c.x() + w / 2, c.y() - r * 0.2);
    lower.arcTo(QRectF(c.x() + w / 2 - 2 * r, c.y() - r, 2 * r, 2 * r), 0, -90);
    lower.lineTo(c.x() - w * 0.18, c.y() + r);
    g.drawPath(lower);
    auto head = [&](double x, double y, double dir) {
        QPainterPath p;
        p.moveTo(x + dir * s * 0.26, y);
        p.lineTo(x, y - s * 0.22);
        p.lineTo(x, y + s * 0.22);
        p.closeSubpath();
        g.fillPath(p, colour);
    };
    head(c.x() + w * 0.16, c.y() - r, 1);
    head(c.x() - w * 0.16, c.y() + r, -1);
    g.restore();
}

// Antialiasing is not switched on here and the corners are floored to whole units, so the bars
// stay sharp on a plain painter. s should be whole, as the bar length is not rounded.
void plusGlyph(QPainter& g, QPointF c, double s, const QColor& colour, bool minusOnly) {
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    const double t = 2; // stroke width in pixels, kept on the pixel grid
    g.drawRect(QRectF(std::floor(c.x() - s / 2), std::floor(c.y() - t / 2), s, t));
    if (!minusOnly)
        g.drawRect(QRectF(std::floor(c.x() - t / 2), std::floor(c.y() - s / 2), t, s));
    g.restore();
}

void noteGlyph(QPainter& g, QPointF c, double s, const QColor& colour) {
    g.save();
    antialias(g);
    const double headW = s * 0.42, headH = s * 0.3;
    const QPointF head(c.x() - s * 0.14, c.y() + s * 0.3);
    g.setPen(Qt::NoPen);
    g.setBrush(colour);
    g.translate(head);
    g.rotate(-22);
    g.drawEllipse(QPointF(0, 0), headW / 2, headH / 2);
    // Drops the shift and turn of the tilted head, so the stem and flag are placed in canvas units
    // again. It clears every transform, so the caller's painter must not carry one of its own.
    g.resetTransform();
    const double stemX = head.x() + headW / 2 - s * 0.06;
    g.setPen(QPen(colour, s * 0.1, Qt::SolidLine, Qt::FlatCap));
    g.drawLine(QPointF(stemX, head.y()), QPointF(stemX, c.y() - s * 0.45));
    QPainterPath flag;
    flag.moveTo(stemX, c.y() - s * 0.45);
    flag.cubicTo(stemX + s * 0.05, c.y() - s * 0.2, stemX + s * 0.38, c.y() - s * 0.2,
                 stemX + s * 0.26, c.y() + s * 0.08);
    g.setPen(QPen(colour, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    g.drawPath(flag);
    g.restore();
}

void menuMark(QPainter& g, QPointF c, const QColor& colour) {
    g.save();
    antialias(g);
    QPainterPath p;
    p.moveTo(c.x() - 2.5, c.y() - 1.5);
    p.lineTo(c.x() + 2.5, c.y() - 1.5);
    p.lineTo(c.x(), c.y() + 1.5);
    p.closeSubpath();
    g.fillPath(p, colour);
    g.restore();
}

} // namespace art
