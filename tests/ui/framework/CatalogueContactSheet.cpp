/*
 * Paints one large image for judging the artwork by eye. render() first lays the pictures it can
 * load into a grid of cells, because the height of the image depends on where the last row ends.
 * It then creates the image, has composed() paint mock controls across the top and draws the grid
 * below them. The mock controls come from small helpers that paint at a given point with the
 * painter they are handed, and faces with a separate mask go through withMask() first. The helpers
 * recolour and mask copies, so the shared catalogue pictures stay as they are.
 */
#include "CatalogueContactSheet.h"

#include "Catalogue.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <set>
#include <vector>

namespace CatalogueContactSheet {

namespace {

using namespace Catalogue;

const QColor kWindow(232, 232, 236);

// Replaces the alpha of a face with the one its mask gives, where black shows and white hides.
// Both pictures must have the same size, since the mask's rows are indexed with the face's
// coordinates.
QImage withMask(const Picture& pic, const Picture& mask) {
    // ARGB32 keeps colours unmultiplied, so the alpha can be swapped without rescaling red, green
    // and blue. Writing through scanLine() detaches the copy from the catalogue's picture.
    QImage out = pic->convertToFormat(QImage::Format_ARGB32);
    const QImage alpha = maskToAlpha(*mask);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha.constScanLine(y)[x]);
    }
    return out;
}

// Here y is the baseline of the text, not its top, which is why callers pass a few pixels less
// than the top of what they label. The pen and font stay changed afterwards, so the other helpers
// that draw text set their own.
void caption(QPainter& g, int x, int y, const QString& text) {
    g.setPen(QColor(90, 90, 96));
    g.setFont(QFont(QStringLiteral("Sans"), 8));
    g.drawText(x, y, text);
}

// A linear brightness shift of every colour channel, as the browser makes its paler optional-tone
// keys (+135) and the darker key under the mouse (-50).
QImage shifted(const QImage& image, int amount) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Clamping keeps a channel from wrapping round: 200 + 135 ends at 255 and 30 - 50 at
            // 0. Alpha is passed through, so the key keeps its shape.
            auto c = [amount](int v) { return std::clamp(v + amount, 0, 255); };
            row[x] = qRgba(c(qRed(row[x])), c(qGreen(row[x])), c(qBlue(row[x])), qAlpha(row[x]));
        }
    }
    return out;
}

