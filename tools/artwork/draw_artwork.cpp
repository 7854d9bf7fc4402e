// Draws every picture of the catalogue and writes it, with the list that compiles them in, into
// the folder given on the command line (resources/pictures of the checkout).
#include "ArtworkKit.h"
#include "CatalogueTable.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <map>
#include <string>

using namespace art;

namespace {

// The pictures of the current scale, by name. The draw functions fill it and read faces back from
// it to derive masks; writePictures() and writeDesktopIcons() empty it, so nothing from one scale
// is left for the next.
std::map<std::string, QImage> drawn;

// A second picture put under the same name replaces the first.
void put(const std::string& name, const QImage& image) {
    drawn[name] = image;
}

// ---------------------------------------------------------------------------------------------
// Keyboard keys. White keys are as wide as the keyboard's white-key step and reach its bottom
// (medium) or stop 5 pixels above it (small, large); black keys are exactly their hit area.

struct KeySize {
    const char* name;
    // All in picture units. lip is the height of the front edge at the bottom of the key; black
    // keys round their corners with radius - 1.
    int whiteW, whiteH, blackW, blackH, radius, lip;
};
const KeySize keySizes[] = {
    {"large", 33, 125, 20, 74, 3, 8},
    {"medium", 25, 101, 15, 64, 3, 6},
    {"small", 20, 73, 12, 55, 2, 5},
};
// Index 0 is the unlit key, and index n above it is drawn with lightColour(n - 1), so the order
// must match that table: pressed_gray is index 2 and takes colour 1.
const char* lightNames[] = {"normal",         "pressed_blue",   "pressed_gray", "pressed_green",
                            "pressed_orange", "pressed_purple", "pressed_red",  "pressed_yellow"};

QImage whiteKey(const KeySize& k, int light) {
    QImage image = blank(k.whiteW, k.whiteH);
    QPainter g(&image);
    antialias(g);
    // The last column stays free of the body; the gap line is drawn there at the end.
    const QRectF body(0, 0, k.whiteW - 1, k.whiteH);
    QColor top(255, 255, 255), bottom(240, 240, 243), lip(222, 222, 228);
    if (light > 0) {
        const QColor c = lightColour(light - 1);
        top = mix(c, Qt::white, 0.2);
        bottom = c;
        lip = mix(c, Qt::black, 0.15);
    }
    const QPainterPath shape = roundedBottom(body, k.radius);
    // The gradient ends where the lip begins, at 125 - 8 = 117 for the large key. The rows below
    // are painted over by the lip.
    g.fillPath(shape, vertical(0, k.whiteH - k.lip, top, bottom));
    // The front edge of the key, a little darker, as seen from above the keyboard.
    g.save();
    // The strips that follow are plain rectangles; the clip gives them the key's rounded lower
    // corners.
    g.setClipPath(shape);
    g.fillRect(QRectF(0, k.whiteH - k.lip, k.whiteW, k.lip),
               vertical(k.whiteH - k.lip, k.whiteH, mix(bottom, lip, 0.5), lip));
    g.fillRect(QRectF(0, k.whiteH - k.lip, k.whiteW, 1), QColor(255, 255, 255, 120));
    // The shade of the key bed at the top.
    g.fillRect(QRectF(0, 0, k.whiteW, 8), vertical(0, 8, QColor(0, 0, 0, 46), QColor(0, 0, 0, 0)));
    // A lit left edge.
    g.fillRect(QRectF(0, 0, 1, k.whiteH - k.lip), QColor(255, 255, 255, 150));
    g.restore();
    // The gap to the next key and the key's lower edge, as one line.
    g.setPen(QPen(QColor(140, 141, 148), 1));
    g.setBrush(Qt::NoBrush);
    // Only the right and bottom sides of this outline land on the canvas, since the left runs at x
    // = -0.5 and the top at y = -2. For the large key the visible lines are centred on x = 32.5
    // and y = 124.5, so they fill the last column and row exactly.
    g.drawPath(roundedBottom(QRectF(-0.5, -2, k.whiteW, k.whiteH + 1.5), k.radius + 0.5));
    return image;
}

QImage blackKey(const KeySize& k, int light) {
    QImage image = blank(k.blackW, k.blackH);
    QPainter g(&image);
    antialias(g);
    const QRectF body(0, 0, k.blackW, k.blackH);
    const QPainterPath shape = roundedBottom(body, k.radius - 1);
    QColor edge(10, 10, 12), top(52, 52, 58), bottom(22, 22, 26), lipTop(70, 70, 78),
        lipBottom(40, 40, 46);
    if (light > 0) {
        const QColor c = lightColour(light - 1);
        // All five shades come from the one highlight colour, with a dark edge and a lip lighter
        // than the face, so a lit key keeps the relief of an unlit one.
        edge = mix(c, Qt::black, 0.55);
        top = mix(c, Qt::white, 0.12);
        bottom = mix(c, Qt::black, 0.1);
        lipTop = mix(c, Qt::white, 0.38);
        lipBottom = mix(c, Qt::white, 0.15);
    }
    g.fillPath(shape, edge);
    // The face comes in by one unit at the left, right and bottom but not at the top, so the edge
    // colour remains as a border on three sides.
    const QRectF inner = body.adjusted(1, 0, -1, -1);
    const QPainterPath face = roundedBottom(inner, k.radius - 1);
    g.fillPath(face, vertical(0, k.blackH - k.lip, top, bottom));
    g.save();
    g.setClipPath(face);
    g.fillRect(QRectF(0, k.blackH - k.lip, k.blackW, k.lip),
               vertical(k.blackH - k.lip, k.blackH, lipTop, lipBottom));
    // A thin sheen along the upper face, brighter on the left where the light falls.
    g.fillRect(QRectF(1, 0, 1.5, k.blackH - k.lip), QColor(255, 255, 255, light > 0 ? 70 : 40));
    g.restore();
    return image;
}

// Three sizes, eight light states and two key colours make 48 pictures, with names such as
// medium_black_pressed_red.
void drawKeys() {
    for (const auto& k : keySizes)
        for (int light = 0; light < 8; ++light) {
            const std::string suffix = lightNames[light];
            put(std::string(k.name) + "_black_" + suffix, blackKey(k, light));
            put(std::string(k.name) + "_white_" + suffix, whiteKey(k, light));
        }
}

// ---------------------------------------------------------------------------------------------
// Push buttons and canvas buttons, 25 pixels high.

const QRectF kButton35(0, 0, 35, 24);

// The plastic push button, drawn once 27 wide and cut into its left cap, middle slice and right
// cap.
void drawPlasticButton() {
    const char* pieces[] = {"Left", "Middle", "Right"};
    // The slices cover the 27 columns without gap or overlap: 0 to 10, 11 to 15 and 16 to 26. The
    // 5.5 corners lie wholly in the caps, so the columns of the middle slice are all alike and it
    // can be repeated or stretched.
    const int x[] = {0, 11, 16}, w[] = {11, 5, 11};
    for (bool pressed : {false, true}) {
        QImage whole = blank(27, 25);
        QPainter g(&whole);
        buttonBody(g, QRectF(0, 0, 27, 24), 5.5, pressed ? Face::LitDown : Face::Up);
        g.end();
        for (int i = 0; i < 3; ++i) {
            const QImage piece = crop(whole, x[i], 0, w[i], 25);
            const std::string name = std::string("PBButton") + pieces[i];
            // Masks come from the raised pieces only: PBButtonLeftMask is made from PBButtonLeft,
            // and PBButtonLeftPress adds none.
            put(pressed ? name + "Press" : name, piece);
            if (!pressed)
                put(name + "Mask", maskOf(piece));
        }
    }
}

enum class Symbol { ArrowLeft, ArrowRight, Tools, InfoLit, InfoUnlit };

// older picks the glossy faces and a radius of 8 instead of 5.5, and down picks the pressed
// variant of either look. The glyph goes on last, over the finished body.
QImage canvasButton(Symbol symbol, bool down, bool older) {
    QImage image = blank(35, 25);
    QPainter g(&image);
    const Face face =
        older ? (down ? Face::GlossyDown : Face::Glossy) : (down ? Face::Down : Face::Up);
    buttonBody(g, kButton35, older ? 8 : 5.5, face);
    const QPointF c(17.5, 12);
    // The variable can share its name with the namespace, because a name before :: is looked up
    // only among namespaces and types. darker(130) divides the brightness by 1.3, taking the
    // strongest channel from 68 to about 52.
    const QColor ink = down ? ink::glyph.darker(130) : ink::glyph;
    switch (symbol) {
    case Symbol::ArrowLeft:
    case Symbol::ArrowRight:
        arrowGlyph(g, c, 13, symbol == Symbol::ArrowLeft, ink);
        break;
    case Symbol::Tools: {
        // The gear reaches from x = 8.8 to 21.2 and the menu mark from 23 to 28, so the pair sits
        // side by side without touching.
        gearGlyph(g, QPointF(15, 12), 6.2, ink);
        menuMark(g, QPointF(25.5, 12.5), ink);
        break;
    }
    case Symbol::InfoLit:
    case Symbol::InfoUnlit:
        // The info glyph chooses its own colours from lit and down, so ink plays no part here.
        infoGlyph(g, c, 7, symbol == Symbol::InfoLit, down);
        break;
    }
    return image;
}

void drawCanvasButtons() {
    // 10.5 look: one shape for all, so they share leopardbuttonmask.
    put("leopardinvertleftenabledup", canvasButton(Symbol::ArrowLeft, false, false));
    put("leopardinvertleftenableddown", canvasButton(Symbol::ArrowLeft, true, false));
    put("leopardinvertrightenabledup", canvasButton(Symbol::ArrowRight, false, false));
    put("leopardinvertrightenableddown", canvasButton(Symbol::ArrowRight, true, false));
    put("leopardtoolboxup", canvasButton(Symbol::Tools, false, false));
    put("leopardtoolboxdown", canvasButton(Symbol::Tools, true, false));
    put("leopardinfoenabledup", canvasButton(Symbol::InfoLit, false, false));
    put("leopardinfoenableddown", canvasButton(Symbol::InfoLit, true, false));
    put("leopardinfodisabledup", canvasButton(Symbol::InfoUnlit, false, false));
    put("leopardinfodisableddown", canvasButton(Symbol::InfoUnlit, true, false));
    // The face must have been put before it is read back: drawn[...] with an unknown name adds an
    // empty picture instead of failing.
    put("leopardbuttonmask", maskOf(drawn["leopardtoolboxup"]));
    // The mask came from leopardtoolboxup, so the other nine faces are checked against that one. A
    // new button that uses this mask belongs in the list too.
    for (const char* n : {"leopardinvertleftenabledup", "leopardinvertleftenableddown",
                          "leopardinvertrightenabledup", "leopardinvertrightenableddown",
                          "leopardtoolboxdown", "leopardinfoenabledup", "leopardinfoenableddown",
                          "leopardinfodisabledup", "leopardinfodisableddown"})
        requireSameShape(drawn[n], drawn["leopardtoolboxup"], "leopardbuttonmask");
    // The older look: rounder, glassier faces that carry their own shape.
    put("invertleft", canvasButton(Symbol::ArrowLeft, false, true));
    put("invertleftdown", canvasButton(Symbol::ArrowLeft, true, true));
    put("invertright", canvasButton(Symbol::ArrowRight, false, true));
    put("invertrightdown", canvasButton(Symbol::ArrowRight, true, true));
    put("toolboxup", canvasButton(Symbol::Tools, false, true));
    put("toolboxdown", canvasButton(Symbol::Tools, true, true));
    put("infoenup", canvasButton(Symbol::InfoLit, false, true));
    put("infoendown", canvasButton(Symbol::InfoLit, true, true));
    put("infodisup", canvasButton(Symbol::InfoUnlit, false, true));
    put("infodisdown", canvasButton(Symbol::InfoUnlit, true, true));
}

// The little play button: one 61 x 25 capsule, its loop half (columns 0 to 30) and its play half
// (columns 30 to 60) drawn as two 31 x 25 faces that meet on column 30.
void drawLittlePlayButton() {
    enum class Half { Loop, Play };
    // Draws the whole capsule each time and cuts one half out of it, so corners and gradient agree
    // in both. on means looping for the loop half; for the play half it means playing, and swaps
    // the play sign for the pause sign.
    auto face = [](Half half, bool on, bool pressed) {
        QImage whole = blank(61, 25);
        QPainter g(&whole);
        // Only the loop half lights its face. The play half shows its state by the glyph alone.
        const bool lit = half == Half::Loop && on;
        buttonBody(g, QRectF(0, 0, 61, 24), 5.5,
                   lit ? (pressed ? Face::LitDown : Face::Lit) : (pressed ? Face::Down : Face::Up));
        // The divider fills column 30, which both crops include: it is the last column of the loop
        // half and the first of the play half, so 31 + 31 - 1 gives the capsule's 61.
        g.fillRect(QRectF(30, 2, 1, 21), QColor(150, 153, 162));
        if (half == Half::Loop) {
            const QColor colour = on ? ink::accent : (pressed ? ink::glyph : ink::glyphDim);
            loopGlyph(g, QPointF(15.5, 12), 14, colour);
        } else {
            const QColor colour = pressed ? ink::glyph.darker(130) : ink::glyph;
            if (on)
                pauseGlyph(g, QPointF(46, 12), 10, colour);
            else
                playGlyph(g, QPointF(46, 12), 10, colour);
        }
        g.end();
        return half == Half::Loop ? crop(whole, 0, 0, 31, 25) : crop(whole, 30, 0, 31, 25);
    };
    put("loop_dis_normal", face(Half::Loop, false, false));
    put("loop_dis_pressed", face(Half::Loop, false, true));
    put("loop_en_normal", face(Half::Loop, true, false));
    put("loop_en_pressed", face(Half::Loop, true, true));
    put("play_normal", face(Half::Play, false, false));
    put("play_pressed", face(Half::Play, false, true));
    put("pause_normal", face(Half::Play, true, false));
    put("pause_pressed", face(Half::Play, true, true));
    // The halves are rounded on opposite sides, so each needs a mask of its own, taken from its
    // raised, switched-off face.
    put("leftcapmask", maskOf(drawn["loop_dis_normal"]));
    put("rightcapmask", maskOf(drawn["play_normal"]));
    for (const char* n : {"loop_dis_pressed", "loop_en_normal", "loop_en_pressed"})
        requireSameShape(drawn[n], drawn["loop_dis_normal"], "leftcapmask");
    for (const char* n : {"play_pressed", "pause_normal", "pause_pressed"})
        requireSameShape(drawn[n], drawn["play_normal"], "rightcapmask");
}

// ---------------------------------------------------------------------------------------------
// The bar of small add and delete buttons under the editor's lists, 23 pixels high.

void barBackground(QPainter& g, int w, bool pressed) {
    const QColor top = pressed ? QColor(212, 214, 220) : QColor(250, 250, 251);
    const QColor bottom = pressed ? QColor(198, 201, 208) : QColor(230, 231, 235);
    // The gradient is laid over the full height first; the border rows 0 and 22 then cover its
    // ends.
    g.fillRect(QRect(0, 0, w, 23), vertical(1, 23, top, bottom));
    g.fillRect(QRect(0, 0, w, 1), QColor(178, 180, 188));
    g.fillRect(QRect(0, 22, w, 1), QColor(205, 207, 213));
}

void drawButtonBar() {
    // All columns of this picture are the same, so copies set side by side join without a seam.
    QImage bar = blank(16, 23);
    QPainter g(&bar);
    barBackground(g, 16, false);
    g.end();
    put("BottomBar", bar);
    for (bool minus : {false, true})
        for (int state = 0; state < 3; ++state) { // up, pressed, disabled
            QImage image = blank(31, 23);
            QPainter p(&image);
            // The disabled state keeps the raised background; only its glyph colour differs.
            barBackground(p, 31, state == 1);
            p.fillRect(QRect(30, 1, 1, 22), QColor(190, 192, 200));
            const QColor colour = state == 2 ? ink::glyphDisabled : ink::glyph;
            // With this centre and size the floored bars cover x 10 to 20, y 11 to 13 and x 14 to
            // 16, y 7 to 17, so they cross in their middles. p has no antialiasing, which keeps
            // them crisp.
            plusGlyph(p, QPointF(15.5, 12), 10, colour, minus);
            p.end();
            const std::string base = minus ? "Delete" : "Add";
            const char* suffix[] = {"", "_Pressed", "_Disabled"};
            put(base + suffix[state], image);
        }
}

// ---------------------------------------------------------------------------------------------
// The metal list box: selection bars and the row icon.

void drawListPictures() {
    // A bar fills its canvas completely, so it gets no mask. The lighter first row and darker last
    // row are painted over the gradient.
    auto bar = [](const QColor& top, const QColor& bottom) {
        QImage image = blank(16, 22);
        QPainter g(&image);
        g.fillRect(QRect(0, 0, 16, 22), vertical(0, 22, top, bottom));
        g.fillRect(QRect(0, 0, 16, 1), top.lighter(112));
        g.fillRect(QRect(0, 21, 16, 1), bottom.darker(112));
        return image;
    };
    put("SELfocus", bar(QColor(84, 150, 246), QColor(44, 110, 222)));
    put("SELnofocus", bar(QColor(160, 168, 182), QColor(130, 139, 154)));
    QImage icon = blank(16, 16);
    QPainter g(&icon);
    antialias(g);
    const QRectF tile(1, 1, 14, 14);
    g.fillPath(rounded(tile.translated(0, 0.6), 3.5), QColor(0, 0, 0, 50));
    g.fillPath(rounded(tile, 3.5), vertical(1, 15, ink::accentLight, ink::accent));
    // noteGlyph() clears the painter's transform, so g must still be untransformed here.
    noteGlyph(g, QPointF(8.2, 7.6), 11, Qt::white);
    g.end();
    put("note", icon);
    // The shadow under the tile is part of the mask: where it shows alone its alpha of 50 becomes
    // 205, a light grey.
    put("note_mask", maskOf(icon));
}

// ---------------------------------------------------------------------------------------------
// The octave strip, 220 x 20: ten cells of 21 pixels from x = 4, each a tiny octave of keys. The
// background shows the keys white; the highlight run is filled from the tile and the keys
// picture (black keys, key gaps, cell borders and frame) is laid over it, so lit octaves show
// their white keys in the highlight colour.

void drawOctaveStrip() {
    const int w = 220, h = 20;
    QImage bg = blank(w, h);
    {
        QPainter g(&bg);
        antialias(g);
        g.fillPath(rounded(QRectF(0, 0, w, h), 4),
                   vertical(0, h, QColor(255, 255, 255), QColor(236, 237, 241)));
    }
    put("octavebgpic", bg);
    put("octavebgmask", maskOf(bg));
    // The tile has no detail across its width, so it can be repeated to any length of run.
    QImage tile = blank(5, h);
    {
        QPainter g(&tile);
        g.fillRect(QRect(0, 0, 5, h), vertical(0, h, ink::accentLight, ink::accent));
    }
    put("octavefill", tile);
    QImage keys = blank(w, h);
    {
        QPainter g(&keys);
        const QColor gap(188, 190, 198), cellEdge(120, 122, 130), black(56, 56, 64);
        for (int cell = 0; cell < 10; ++cell) {
            // x0 is the cell's border column. One border, seven keys of two clear columns and six
            // gaps make 1 + 14 + 6 = 21. The first cell starts at 4, with its first gap in column
            // 7.
            const int x0 = 4 + 21 * cell;
            // Gaps between the seven 3-pixel white keys, the E-F gap through the full height.
            for (int k = 1; k < 7; ++k)
                g.fillRect(QRect(x0 + 3 * k, k == 3 ? 1 : 11, 1, k == 3 ? 18 : 8), gap);
            // Each black key covers the top of a gap: k = 1 in the first cell takes columns 6 and
            // 7 in rows 1 to 10, and the gap goes on below from row 11. k = 3 is left out because
            // no black key lies between E and F.
            for (int k : {1, 2, 4, 5, 6})
                g.fillRect(QRect(x0 + 3 * k - 1, 1, 2, 10), black);
        }
        // One more line than there are cells, so that the last cell is closed on the right, at
        // column 4 + 210 = 214.
        for (int cell = 0; cell <= 10; ++cell)
            g.fillRect(QRect(4 + 21 * cell, 1, 1, 18), cellEdge);
        // Switched on only for the rounded frame; the bars before it lie on whole pixels and need
        // none.
        antialias(g);
        g.setPen(QPen(QColor(150, 152, 160), 1));
        g.setBrush(Qt::NoBrush);
        // Half a unit in and with radius 3.5, so the outer edge of the line follows the
        // background's corners of radius 4.
        g.drawPath(rounded(QRectF(0.5, 0.5, w - 1, h - 1), 3.5));
    }
    put("octavekeyspic", keys);
    put("octavekeysmask", maskOf(keys));
}

// ---------------------------------------------------------------------------------------------
// Stripes for the chord palette's header, one per highlight colour, 640 x 23.

void drawStripes() {
    const struct {
        const char* name;
        int light;
    } stripes[] = {{"bluestripe", 0},   {"graphitestripe", 1}, {"greenstripe", 2},
                   {"orangestripe", 3}, {"purplestripe", 4},   {"redstripe", 5},
                   {"yellowstripe", 6}};
    for (const auto& s : stripes) {
        // A little deeper than the key colour, so the white caption stands out.
        const QColor c = mix(lightColour(s.light), Qt::black, s.light == 6 ? 0.22 : 0.12);
        QImage image = blank(640, 23);
        QPainter g(&image);
        g.fillRect(QRect(0, 0, 640, 23), vertical(0, 23, mix(c, Qt::white, 0.22), c));
        g.fillRect(QRect(0, 0, 640, 1), mix(c, Qt::white, 0.45));
        g.fillRect(QRect(0, 22, 640, 1), mix(c, Qt::black, 0.25));
        g.end();
        put(s.name, image);
    }
}

// ---------------------------------------------------------------------------------------------
// 32 x 32 toolbar icons.

// The page with its folded corner, its edges moved in by inset.
QPainterPath pageShape(double inset) {
    // The straight sides move in by i. Along a 45-degree edge, the same inset shifts the two
    // corner points by i * (sqrt(2) - 1), about 0.4 i, so the outline keeps an even distance at
    // the cut corner as well.
    const double i = inset;
    QPainterPath p;
    p.moveTo(6 + i, 2 + i);
    p.lineTo(20 - i * 0.4, 2 + i);
    p.lineTo(27 - i, 9 + i * 0.4);
    p.lineTo(27 - i, 30 - i);
    p.lineTo(6 + i, 30 - i);
    p.closeSubpath();
    return p;
}

QImage documentIcon(bool exporting) {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    g.fillPath(pageShape(0), vertical(2, 30, QColor(255, 255, 255), QColor(236, 238, 243)));
    g.setPen(QPen(QColor(150, 154, 164), 1));
    g.setBrush(Qt::NoBrush);
    // An inset of 0.5 puts the 1-unit outline inside the filled page, so it does not widen the
    // shape.
    g.drawPath(pageShape(0.5));
    QPainterPath fold;
    fold.moveTo(20, 2.5);
    fold.lineTo(20, 9);
    fold.lineTo(26.5, 9);
    // fold is left open on purpose of its two uses: fillPath() closes it by itself, while
    // drawPath() strokes only the two sides, as the slanted one already has the page's outline.
    g.fillPath(fold, QColor(214, 218, 226));
    g.drawPath(fold);
    // Lines of text on the page.
    for (int y : {13, 16, 19})
        g.fillRect(QRectF(10, y, y == 13 ? 7 : 13, 1.2), QColor(190, 194, 204));
    // The arrow: up and out for export, down and in for import.
    const QColor arrow = exporting ? QColor(52, 168, 90) : ink::accent;
    // The arrow must stay on the page, because both icons share tooldocmask and anything past the
    // edge would change one shape. It spans x 11.5 to 21.5 and goes no lower than y = 28.5, while
    // the page ends at 30.
    g.setPen(QPen(arrow, 2.6, Qt::SolidLine, Qt::FlatCap));
    const double x = 16.5;
    QPainterPath head;
    if (exporting) {
        // The shaft ends one unit inside the head, whose base is at 22, so no seam shows between
        // them.
        g.drawLine(QPointF(x, 28), QPointF(x, 21));
        head.moveTo(x, 16.5);
        head.lineTo(x + 5, 22);
        head.lineTo(x - 5, 22);
    } else {
        g.drawLine(QPointF(x, 16), QPointF(x, 23));
        head.moveTo(x, 28.5);
        head.lineTo(x + 5, 23);
        head.lineTo(x - 5, 23);
    }
    head.closeSubpath();
    g.fillPath(head, arrow);
    return image;
}

QImage roundIcon(bool pause) {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    const QPointF c(16, 16);
    // Both glyphs lie inside the opaque badge, so play and pause give the same mask. The play
    // triangle has more of its area on the left, and its centre is therefore set at 17.2 instead
    // of 16.
    badge(g, ink::accentLight, QColor(36, 98, 210), true);
    if (pause)
        pauseGlyph(g, c, 11, Qt::white);
    else
        playGlyph(g, QPointF(17.2, 16), 11, Qt::white);
    return image;
}

// Painted from back to front: the waiting paper, the body over its lower end, then the printed
// sheet over the body.
QImage printerIcon() {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    // Paper waiting at the back.
    g.fillRect(QRectF(9, 3, 14, 10), QColor(255, 255, 255));
    g.setPen(QPen(QColor(160, 164, 174), 1));
    g.drawRect(QRectF(9.5, 3.5, 13, 10));
    // The body.
    const QRectF body(3, 11, 26, 12);
    g.fillPath(rounded(body.translated(0, 1), 3), QColor(0, 0, 0, 40));
    g.fillPath(rounded(body, 3), vertical(11, 23, QColor(120, 126, 140), QColor(72, 76, 88)));
    g.fillRect(QRectF(6, 13, 20, 1), QColor(255, 255, 255, 70));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(96, 214, 120));
    g.drawEllipse(QPointF(24.5, 15.5), 1.3, 1.3);
    // The printed sheet in front.
    const QRectF sheet(8, 19, 16, 11);
    g.fillRect(sheet, QColor(255, 255, 255));
    g.setPen(QPen(QColor(150, 154, 164), 1));
    // The brush still holds the green of the lamp; without this, drawRect() would fill the sheet
    // with it.
    g.setBrush(Qt::NoBrush);
    g.drawRect(sheet.adjusted(0.5, 0.5, -0.5, -0.5));
    for (int y : {23, 26})
        g.fillRect(QRectF(11, y, 10, 1.2), QColor(180, 186, 198));
    return image;
}

