#pragma once
// What the chord browser needs from the layers above it (the application shell and the windows
// built after it). The shell fills these in at start-up; an empty entry does nothing, except
// where a default is named.
#include "ovChord.h"
#include <QString>
#include <functional>

namespace BrowserHooks {

struct Registry {
    // Closing the chord browser ends the program. Default: QCoreApplication::quit, queued, which
    // runs the application's orderly quit (aboutToQuit).
    std::function<void()> quitApplication;
    // The automatic update check, started when the browser opens with "autoupdate" set.
    std::function<void()> startUpdateCheck;

    // The tools menu's windows; each shows (and on first use creates) its window.
    std::function<void()> showProgressionEditor;
    std::function<void()> showReverseLookup;
    std::function<void()> showIpodExport;
    std::function<void()> showMetronome;
    std::function<void()> showTempoFinder;

    // The chord of a reverse-lookup result row, or null when no result has that index.
    std::function<ovChordPtr(int index)> reverseLookupResult;

    // The localised text of a LanguageStuff function ("lPlay", "lInvert", "lChordInfo"); an
    // empty answer keeps the English default.
    std::function<QString(const QString& name)> text;

    // The alert sound. Default: QApplication::beep.
    std::function<void()> beep;
};

Registry& registry();

// Runs a hook that takes no arguments, when it is installed.
void run(const std::function<void()>& hook);

// The browser's own texts, through the text hook, with their English defaults.
QString lPlay();
QString lInvert();
QString lChordInfo();

} // namespace BrowserHooks