// The three-octave keyboard as the browser draws it: unlit white keys, lit white keys with their
// labels, then every black key, then the outline. Keys 3 and 11 are optional tones, key 8 is held
// by the mouse.
void keyboard(QPainter& g, QPoint at, KeySize size, KeyLight light, int height) {
    // Three octaves hold 21 white keys, and the total width follows from the step: 21 x 20 + 1 =
    // 421 for small, 21 x 25 - 1 = 524 for medium and 21 x 33 + 1 = 694 for large.
    const int w = size == KeySize::Small ? 20 : size == KeySize::Medium ? 25 : 33;
    const int width = size == KeySize::Small ? 421 : size == KeySize::Medium ? 524 : 694;
    const int whiteBase = size == KeySize::Medium ? height - 12 : height - 15;
    const int blackBase = size == KeySize::Small ? 39 : size == KeySize::Medium ? 45 : 58;
    const bool black[12] = {false, true,  false, true,  false, false,
                            true,  false, true,  false, true,  false};
    const char* names[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    // Keys count from 1, so key k has the name at (k - 1) % 12. Key 11 is Bb and key 14 the Db of
    // the second octave, which gives the lit set both white and black keys.
    const std::set<int> lit = {1, 3, 5, 8, 11, 14, 20};
    const std::set<int> optional = {3, 11};
    const int held = 8;
    // The shifts add up, on top of the lit or normal picture. A key that was both optional and
    // held would get +135 and then -50, clamped after each step.
    auto face = [&](int key, KeyColour colour) {
        const bool on = lit.count(key) > 0;
        QImage pic = *keyPicture(size, colour, on ? light : KeyLight::Normal);
        if (optional.count(key))
            pic = shifted(pic, 135);
        if (key == held)
            pic = shifted(pic, -50);
        return pic;
    };
    g.save();
    g.translate(at);
    // The keys are drawn from y = -1, so the clip cuts off their top row as well as whatever
    // passes the right or bottom edge.
    g.setClipRect(0, 0, width, height);
    g.fillRect(0, 0, width, height, Qt::white);
    // The pixel size set below replaces the point size of 1 given here.
    QFont font(QStringLiteral("Sans"), 1);
    font.setBold(true);
    font.setPixelSize(12);
    int windex = 0;
    std::vector<std::pair<int, int>> blacks;
    // The first pass draws the unlit white keys and the second the lit ones, so that where
    // neighbours touch the lit key lies on top.
    for (int pass = 0; pass < 2; ++pass) {
        windex = 0;
        for (int key = 1; key <= 36; ++key) {
            if (black[(key - 1) % 12]) {
                // Black keys are collected in the first pass alone, or each would be drawn twice.
                // The number stored is that of the white keys to their left: 1 for key 2, 8 for
                // key 14.
                if (pass == 0)
                    blacks.push_back({key, windex});
                continue;
            }
            // Counted before the skip below, because a white key left to the other pass still
            // takes up its place in the row.
            ++windex;
            const bool on = lit.count(key) > 0;
            if (on != (pass == 1))
                continue;
            const int x = (windex - 1) * w;
            g.drawImage(x, -1, face(key, KeyColour::White));
            if (on) {
                g.setFont(font);
                g.setPen(Qt::black);
                const QString label = QString::fromLatin1(names[(key - 1) % 12]);
                g.drawText(x + w / 2 - QFontMetrics(font).horizontalAdvance(label) / 2,
                           whiteBase - 1, label);
            }
        }
    }
    font.setPixelSize(9);
    // About half the width of a black key, which centres it on the border between two white keys.
    // On the medium keyboard key 14 has 8 white keys before it and starts at 8 x 25 - 7 = 193.
    const int bl = size == KeySize::Small ? 6 : size == KeySize::Medium ? 7 : 10;
    for (auto [key, b] : blacks) {
        const bool on = lit.count(key) > 0;
        g.drawImage(w * b - bl, -1, face(key, KeyColour::Black));
        if (on) {
            g.setFont(font);
            g.setPen(Qt::black);
            const QString label = QString::fromLatin1(names[(key - 1) % 12]);
            g.drawText(b * w - QFontMetrics(font).horizontalAdvance(label) / 2, blackBase - 1,
                       label);
        }
    }
    g.setPen(QColor(80, 80, 80));
    // The sides end where the white keys do. Medium keys reach the full height, while the others
    // stop 5 pixels above it, at 72 for a keyboard of 77.
    const int side = size == KeySize::Medium ? height : height - 5;
    g.drawLine(0, 0, width, 0);
    g.drawLine(0, 0, 0, side);
    g.drawLine(width - 1, 0, width - 1, side);
    g.restore();
}

// Draws the strip in three layers: background, highlight of three octaves, then the keys, which
// have to come last to stay visible over the highlight. An octave is 21 pixels wide, after a
// margin of 4, so start 4 puts the highlight from 88 to 152 within the strip.
void octaveStrip(QPainter& g, QPoint at, int start) {
    QImage tiled(octavebgpic()->size(), QImage::Format_ARGB32_Premultiplied);
    tiled.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the tiled image is itself drawn. The whole
        // image is then squeezed into the 64-pixel highlight rather than cropped to it.
        QPainter t(&tiled);
        for (int x = 0; x <= tiled.width(); x += 5)
            t.drawImage(x, 0, *octavefill());
    }
    g.drawImage(at, withMask(octavebgpic(), octavebgmask()));
    g.drawImage(QRect(at.x() + start * 21 + 4, at.y(), 3 * 21 + 1, tiled.height()), tiled);
    g.drawImage(at, withMask(octavekeyspic(), octavekeysmask()));
}