void drawToolbarIcons() {
    put("toolexport", documentIcon(true));
    put("toolimport", documentIcon(false));
    // Each shared mask is made from one face and then checked against the other, so both faces
    // have to be put first.
    put("tooldocmask", maskOf(drawn["toolexport"]));
    requireSameShape(drawn["toolexport"], drawn["toolimport"], "tooldocmask");
    put("toolbarplay", roundIcon(false));
    put("toolbarpause", roundIcon(true));
    put("toolbarbuttonmask", maskOf(drawn["toolbarplay"]));
    requireSameShape(drawn["toolbarplay"], drawn["toolbarpause"], "toolbarbuttonmask");
    put("print", printerIcon());
    put("printmask", maskOf(drawn["print"]));
}

// ---------------------------------------------------------------------------------------------
// Icons of the preference panes, 32 x 32, each with its mask.

QImage generalIcon() {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    // The same ten-toothed gear is drawn twice, first 0.8 lower in faint black as its shadow.
    gearGlyph(g, QPointF(16, 16.8), 14, QColor(0, 0, 0, 45), 10);
    gearGlyph(g, QPointF(16, 16), 14,
              QBrush(vertical(2, 30, QColor(168, 174, 188), QColor(92, 98, 112))), 10);
    g.setPen(Qt::NoPen);
    g.setBrush(vertical(9, 23, QColor(236, 238, 242), QColor(196, 200, 208)));
    // This disc covers the gear's own hole, whose radius is 14 * 0.34 = 4.76. A smaller hole is
    // cut through it next.
    g.drawEllipse(QPointF(16, 16), 7.2, 7.2);
    g.setBrush(QColor(0, 0, 0, 0));
    // Clear mode makes what it covers transparent whatever the brush's colour, but a brush must be
    // set for the circle to be filled. It cuts through disc and shadow alike, so the mask gets the
    // hole too. Anything drawn after this would erase as well, so it comes last.
    g.setCompositionMode(QPainter::CompositionMode_Clear);
    g.setBrush(Qt::black);
    g.drawEllipse(QPointF(16, 16), 3.4, 3.4);
    return image;
}

