#include "WelcomeLink.h"
#include "App.h"
#include "AppHooks.h"
#include "LanguageStuff.h"
#include "WelcomeHooks.h"
#include "about2.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include "welcomeWindow.h"

namespace WelcomeLink {

void install() {
    AppHooks::Registry& hooks = AppHooks::registry();
    hooks.showFirstRun = [] { welcomeWindow::instance()->Show(); };
    hooks.showAbout = [] { about2::instance()->Show(); };
    // The browser may open before the first-run window is done (a script showing a chord); the
    // user has not yet said whether the program may check, so it does not.
    hooks.automaticUpdateCheck = [check = hooks.automaticUpdateCheck] {
        if (ovPrefsLayer::getPrefBoolean(QLatin1String(ovPrefKeys::firstRun),
                                         ovPrefKeys::firstRunDefault)) {
            platform::debugLog(QStringLiteral("no update check before the first run is finished"));
            return;
        }
        AppHooks::run(check, "update check");
    };

    WelcomeHooks::Registry& welcome = WelcomeHooks::registry();
    welcome.installExamples = [] { App::instance()->installExamples(); };
    welcome.text = [](const QString& name) {
        return LanguageStuff::lookup(QStringLiteral("LanguageStuff.") + name, QString());
    };
    welcome.version = [] {
        return WelcomeHooks::Version{App::MajorVersion, App::MinorVersion, App::BugVersion,
                                     App::NonReleaseVersion};
    };
}

} // namespace WelcomeLink