// The caps keep their 11 pixels and the 5-pixel middle slice is stretched between them, 53 pixels
// for a button of 75. The width must therefore exceed 22. Pressed faces use the same masks as the
// others.
void plasticButton(QPainter& g, QPoint at, int width, bool pressed, const QString& text) {
    const Picture l = pressed ? PBButtonLeftPress() : PBButtonLeft();
    const Picture m = pressed ? PBButtonMiddlePress() : PBButtonMiddle();
    const Picture r = pressed ? PBButtonRightPress() : PBButtonRight();
    g.drawImage(at, withMask(l, PBButtonLeftMask()));
    g.drawImage(QRect(at.x() + 11, at.y(), width - 22, 25), withMask(m, PBButtonMiddleMask()),
                QRect(0, 0, 5, 25));
    g.drawImage(at + QPoint(width - 11, 0), withMask(r, PBButtonRightMask()));
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(13);
    g.setFont(font);
    g.setPen(Qt::black);
    const QFontMetrics fm(font);
    // drawText() wants a baseline, so the ascent is added to the top of the vertically centred
    // line.
    g.drawText(at.x() + (width - fm.horizontalAdvance(text)) / 2,
               at.y() + (25 - fm.height()) / 2 + fm.ascent(), text);
}

void stripeHeader(QPainter& g, QPoint at, const Picture& stripe, const QString& text) {
    g.save();
    // The stripes are far wider than a header, so the clip cuts them to 280 pixels. The save and
    // restore around it keep the clip from reaching later drawing.
    g.setClipRect(QRect(at, QSize(280, 23)));
    g.drawImage(at, *stripe);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    g.setFont(font);
    g.setPen(Qt::black);
    // The black copy, one pixel right and down, goes first so that it looks like a shadow under
    // the white text.
    g.drawText(at.x() + 7, at.y() + 17, text);
    g.setPen(Qt::white);
    g.drawText(at.x() + 6, at.y() + 16, text);
    g.restore();
}

// Four rows with three titles: the second is selected, its narrow picture stretched across the
// cell, and the last stays empty to show a bare row.
void listRows(QPainter& g, QPoint at, bool focus) {
    const QStringList titles = {QStringLiteral("Blues in F"), QStringLiteral("Autumn changes"),
                                QStringLiteral("Practice")};
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(12);
    g.setFont(font);
    const QImage icon = withMask(note(), note_mask());
    for (int row = 0; row < 4; ++row) {
        const QRect cell(at.x(), at.y() + 22 * row, 161, 22);
        if (row == 1)
            g.drawImage(cell, *(focus ? SELfocus() : SELnofocus()));
        else
            g.fillRect(cell, QColor(212, 221, 230));
        // This also keeps the index within the three titles.
        if (row < 3) {
            g.drawImage(cell.x() + 3, cell.y() + 3, icon);
            g.setPen(row == 1 ? Qt::white : Qt::black);
            g.drawText(cell.x() + 24, cell.y() + 15, titles[row]);
        }
    }
}

void buttonRow(QPainter& g, QPoint at, bool enabled) {
    g.drawImage(at, *(enabled ? Add() : Add_Disabled()));
    g.drawImage(at + QPoint(31, 0), *(enabled ? Delete() : Delete_Disabled()));
    g.drawImage(QRect(at.x() + 62, at.y(), 150, 23), *BottomBar());
}

