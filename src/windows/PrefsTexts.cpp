/*
 * Gives each text of the preferences window by passing its name and English default to one helper,
 * which asks the browser's text hook first. Nothing is cached, so a text follows the hook's answer
 * at the time of the call. The chord info text takes another way, through the browser's own
 * function.
 */
#include "PrefsTexts.h"
#include "BrowserHooks.h"

namespace PrefsTexts {
namespace {

// A missing hook and an empty answer both lead to the default: "lVolume" then gives "Volume:". The
// name is read as Latin-1 and the default as UTF-8, so a default may hold accented letters but a
// name may not.
QString text(const char* name, const char* english) {
    const auto& lookup = BrowserHooks::registry().text;
    const QString shown = lookup ? lookup(QLatin1String(name)) : QString();
    return shown.isEmpty() ? QString::fromUtf8(english) : shown;
}

} // namespace

QString lPreferences() {
    return text("lPreferences", "Preferences");
}
QString lInstrument() {
    return text("lInstrument", "Instrument:");
}
QString lNoteLength() {
    return text("lNoteLength", "Note Length:");
}
QString lSecond() {
    return text("lSecond", "second");
}
QString lSeconds() {
    return text("lSeconds", "seconds");
}
QString lVolume() {
    return text("lVolume", "Volume:");
}
QString lMethod() {
    return text("lMethod", "Method:");
}
QString lLoud() {
    return text("lLoud", "loud");
}
QString lQuiet() {
    return text("lQuiet", "quiet");
}
QString lPlayNormally() {
    return text("lPlayNormally", "Play Normally");
}
QString lArpeg() {
    return text("lArpeg", "Arpeggio");
}
QString lThenPlayChord() {
    return text("lThenPlayChord", "then play the chord");
}
QString lCheckNow() {
    return text("lCheckNow", "Check now");
}
QString lRed() {
    return text("lRed", "Red");
}
QString lOrange() {
    return text("lOrange", "Orange");
}
QString lYellow() {
    return text("lYellow", "Yellow");
}
QString lBlue() {
    return text("lBlue", "Blue");
}
QString lPurple() {
    return text("lPurple", "Purple");
}
QString lGraphite() {
    return text("lGraphite", "Graphite");
}
QString lReverseLookup() {
    return text("lReverseLookup", "Reverse Lookup");
}
QString lChordInfo() {
    return BrowserHooks::lChordInfo();
}

} // namespace PrefsTexts
