#pragma once
// Drawing a chord onto a page needs the chord browser's keyboard canvas, which lives far above
// the model. The browser installs the painter at start-up; until then ovChord::draw draws
// nothing.
#include <functional>

class QPainter;
class ovChord;

namespace ovChordDrawing {

// Draws the chord's name and its keyboard picture with the top-left corner at (x, y); w is the
// page width, which the drawing does not need.
using Painter = std::function<void(const ovChord& chord, QPainter& g, int x, int y, int w)>;

// Installs the painter and returns the previous one.
Painter setPainter(Painter painter);

void draw(const ovChord& chord, QPainter& g, int x, int y, int w);

} // namespace ovChordDrawing
