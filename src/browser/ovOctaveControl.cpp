/*
 * Draws the octave strip in three layers and moves the lit run when the left button is released
 * over it. The pictures are prepared once in the constructor, so a paint only puts them together.
 * A click chooses a start cell, setHighlight clamps it and tells assistive technology of a real
 * change, and changedSelection follows. Code that calls setHighlight directly moves the run
 * without that signal.
 */
#include "ovOctaveControl.h"
#include "BrowserAccessibility.h"
#include "Catalogue.h"
#include "ovGlobalToolbox_windows.h"
#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A missing face gives a null image; a missing mask gives the face as it is.
QImage masked(Catalogue::Picture (*face)(), Catalogue::Picture (*mask)()) {
    const Catalogue::Picture f = face();
    const Catalogue::Picture m = mask();
    if (!f)
        return QImage();
    return m ? *ovGlobalToolbox::maskedPic(f, m) : *f;
}
} // namespace

ovOctaveControl::ovOctaveControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    BrowserAccessibility::install();
    // The masks are the pictures' own shape; applying them once serves every later paint.
    background = masked(&Catalogue::octavebgpic, &Catalogue::octavebgmask);
    keys = masked(&Catalogue::octavekeyspic, &Catalogue::octavekeysmask);
    const Catalogue::Picture fill = Catalogue::octavefill();
    if (!background.isNull()) {
        tiledHighlight = QImage(background.size(), QImage::Format_ARGB32_Premultiplied);
        // With the same pixel ratio as the background, the tiling below and redraw can both work
        // in device-independent units.
        tiledHighlight.setDevicePixelRatio(background.devicePixelRatio());
        tiledHighlight.fill(Qt::transparent);
        if (fill && !fill->isNull()) {
            QPainter p(&tiledHighlight);
            for (int x = 0; x <= tiledHighlight.deviceIndependentSize().width(); x += 5)
                p.drawImage(QPoint(x, 0), *fill);
        }
    }
    highlightRange = 3;
}

void ovOctaveControl::setHighlight(int start) {
    const int before = highlightStart;
    highlightStart = start;
    // With a range of 3 the last possible start is 7, so 8 or 9 becomes 7.
    if (start + highlightRange > kCells)
        highlightStart = kCells - highlightRange;
    else if (start < 0)
        highlightStart = 0;
    update();
    // Compares the clamped start, so asking for 9 when the run already starts at 7 sends no event.
    if (highlightStart != before && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, highlightStart);
        QAccessible::updateAccessibility(&event);
    }
}

void ovOctaveControl::moveTo(int start) {
    setHighlight(start);
    Q_EMIT changedSelection();
}

void ovOctaveControl::clickAt(int x, int y) {
    if (!(x >= 1 && x < width() - 6 && y > 0 && y < height()))
        return;
    const int cell = (x - kFirstCellX) / kCellWidth; // truncated toward zero: x 1..3 is cell 0
    // With cells 2 to 4 lit, a click on cell 1 starts the run at 1 and a click on cell 6 starts it
    // at 6 - 3 + 1 = 4. Cell 0 in a run that starts at 0 gives -2, which setHighlight clamps to 0.
    moveTo(cell < highlightStart ? cell : cell - highlightRange + 1);
}

// The keys are drawn last so that they stay visible over the highlight. A run of 3 starting at
// cell 2 covers 64 pixels from x = 46.
void ovOctaveControl::redraw(QPainter& g) {
    g.drawImage(QPoint(0, 0), background);
    if (!tiledHighlight.isNull())
        g.drawImage(QRect(highlightStart * kCellWidth + kFirstCellX, 0,
                          highlightRange * kCellWidth + 1,
                          int(tiledHighlight.deviceIndependentSize().height())),
                    tiledHighlight);
    g.drawImage(QPoint(0, 0), keys);
}

void ovOctaveControl::paintEvent(QPaintEvent*) {
    QPainter g(this);
    redraw(g);
}

void ovOctaveControl::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void ovOctaveControl::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint p = e->position().toPoint();
    clickAt(p.x(), p.y());
}
