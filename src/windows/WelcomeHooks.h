#pragma once
// What the first-run window and the about box need from the application shell above them. The
// shell fills these in at start-up; an empty entry falls back to the default named with it.
#include <QString>
#include <QUrl>
#include <functional>

namespace WelcomeHooks {

// The program's version numbers as the about box shows them.
struct Version {
    int major = 0;
    int minor = 0;
    int bug = 0;
    int nonRelease = 0;
};

struct Registry {
    // Imports the example progressions shipped with the program. Default: nothing.
    std::function<void()> installExamples;
    // The localised text of a LanguageStuff function ("lNext", "lFinish"); an empty answer keeps
    // the English default.
    std::function<QString(const QString& name)> text;
    // Opens a web or mail address in the user's default program. Default: QDesktopServices.
    std::function<void(const QUrl& address)> openUrl;
    // Ends the program. Default: QCoreApplication::quit, queued.
    std::function<void()> quitApplication;
    // Default: the numbers the program was built with, non-release number 0.
    std::function<Version()> version;
};

Registry& registry();

// The entries above with their defaults applied.
void installExamples();
void openUrl(const QUrl& address);
void quitApplication();
Version version();
// "major.minor.bug", the program's version as every window and file names it.
QString versionText(const Version& v);

// The first-run window's texts, through the text hook, with their English defaults.
QString lNext();
QString lPrevious();
QString lFinish();
QString lButFirst();
QString lExamplePrompt();
QString lOKAllSet();

} // namespace WelcomeHooks
