/*
 * Scales a brightness by 255, rounds it and clamps it into one channel value, so 0.5 (127.5)
 * becomes 128.
 */
#include "SplitterGreys.h"
#include <cmath>

namespace SplitterGreys {

int level(double brightness) {
    if (!(brightness > 0.0)) // NaN as well
        return 0;
    const long v = std::lround(brightness * 255.0);
    return v > 255 ? 255 : static_cast<int>(v);
}

QColor grey(double brightness) {
    const int v = level(brightness);
    return QColor(v, v, v);
}

} // namespace SplitterGreys
