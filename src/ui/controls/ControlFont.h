#pragma once
// Fonts of the drawn controls. The layouts name fonts of another desktop ("Lucida Grande",
// "System"); where this system lacks the family the desktop's sans font is used instead, at the
// same size. Sizes are pixels, as the layouts were measured on a 72-dpi screen.
#include <QFont>
#include <QString>

namespace ControlFont {

// The font for a control's caption; a size of 0 or less means the desktop's default size.
QFont make(const QString& family, int size, bool bold = false, bool italic = false,
           bool underline = false);

} // namespace ControlFont
