#pragma once
// The localised texts of the preferences window, by their LanguageStuff names, with their
// English defaults; looked up through the browser's text hook, which the shell fills in.
#include <QString>

namespace PrefsTexts {

QString lPreferences();
QString lInstrument();
QString lNoteLength();
QString lSecond();
QString lSeconds();
QString lVolume();
QString lMethod();
QString lLoud();
QString lQuiet();
QString lPlayNormally();
QString lArpeg();
QString lThenPlayChord();
QString lCheckNow();
QString lRed();
QString lOrange();
QString lYellow();
QString lBlue();
QString lPurple();
QString lGraphite();
QString lReverseLookup();
QString lChordInfo();

} // namespace PrefsTexts
