/*
 * Keeps one registry for the whole program and reads it at each call, so a text hook filled in
 * later counts from then on.
 */
#include "BrowserHooks.h"
#include <QApplication>

namespace BrowserHooks {

Registry& registry() {
    // Built on the first call, so it exists whenever it is asked for.
    static Registry hooks;
    return hooks;
}

void run(const std::function<void()>& hook) {
    if (hook)
        hook();
}

namespace {
QString localised(const char* name, const char* english) {
    if (registry().text) {
        const QString shown = registry().text(QLatin1String(name));
        if (!shown.isEmpty())
            return shown;
    }
    return QLatin1String(english);
}
} // namespace

QString lPlay() {
    return localised("lPlay", "Play");
}
QString lInvert() {
    return localised("lInvert", "Invert");
}
QString lChordInfo() {
    return localised("lChordInfo", "Chord Info");
}

} // namespace BrowserHooks
