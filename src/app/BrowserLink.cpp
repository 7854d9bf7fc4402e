/*
 * Fills two hook registries, one in each direction. The shell's hooks are pointed at MainWindow,
 * and the browser's hooks are pointed back at the shell's registry, so neither side calls the
 * other directly. The way back is resolved at each call, which lets the links be installed in any
 * order before the first use.
 */
#include "BrowserLink.h"
#include "AppHooks.h"
#include "BrowserHooks.h"
#include "ChordBrowser.h"
#include "LanguageStuff.h"
#include "MainWindow.h"
#include "ovGlobalToolbox_update.h"

namespace BrowserLink {

void install() {
    // Chord pictures (printing) draw through the browser's keyboard.
    ChordBrowser::install();
    AppHooks::Registry& hooks = AppHooks::registry();
    hooks.openChordBrowser = [] { MainWindow::instance()->Show(); };
    // The chord is made active before the window is shown, so a browser that was hidden does not
    // first appear with the old chord.
    hooks.showChord = [](const ovChordPtr& chord) {
        MainWindow* browser = MainWindow::instance();
        browser->changeActive(chord);
        browser->Show();
    };
    hooks.playCurrentChord = [] { MainWindow::instance()->playNow(false, -1); };
    // Uses existing() instead of instance(), so that copying never creates a browser; without one,
    // nothing is copied.
    hooks.copyKeyboard = [] {
        if (MainWindow* browser = MainWindow::existing())
            browser->copyKeyboard();
    };
    hooks.randomChord = [](int rootSteps, int typeSteps) {
        MainWindow::instance()->randomChord(rootSteps, typeSteps);
    };
    hooks.automaticUpdateCheck = [] { ovGlobalToolbox::automaticUpdateCheck(); };

    // Looked up when called, so that windows installed later are found.
    BrowserHooks::Registry& browser = BrowserHooks::registry();
    using R = AppHooks::Registry;
    // The lambda keeps a pointer to the registry member, not a copy of the function stored there.
    // EditorLink, for example, sets showProgressionEditor after this code has run; a copy taken
    // here would have stayed empty.
    const auto forward = [](std::function<void()> R::*hook, const char* what) {
        return [hook, what] { AppHooks::run(AppHooks::registry().*hook, what); };
    };
    browser.startUpdateCheck = forward(&R::automaticUpdateCheck, "update check");
    browser.showProgressionEditor = forward(&R::showProgressionEditor, "progression editor");
    browser.showReverseLookup = forward(&R::showReverseLookup, "reverse lookup");
    browser.showIpodExport = forward(&R::showIpodExport, "iPod export");
    browser.showMetronome = forward(&R::showMetronome, "metronome");
    browser.showTempoFinder = forward(&R::showTempoFinder, "tempo finder");
    browser.reverseLookupResult = AppHooks::reverseLookupResult;
    browser.text = [](const QString& name) {
        return LanguageStuff::lookup(QStringLiteral("LanguageStuff.") + name, QString());
    };
}

} // namespace BrowserLink
