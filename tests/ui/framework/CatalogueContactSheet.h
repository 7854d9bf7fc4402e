#pragma once
// One picture that shows every catalogue picture with its name, enlarged, and above them the
// pictures put together the way the windows use them (keyboards, octave strip, buttons, list
// rows, bars, toolbars), for looking at the artwork as a whole.
#include <QImage>

namespace CatalogueContactSheet {
QImage render();
}