void toolbar(QPainter& g, QPoint at) {
    g.fillRect(QRect(at, QSize(430, 56)), QColor(240, 240, 242));
    const struct {
        Picture pic, mask;
        const char* text;
    } items[] = {{toolbarplay(), toolbarbuttonmask(), "Play"},
                 {toolbarpause(), toolbarbuttonmask(), "Pause"},
                 {print(), printmask(), "Print"},
                 {toolimport(), tooldocmask(), "Import"},
                 {toolexport(), tooldocmask(), "Export"},
                 {Generalorig(), Generalmask(), "General"},
                 {playbackorig(), playbackmask(), "Playback"},
                 {newcheck(), newcheckmask(), "Spellings"},
                 {midiicon(), midimask(), "MIDI Device"},
                 {update(), updatemask(), "Updates"}};
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(10);
    g.setFont(font);
    g.setPen(QColor(40, 40, 44));
    int x = at.x() + 6;
    for (const auto& item : items) {
        g.drawImage(x + 4, at.y() + 6, withMask(item.pic, item.mask));
        // The label box is 52 wide from x - 6 and the icon 32 wide from x + 4, so both are centred
        // on x + 20. Neighbouring boxes overlap by 10, as the step is 42.
        g.drawText(QRect(x - 6, at.y() + 40, 52, 14), Qt::AlignHCenter,
                   QString::fromLatin1(item.text));
        x += 42;
    }
}

// The composed parts, on the window colour, about as the windows show them.
int composed(QPainter& g, int width) {
    g.fillRect(0, 0, width, 600, kWindow);
    keyboard(g, {10, 30}, KeySize::Medium, KeyLight::Blue, 100);
    caption(g, 10, 24, QStringLiteral("medium keyboard (524 x 100), blue"));
    keyboard(g, {560, 30}, KeySize::Small, KeyLight::Orange, 77);
    caption(g, 560, 24, QStringLiteral("small keyboard (421 x 77), orange"));
    keyboard(g, {10, 170}, KeySize::Large, KeyLight::Green, 129);
    caption(g, 10, 164, QStringLiteral("large keyboard (694 x 129), green"));
    keyboard(g, {730, 170}, KeySize::Small, KeyLight::Purple, 77);
    keyboard(g, {730, 260}, KeySize::Small, KeyLight::Red, 77);
    keyboard(g, {1160, 170}, KeySize::Small, KeyLight::Gray, 77);
    keyboard(g, {1160, 260}, KeySize::Small, KeyLight::Yellow, 77);

    const int row = 330;
    caption(g, 10, row - 6,
            QStringLiteral("browser bottom row: info, tools, octave strip, invert"));
    g.drawImage(10, row, withMask(leopardinfodisabledup(), leopardbuttonmask()));
    g.drawImage(47, row, withMask(leopardtoolboxup(), leopardbuttonmask()));
    octaveStrip(g, {100, row + 2}, 4);
    g.drawImage(340, row, withMask(leopardinvertleftenabledup(), leopardbuttonmask()));
    g.drawImage(378, row, withMask(leopardinvertrightenabledup(), leopardbuttonmask()));
    g.drawImage(430, row, withMask(leopardinfoenabledup(), leopardbuttonmask()));
    g.drawImage(467, row, withMask(leopardinvertleftenableddown(), leopardbuttonmask()));
    g.drawImage(504, row, withMask(leopardtoolboxdown(), leopardbuttonmask()));
    plasticButton(g, {560, row}, 75, false, QStringLiteral("Play"));
    plasticButton(g, {645, row}, 75, true, QStringLiteral("Play"));
    plasticButton(g, {730, row}, 140, false, QStringLiteral("Install Examples"));
    g.drawImage(890, row, withMask(loop_dis_normal(), leftcapmask()));
    g.drawImage(920, row, withMask(play_normal(), rightcapmask()));
    g.drawImage(970, row, withMask(loop_en_normal(), leftcapmask()));
    g.drawImage(1000, row, withMask(pause_normal(), rightcapmask()));
    g.drawImage(1050, row, withMask(loop_en_pressed(), leftcapmask()));
    g.drawImage(1080, row, withMask(play_pressed(), rightcapmask()));
    octaveStrip(g, {1130, row + 2}, 0);

    const int row2 = 372;
    caption(g, 10, row2 - 6, QStringLiteral("older look"));
    const Picture older[] = {infodisup(),   infoenup(),   toolboxup(),   invertleft(),
                             invertright(), infoendown(), toolboxdown(), invertleftdown()};
    for (int i = 0; i < 8; ++i)
        g.drawImage(10 + 38 * i, row2, *older[i]);
    const Picture stripes[] = {redstripe(),  orangestripe(), yellowstripe(),  greenstripe(),
                               bluestripe(), purplestripe(), graphitestripe()};
    // Four headers to a line: the sixth, i = 5, lands in the second column of the second line, at
    // x = 620 and y = 402.
    for (int i = 0; i < 7; ++i)
        stripeHeader(g, {330 + 290 * (i % 4), row2 + 30 * (i / 4) - 0}, stripes[i],
                     QStringLiteral("C Major 7"));

    const int row3 = 440;
    caption(g, 10, row3 - 6, QStringLiteral("progression list (focus, no focus), button bars"));
    listRows(g, {10, row3}, true);
    listRows(g, {180, row3}, false);
    buttonRow(g, {360, row3}, true);
    buttonRow(g, {360, row3 + 30}, false);
    g.drawImage(360, row3 + 60, *Add_Pressed());
    g.drawImage(391, row3 + 60, *Delete_Pressed());
    toolbar(g, {600, row3});
    g.drawImage(1080, row3 - 30, withMask(theicon(), iconmask()));
    g.drawImage(QRect(1220, row3 + 34, 64, 64), withMask(theicon(), iconmask()));
    return 600;
}

} // namespace

