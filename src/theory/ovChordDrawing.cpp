/*
 * Keeps one shared painter callback that setPainter() swaps and draw() calls.
 */
#include "ovChordDrawing.h"
#include <utility>

namespace ovChordDrawing {

namespace {
Painter& painterSlot() {
    // Built on first use, so a static initialiser elsewhere can already install a painter.
    static Painter painter;
    return painter;
}
} // namespace

Painter setPainter(Painter painter) {
    Painter previous = std::move(painterSlot());
    painterSlot() = std::move(painter);
    return previous;
}

void draw(const ovChord& chord, QPainter& g, int x, int y, int w) {
    if (painterSlot())
        painterSlot()(chord, g, x, y, w);
}

} // namespace ovChordDrawing