QImage playbackIcon() {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    QPainterPath speaker;
    speaker.moveTo(3, 12);
    speaker.lineTo(9, 12);
    speaker.lineTo(16, 5);
    speaker.lineTo(16, 27);
    speaker.lineTo(9, 20);
    speaker.lineTo(3, 20);
    speaker.closeSubpath();
    g.fillPath(speaker.translated(0, 0.8), QColor(0, 0, 0, 45));
    g.fillPath(speaker, vertical(5, 27, QColor(120, 126, 140), QColor(62, 66, 78)));
    g.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // The radii are 5, 9.2 and 13.4 around (15, 16). With half the pen, the widest arc ends at
        // 15 + 13.4 + 1.1 = 29.5, inside the canvas. The colour reaches accentLight at i = 2,
        // where t is 1.
        const double r = 5 + 4.2 * i;
        g.setPen(QPen(i == 0 ? ink::accent : mix(ink::accent, ink::accentLight, 0.5 * i), 2.2,
                      Qt::SolidLine, Qt::RoundCap));
        // drawArc() counts in sixteenths of a degree: from -45 degrees over 90, a quarter circle
        // centred on three o'clock.
        g.drawArc(QRectF(15 - r, 16 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    return image;
}

QImage spellingIcon() {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    const QRectF tile(3, 3, 26, 26);
    g.fillPath(rounded(tile.translated(0, 1), 6), QColor(0, 0, 0, 45));
    g.fillPath(rounded(tile, 6), vertical(3, 29, QColor(255, 255, 255), QColor(228, 231, 237)));
    g.setPen(QPen(QColor(160, 164, 174), 1));
    g.drawPath(rounded(tile.adjusted(0.5, 0.5, -0.5, -0.5), 5.5));
    QPainterPath tick;
    tick.moveTo(9, 16.5);
    tick.lineTo(14, 22);
    tick.lineTo(23.5, 9.5);
    g.setPen(QPen(QColor(44, 160, 80), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPath(tick);
    return image;
}

QImage midiIcon() {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    const QPointF c(16, 16);
    badge(g, QColor(110, 116, 130), QColor(50, 54, 64), false);
    g.setPen(Qt::NoPen);
    g.setBrush(vertical(5, 27, QColor(34, 36, 42), QColor(60, 64, 74)));
    g.drawEllipse(c, 10.5, 10.5);
    // The key notch at the top and the five pins in their half circle.
    g.setBrush(vertical(2, 30, QColor(110, 116, 130), QColor(96, 102, 116)));
    g.drawRect(QRectF(14, 5, 4, 3.2));
    g.setBrush(QColor(236, 238, 242));
    for (int i = 0; i < 5; ++i) {
        // The angles run from 180 to 360 degrees. Screen y grows downwards, so the sine is
        // subtracted: the first pin lands at (9.8, 17), the third at (16, 23.2) and the last at
        // (22.2, 17), below the notch.
        const double a = qDegreesToRadians(180.0 + 45.0 * i);
        g.drawEllipse(QPointF(c.x() + 6.2 * std::cos(a), c.y() + 1 - 6.2 * std::sin(a)), 1.6, 1.6);
    }
    return image;
}

QImage updateIcon() {
    QImage image = blank(32, 32);
    QPainter g(&image);
    antialias(g);
    badge(g, QColor(92, 200, 120), QColor(34, 140, 70), true);
    // A down arrow onto a tray: a new version to fetch.
    g.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
    g.drawLine(QPointF(16, 7.5), QPointF(16, 16));
    QPainterPath head;
    // The head's base at 15 overlaps the shaft, which ends at 16. The tip at 21.5 stays clear of
    // the tray, whose stroke begins at 24.5 - 1.1 = 23.4.
    head.moveTo(16, 21.5);
    head.lineTo(22, 15);
    head.lineTo(10, 15);
    head.closeSubpath();
    g.fillPath(head, Qt::white);
    g.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10, 24.5), QPointF(22, 24.5));
    return image;
}

void drawPreferenceIcons() {
    // One row per icon. A new one needs its row here and both names in the catalogue, or
    // writePictures() reports them and the run fails.
    const struct {
        const char* face;
        const char* mask;
        QImage (*draw)();
    } icons[] = {{"Generalorig", "Generalmask", generalIcon},
                 {"playbackorig", "playbackmask", playbackIcon},
                 {"newcheck", "newcheckmask", spellingIcon},
                 {"midiicon", "midimask", midiIcon},
                 {"update", "updatemask", updateIcon}};
    for (const auto& icon : icons) {
        put(icon.face, icon.draw());
        put(icon.mask, maskOf(drawn[icon.face]));
    }
}

// ---------------------------------------------------------------------------------------------
// The application icon, 128 x 128: a tile with a C major triad on a staff above a keyboard that
// lights the same three keys.

void drawApplicationIcon() {
    QImage image = blank(128, 128);
    QPainter g(&image);
    antialias(g);
    const QRectF tile(8, 6, 112, 112);
    // Four faint layers, the largest and lowest first. Close to the tile all of them overlap and
    // look darkest, further out fewer do, which gives the fade. The largest ends at 118 + 3.6 +
    // 1.6 = 123.2, inside the canvas.
    for (int i = 4; i >= 1; --i) // soft shadow
        g.fillPath(
            rounded(tile.translated(0, i * 0.9).adjusted(-i * 0.5, 0, i * 0.5, i * 0.4), 26 + i),
            QColor(0, 0, 0, 14));
    QLinearGradient bg(0, tile.top(), 0, tile.bottom());
    bg.setColorAt(0, QColor(78, 98, 226));
    bg.setColorAt(1, QColor(34, 40, 122));
    g.fillPath(rounded(tile, 26), bg);
    // Gloss over the top.
    g.fillPath(
        rounded(tile.adjusted(2, 2, -2, -58), 24),
        vertical(tile.top(), tile.top() + 52, QColor(255, 255, 255, 60), QColor(255, 255, 255, 0)));
    // The staff and the triad on its three lowest lines.
    g.setPen(QPen(QColor(255, 255, 255, 110), 1.4));
    for (int i = 0; i < 5; ++i)
        g.drawLine(QPointF(24, 20 + 7 * i), QPointF(104, 20 + 7 * i));
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i) {
        g.save();
        g.translate(QPointF(62, 48 - 7 * i));
        g.rotate(-20);
        g.drawEllipse(QPointF(0, 0), 4.6, 3.3);
        g.restore();
    }
    g.fillRect(QRectF(65.6, 12, 1.8, 35), Qt::white);
    // The keyboard.
    const QRectF board(20, 62, 88, 44);
    g.fillPath(rounded(board.translated(0, 1.5), 6), QColor(0, 0, 0, 70));
    g.fillPath(rounded(board, 6), QColor(250, 250, 252));
    const double kw = board.width() / 7;
    const QColor lit = lightColour(3);
    g.save();
    // The keys are plain rectangles; the clip rounds the outer corners of the keyboard.
    g.setClipPath(rounded(board, 6));
    for (int k = 0; k < 7; ++k) {
        const QRectF key(board.left() + k * kw, board.top(), kw, board.height());
        if (k == 0 || k == 2 || k == 4)
            g.fillRect(key, vertical(key.top(), key.bottom(), mix(lit, Qt::white, 0.4), lit));
        if (k > 0)
            g.fillRect(QRectF(key.left() - 0.6, key.top(), 1.2, key.height()),
                       QColor(150, 154, 166));
    }
    g.fillRect(QRectF(board.left(), board.top(), board.width(), 6),
               vertical(board.top(), board.top() + 6, QColor(0, 0, 0, 50), QColor(0, 0, 0, 0)));
    for (int k : {1, 2, 4, 5, 6}) {
        // Drawn after the shade, so that only the white keys are darkened by it. Each black key is
        // centred on a boundary between white keys, 88 / 7 = 12.57 apart; boundary 3, between E
        // and F, has none.
        const QRectF key(board.left() + k * kw - 4.6, board.top(), 9.2, 26);
        g.fillPath(roundedBottom(key, 2),
                   vertical(key.top(), key.bottom(), QColor(60, 60, 68), QColor(20, 20, 24)));
    }
    g.restore();
    g.end();
    put("theicon", image);
    put("iconmask", maskOf(image));
}

// ---------------------------------------------------------------------------------------------

// Writes what was drawn under the catalogue's names, each name followed by suffix, and adds the
// resource entries (file:alias) to entries.
bool writePictures(const QString& folder, const QString& suffix, QStringList& entries) {
    bool ok = true;
#define ORVELLA_WRITE(name, id)                                                                    \
    if (drawn.count(#name) == 0) {                                                                 \
        std::fprintf(stderr, "draw_artwork: nothing drawn for %s\n", #name);                       \
        ok = false;                                                                                \
    } else {                                                                                       \
        const QString file = QStringLiteral(#name) + suffix + QStringLiteral(".png");              \
        ok = drawn[#name].save(folder + "/" + file) && ok;                                         \
        entries << file + QLatin1Char(':') + QString::number(id) + suffix;                         \
        drawn.erase(#name);                                                                        \
    }
    // Each picture is erased once handled, so whatever is left in drawn afterwards has no place in
    // the catalogue. A name listed twice would be reported as not drawn the second time.
    ORVELLA_CATALOGUE_PICTURES(ORVELLA_WRITE)
#undef ORVELLA_WRITE
    for (const auto& [name, image] : drawn) {
        std::fprintf(stderr, "draw_artwork: %s is not in the catalogue\n", name.c_str());
        ok = false;
    }
    // Leftovers go too, so the next scale starts from an empty map.
    drawn.clear();
    return ok;
}

bool writeResourceList(const QString& folder, const QStringList& entries) {
    QString list;
    QTextStream cmake(&list);
    cmake << "# Written by tools/artwork/draw_artwork: the pictures compiled into the program,\n"
             "# each under its resource id (with @2x, the same picture for dense screens).\n"
             "set(_orvella_pictures\n";
    for (const QString& entry : entries)
        cmake << "  " << entry << "\n";
    cmake << ")\n"
             "set(_orvella_picture_files)\n"
             "foreach(_entry IN LISTS _orvella_pictures)\n"
             "  string(REPLACE \":\" \";\" _parts \"${_entry}\")\n"
             "  list(GET _parts 0 _file)\n"
             "  list(GET _parts 1 _id)\n"
             "  set(_path ${CMAKE_CURRENT_LIST_DIR}/${_file})\n"
             "  set_source_files_properties(${_path} PROPERTIES QT_RESOURCE_ALIAS ${_id}.png)\n"
             "  list(APPEND _orvella_picture_files ${_path})\n"
             "endforeach()\n"
             "qt_add_resources(orvella_ui_framework \"pictures\" PREFIX \"/pictures\"\n"
             "  BASE ${CMAKE_CURRENT_LIST_DIR} FILES ${_orvella_picture_files})\n";
    cmake.flush();
    QFile file(folder + "/resources.cmake");
    // Truncate removes the rest of a longer earlier list. If open() fails nothing is written, and
    // write() reports an error as -1.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(list.toUtf8()) >= 0;
}

// Each function reads back only pictures it has put itself, so the order of these calls is free.
void drawAll() {
    drawKeys();
    drawPlasticButton();
    drawCanvasButtons();
    drawLittlePlayButton();
    drawButtonBar();
    drawListPictures();
    drawOctaveStrip();
    drawStripes();
    drawToolbarIcons();
    drawPreferenceIcons();
    drawApplicationIcon();
}

// The desktop's icon theme sizes. Large ones are drawn at their size; small ones are reduced
// from the 128-pixel drawing, which keeps their few pixels smooth.
bool writeDesktopIcons(const QString& folder) {
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // The drawing is 128 units wide, so 256 gives scale 2 and 512 scale 4, and the canvas
        // comes out at exactly the wanted size. Smaller sizes start from scale 1 and are reduced.
        setScale(size >= 128 ? size / 128.0 : 1);
        drawApplicationIcon();
        QImage icon = drawn["theicon"];
        drawn.clear();
        // From here on the picture counts as plain pixels, so no scale is carried into the
        // resizing or the saved file.
        icon.setDevicePixelRatio(1);
        if (icon.width() != size)
            icon = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        // The folder must exist before save(), and size 48 goes to 48x48/apps. Both calls stand
        // before ok, so one failed size does not stop the others.
        ok = QDir().mkpath(dir) && icon.save(dir + QStringLiteral("/org.orvella.Orvella.png")) && ok;
    }
    setScale(1);
    return ok;
}

} // namespace

// Returns 0 when everything was written, 1 when something failed and 2 for wrong arguments. No
// application object is created: painting shapes on a QImage needs none, but drawing text would.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: draw_artwork PICTURES_FOLDER [ICONS_FOLDER]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QStringList entries;
    bool ok = true;
    // Each scale is drawn and written in full before the next begins. Both add to the same
    // entries, so the resource list can only be written after the loop.
    for (const double s : {1.0, 2.0}) {
        setScale(s);
        drawAll();
        ok = writePictures(folder, s == 1 ? QString() : QStringLiteral("@2x"), entries) && ok;
    }
    setScale(1);
    ok = writeResourceList(folder, entries) && ok;
    if (argc == 3)
        ok = writeDesktopIcons(QString::fromLocal8Bit(argv[2])) && ok;
    return ok ? 0 : 1;
}