// Text is drawn here, so a QGuiApplication must exist before the call.
QImage render() {
    const int width = 1500;
    // Every picture at twice its size (stripes and the largest at their own), with its name.
    struct Cell {
        QRect rect;
        // Points into the catalogue's own list, which has to outlive the cells.
        const PictureEntry* entry;
        int scale;
    };
    std::vector<Cell> cells;
    int x = 10, y = 0, rowHeight = 0;
    for (const auto& e : pictureEntries()) {
        const Picture pic = pictureById(e.id);
        if (!pic)
            continue;
        // A picture of 32 x 32 pixels is shown at 64 x 64, while one of 640 x 23 stays as it is
        // because one side is over 100.
        const int scale = pic->width() > 100 || pic->height() > 100 ? 1 : 2;
        const QSize size = pic->size() * scale;
        // At least 210 wide, to leave room for the caption over a small picture. Six such cells
        // fit in a row, the sixth ending at 1330; a seventh would end at 1552, past the limit of
        // 1490, and wraps.
        const int cellW = std::max(size.width(), 210);
        if (x + cellW > width - 10) {
            x = 10;
            y += rowHeight + 28;
            rowHeight = 0;
        }
        cells.push_back({QRect(QPoint(x, y), size), &e, scale});
        x += cellW + 12;
        rowHeight = std::max(rowHeight, size.height());
    }
    const int gridTop = 620;
    // The last row is not yet included in y, hence rowHeight. Of the extra 40 pixels, 14 go to the
    // shift that makes room for the first captions.
    QImage sheet(width, gridTop + y + rowHeight + 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter g(&sheet);
    composed(g, width);
    for (const Cell& c : cells) {
        const QRect r = c.rect.translated(0, gridTop + 14);
        // A checkerboard under each picture shows where it is transparent.
        for (int cy = r.top(); cy < r.bottom(); cy += 6)
            for (int cx = r.left(); cx < r.right(); cx += 6)
                g.fillRect(QRect(cx, cy, 6, 6).intersected(r),
                           ((cx - r.left()) / 6 + (cy - r.top()) / 6) % 2 ? QColor(220, 220, 224)
                                                                          : QColor(250, 250, 252));
        g.drawImage(r, *pictureById(c.entry->id));
        // The scale is divided out again, so the caption gives the picture's own pixel size.
        caption(g, r.left(), r.top() - 3,
                QStringLiteral("%1 %2 (%3x%4)")
                    .arg(c.entry->id)
                    .arg(QString::fromLatin1(c.entry->name))
                    .arg(r.width() / c.scale)
                    .arg(r.height() / c.scale));
    }
    return sheet;
}

} // namespace CatalogueContactSheet
