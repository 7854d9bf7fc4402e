#pragma once
// Pictures and look of the drawn controls: catalogue pictures shown through their masks, and
// the choice between the newer look (the pictures named leopard...) and the older one.
#include <QPixmap>

namespace ControlArt {

// `pic` shown through `mask`, a grey-level picture: black shows, white hides, grey shows
// partly. Only the part the mask covers changes; the rest keeps the picture's own alpha.
QPixmap masked(const QPixmap& pic, const QPixmap& mask);

// True when the controls draw their newer look; asked again at every drawing.
bool isLeopard();

} // namespace ControlArt
