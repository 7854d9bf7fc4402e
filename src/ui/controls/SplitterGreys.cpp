#include "SplitterGreys.h"
#include <cmath>

namespace SplitterGreys {

int level(double brightness) {
    if (!(brightness > 0.0)) // NaN as well
        return 0;
    if (brightness >= 1.0)
        return 255;
    return static_cast<int>(std::lround(brightness * 255.0));
}

QColor grey(double brightness) {
    const int v = level(brightness);
    return QColor(v, v, v);
}

} // namespace SplitterGreys
