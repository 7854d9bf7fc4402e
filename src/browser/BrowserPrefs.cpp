/*
 * Reads each look preference at every call and passes it through one range check.
 */
#include "BrowserPrefs.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"

namespace BrowserPrefs {

namespace {
int checked(const char* key, int defaultValue, bool (*valid)(int)) {
    const int v = ovPrefsLayer::getPrefInteger(QLatin1String(key), defaultValue);
    // A bad value is replaced, not clamped: an opacity of 5 gives 100, not 10.
    return valid(v) ? v : defaultValue;
}
} // namespace

int keyColor() {
    // 6 names no colour, so it falls back although 7 passes.
    return checked(ovPrefKeys::keycolor, ovPrefKeys::keycolorDefault,
                   [](int v) { return (v >= 0 && v <= 5) || v == 7; });
}

int keySize() {
    return checked(ovPrefKeys::keysize, ovPrefKeys::keysizeDefault,
                   [](int v) { return v >= 0 && v <= 2; });
}

int opacity() {
    return checked(ovPrefKeys::opacity, ovPrefKeys::opacityDefault,
                   [](int v) { return v >= 10 && v <= 100; });
}

} // namespace BrowserPrefs
