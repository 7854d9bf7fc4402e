#pragma once
// The tool windows' localised texts, through the chord browser's text hook (which the shell
// points at LanguageStuff), with their English defaults.
#include <QString>

namespace ToolTexts {

QString lReverseLookup();

// The alert sound: the browser's beep hook, else the desktop's.
void beep();

} // namespace ToolTexts
