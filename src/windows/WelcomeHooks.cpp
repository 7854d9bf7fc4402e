/*
 * Lets the shell replace what the first-run window and the about box ask of it. Each function
 * tests its entry in the single registry at the time of the call and otherwise takes the default,
 * so the entries can be filled in at any time before use. The texts follow the same rule through
 * one helper.
 */
#include "WelcomeHooks.h"
#include "OrvellaConfig.h"
#include <QCoreApplication>
#include <QDesktopServices>

namespace WelcomeHooks {

Registry& registry() {
    static Registry hooks;
    return hooks;
}

void installExamples() {
    if (registry().installExamples)
        registry().installExamples();
}

void openUrl(const QUrl& address) {
    if (registry().openUrl)
        registry().openUrl(address);
    else
        QDesktopServices::openUrl(address);
}

void quitApplication() {
    // Queued, so the handler that asked for the end returns to the event loop before quit runs.
    if (registry().quitApplication)
        registry().quitApplication();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

Version version() {
    if (registry().version)
        return registry().version();
    return {ORVELLA_VERSION_MAJOR, ORVELLA_VERSION_MINOR, ORVELLA_VERSION_BUG, 0};
}

QString versionText(const Version& v) {
    // The non-release number is left out: 4, 1, 0 with non-release 3 gives "4.1.0".
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.bug);
}

namespace {
QString localised(const char* name, const QString& english) {
    // The hook must be tested before the call, because calling an empty std::function throws. An
    // empty answer falls through to the English text, so a missing translation never shows as a
    // blank label.
    if (registry().text) {
        const QString shown = registry().text(QLatin1String(name));
        if (!shown.isEmpty())
            return shown;
    }
    return english;
}
} // namespace

QString lNext() {
    return localised("lNext", QStringLiteral("Next"));
}
QString lPrevious() {
    return localised("lPrevious", QStringLiteral("Previous"));
}
QString lFinish() {
    return localised("lFinish", QStringLiteral("Finish"));
}
QString lButFirst() {
    return localised("lButFirst", QStringLiteral("But first, a few questions."));
}
QString lExamplePrompt() {
    return localised(
        "lExamplePrompt",
        QStringLiteral("Orvella has a \"Progressions\" feature that allows you to "
                       "arrange progressions of chords. Would you like to have some "
                       "example progressions installed so you can get a feel for it?"));
}
QString lOKAllSet() {
    // The paragraph break is two carriage returns, so code that looks for line feeds in this text
    // finds none.
    return localised("lOKAllSet",
                     QStringLiteral("Okay, we're done. You're all set up to look up chords, create "
                                    "progressions, and more. Enjoy!\r\rBe sure to explore the "
                                    "Preferences for many more options and check out the help "
                                    "files for handy tips and tricks."));
}

} // namespace WelcomeHooks
