#include "App.h"
#include "AppHooks.h"
#include "FileTypes.h"
#include "StartupWarmUp.h"
#include "ovChordTypeConstants.h"
#include "ovMidiPort.h"
#include "ovPrefsLayer.h"
#include "ovProgressionManager.h"
#include "platform/Log.h"
#include "platform/ProgramVersion.h"
#include <QFileInfo>

namespace {

bool endsWithOvprog(const QString& name) {
    return name.endsWith(QStringLiteral(".ovprog"), Qt::CaseInsensitive);
}

} // namespace

App* App::instance() {
    // Never destroyed: windows and the preference store may still reach it while the process
    // winds down.
    static App* app = new App;
    return app;
}

App::App()
    : midi(std::make_unique<MidiInput>(
          [this](int note, int velocity) { routeMidiNote(note, velocity); })) {
    setObjectName(QStringLiteral("App"));
}

App::~App() = default;

std::shared_ptr<plst_PropertyList> App::Preferences() {
    return ovPrefsLayer::preferences();
}

QString App::versionString() {
    return platform::programVersion();
}

void App::Event_Open() {
    if (started)
        return;
    // No system-version test on this platform (every supported system is new enough), and the
    // help pages need no registration.
    ovPrefsLayer::loadPrefs();
    prefsLoaded = true;
    ovProgressionManager::loadFromPrefs();
    ovChordTypeConstants::loadAllTypes();
    if (ovPrefsLayer::getPrefBoolean(QStringLiteral("firstRun"), true))
        firstRun();
    else
        normalRun();
    started = true;
    const QStringList documents = std::exchange(pendingDocuments, {});
    for (const QString& path : documents)
        Event_OpenDocument(path);
}

void App::firstRun() {
    // MIDI stays off and the clipboard untouched on this path; the first-run window opens the
    // chord browser when it finishes.
    AppHooks::run(AppHooks::registry().showFirstRun, "first-run window");
}

void App::normalRun() {
    setUpMIDI();
    openChordBrowser();
    // A marker an earlier run left on the clipboard is dropped once the browser is on screen:
    // asking the clipboard waits for the display and loads Qt's picture plug-ins.
    StartupWarmUp::afterFirstPaint([this] { privateCheck(); });
}

void App::openChordBrowser() {
    AppHooks::run(AppHooks::registry().openChordBrowser, "chord browser");
}

void App::Event_Close() {
    if (!prefsLoaded)
        return;
    privateCheck();
    if (!ovPrefsLayer::writePrefs())
        platform::warningLog(QStringLiteral("The preference file could not be written."));
}

void App::openDocuments(const QStringList& paths) {
    if (!started) {
        pendingDocuments += paths;
        return;
    }
    for (const QString& path : paths)
        Event_OpenDocument(path);
}

void App::Event_OpenDocument(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (FileTypes::hasExtension(FileTypes::pChordProFile(), name)) {
        // The import shows the editor with the new progression; a failure is told by name.
        ovProgressionManager::importChordProFile(path);
        return;
    }
    if (!endsWithOvprog(name))
        return;
    AppHooks::run(AppHooks::registry().showProgressionEditor, "progression editor");
    // The manager tells the user which document failed; nothing is added then.
    ovProgressionManager::loadOVProg(path, true);
    AppHooks::run(AppHooks::registry().reloadProgressionList, "progression list");
}

bool App::Event_HandleAppleEvent(const QString& eventID, const QVariantMap& params) {
    if (eventID == QLatin1String("shcd")) {
        const QString root = params.value(QStringLiteral("rtnt")).toString();
        const QString type = params.value(QStringLiteral("typp")).toString();
        platform::debugLog(QStringLiteral("applescript: root is ") + root +
                           QStringLiteral(" and type is ") + type);
        if (!ovChordTypeConstants::chordIsValid(type))
            return false;
        if (!ovChordTypeConstants::keyIsValid(root))
            return false;
        const ovChordPtr chord = ovChordTypeConstants::constructChord(root, type);
        if (AppHooks::registry().showChord)
            AppHooks::registry().showChord(chord);
        return true;
    }
    if (eventID == QLatin1String("plcd")) {
        AppHooks::run(AppHooks::registry().playCurrentChord, "play current chord");
        return true;
    }
    return false;
}
