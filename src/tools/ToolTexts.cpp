/*
 * Asks the browser's hooks first and uses a built-in default when a hook is unset or, for a text,
 * answers with nothing.
 */
#include "ToolTexts.h"
#include "BrowserHooks.h"
#include <QApplication>

namespace ToolTexts {

QString lReverseLookup() {
    const auto& text = BrowserHooks::registry().text;
    const QString shown = text ? text(QStringLiteral("lReverseLookup")) : QString();
    return shown.isEmpty() ? QStringLiteral("Reverse Lookup") : shown;
}

void beep() {
    if (BrowserHooks::registry().beep)
        BrowserHooks::registry().beep();
    else
        QApplication::beep();
}

} // namespace ToolTexts
