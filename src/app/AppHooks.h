#pragma once
// The windows the shell opens or calls but does not build itself (chord browser, progression
// editor, tool windows, preferences, first-run and about windows, MIDI input, update check).
// The shell's links to those windows (BrowserLink, EditorLink, ToolsLink ...) fill it in at
// start-up. An entry left empty does nothing but leave a line in the debug log. Only the shell
// includes it: the libraries below reach the shell through hooks of their own (BrowserHooks,
// EditorHooks), which the same links fill in.
#include "platform/Log.h"
#include <QString>
#include <functional>
#include <memory>

class ovChord;

namespace AppHooks {

struct Registry {
    // Chord browser: shows MainWindow::instance() (closing it quits the program).
    std::function<void()> openChordBrowser;
    // Makes the chord the browser's active chord, selects root and type, plays nothing.
    std::function<void(const std::shared_ptr<ovChord>& chord)> showChord;
    // MainWindow::instance()->playNow(false, -1).
    std::function<void()> playCurrentChord;
    // Puts a picture of the browser's keyboard "kk" on the clipboard.
    std::function<void()> copyKeyboard;
    // Steps the root popup rootSteps times and the type popup typeSteps times with moveUp.
    std::function<void(int rootSteps, int typeSteps)> randomChord;

    // Progression editor.
    std::function<void()> showProgressionEditor;
    std::function<void()> reloadProgressionList;

    // Tool windows.
    std::function<void()> showReverseLookup;
    // The chord of a reverse-lookup result row, or null when there is no such row.
    std::function<std::shared_ptr<ovChord>(int index)> reverseLookupResult;
    std::function<void()> showIpodExport;
    std::function<void()> showMetronome;
    std::function<void()> showTempoFinder;

    // Preferences, first-run and about windows.
    std::function<void()> showPreferences;
    std::function<void()> showFirstRun;
    std::function<void()> showAbout;

    // The automatic update check, started when the chord browser opens with "autoupdate" set.
    std::function<void()> automaticUpdateCheck;
};

inline Registry& registry() {
    static Registry hooks;
    return hooks;
}

// The chord of a reverse-lookup result row through the installed hook, null without one: what the
// lower libraries' own hooks forward to, looked up at each call so that a window installed
// later is found.
inline std::shared_ptr<ovChord> reverseLookupResult(int index) {
    const auto& hook = registry().reverseLookupResult;
    return hook ? hook(index) : nullptr;
}

// Runs a hook that takes no arguments; an empty one only leaves a line in the debug log.
inline void run(const std::function<void()>& hook, const char* what) {
    if (hook)
        hook();
    else
        platform::debugLog(QStringLiteral("not available yet: ") + QLatin1String(what));
}

} // namespace AppHooks
