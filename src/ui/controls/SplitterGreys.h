#pragma once
// Greys given as a brightness on a 0..1 scale (the value of a colour with hue and saturation
// 0). Brightness tables run a little above 1; each channel is kept within 0..255.
#include <QColor>

namespace SplitterGreys {

int level(double brightness);
QColor grey(double brightness);

} // namespace SplitterGreys
