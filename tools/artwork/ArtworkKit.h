#pragma once
// Drawing helpers shared by the artwork: canvases, shapes, masks, the button bodies and the small
// glyphs, all in one palette so that every picture reads as one family.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace art {

// The palette.
namespace ink {
inline const QColor glyph{58, 60, 68};       // dark grey of symbols on light faces
inline const QColor glyphDim{112, 114, 122}; // symbols of an off switch
inline const QColor glyphDisabled{184, 186, 192};
inline const QColor accent{52, 120, 232}; // the selection blue
inline const QColor accentLight{110, 165, 248};
inline const QColor border{170, 172, 180};
inline const QColor borderDark{140, 142, 150};
} // namespace ink

// The seven highlight colours in catalogue order (blue, gray, green, orange, purple, red,
// yellow).
QColor lightColour(int light);

// The scale the pictures are drawn at: 1 for ordinary screens, 2 for dense ones. Sizes and
// coordinates stay in the pictures' own units; blank() makes the canvas scale times larger and
// marks its device pixel ratio, so the drawing code never changes with the scale.
void setScale(double scale);
double scale();

QImage blank(int w, int h);
QColor mix(const QColor& a, const QColor& b, double t);
QLinearGradient vertical(double y0, double y1, const QColor& top, const QColor& bottom);
QPainterPath rounded(const QRectF& r, double radius);
// A rectangle whose bottom corners only are rounded.
QPainterPath roundedBottom(const QRectF& r, double radius);

// The mask of a face: black where the face is opaque, white where it is clear.
QImage maskOf(const QImage& face);
// A piece of a picture, in the picture's own units.
QImage crop(const QImage& image, int x, int y, int w, int h);
// Fails loudly when two faces that share one mask differ in shape.
void requireSameShape(const QImage& a, const QImage& b, const char* what);

void antialias(QPainter& g);

// A light push-button face: raised (up), pushed in (down) or lit in the accent colour.
enum class Face { Up, Down, Lit, LitDown, Glossy, GlossyDown };
void buttonBody(QPainter& g, const QRectF& r, double radius, Face face);

// The round 28-pixel badge of a 32 x 32 icon, with its shadow and, if asked, a light inner ring.
void badge(QPainter& g, const QColor& top, const QColor& bottom, bool ring);

// Glyphs, centred on c and sized by s (their nominal width in pixels).
void arrowGlyph(QPainter& g, QPointF c, double s, bool left, const QColor& colour);
void gearGlyph(QPainter& g, QPointF c, double radius, const QBrush& brush, int teeth = 8);
void infoGlyph(QPainter& g, QPointF c, double radius, bool lit, bool down);
void playGlyph(QPainter& g, QPointF c, double s, const QColor& colour);
void pauseGlyph(QPainter& g, QPointF c, double s, const QColor& colour);
void loopGlyph(QPainter& g, QPointF c, double s, const QColor& colour);
void plusGlyph(QPainter& g, QPointF c, double s, const QColor& colour, bool minusOnly);
void noteGlyph(QPainter& g, QPointF c, double s, const QColor& colour);
void menuMark(QPainter& g, QPointF c, const QColor& colour);

} // namespace art
