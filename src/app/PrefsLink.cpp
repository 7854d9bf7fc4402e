/*
 * Fills two hook registries with lambdas that look up the application, the windows and the toolbox
 * only when called, so install() itself opens nothing.
 */
#include "PrefsLink.h"
#include "App.h"
#include "AppHooks.h"
#include "PrefsHooks.h"
#include "newPrefs.h"
#include "ovGlobalToolbox_update.h"
#include "prupdate.h"
#include "reverseLookup.h"

namespace PrefsLink {

void install() {
    AppHooks::registry().showPreferences = [] { newPrefs::instance()->Show(); };
    PrefsHooks::Registry& prefs = PrefsHooks::registry();
    prefs.setUpMIDI = [] { App::instance()->setUpMIDI(); };
    // Each call makes a new check that the caller owns. The return type is spelled out because
    // make_unique yields a pointer to prupdate, not to the hook's type.
    prefs.makeVersionCheck = []() -> std::unique_ptr<PrefsVersionCheck> {
        return std::make_unique<prupdate>();
    };
    prefs.showUpdateWindow = [](const QString& newVersion, const QString& notes) {
        ovGlobalToolbox::showUpdateWindow(newVersion, notes);
    };
    // A new key colour reaches the reverse lookup's keyboard too, while that window is open.
    prefs.reverseLookupKeyboard = []() -> ovKeyboardCanvas* {
        reverseLookup* lookup = reverseLookup::existing();
        return lookup ? lookup->chooseyBoard() : nullptr;
    };
}

} // namespace PrefsLink
