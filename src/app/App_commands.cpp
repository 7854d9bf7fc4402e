// App's menu commands and the services it offers the windows.
#include "App.h"
#include "AppHooks.h"
#include "FrameworkServices.h"
#include "MenuBar2.h"
#include "bqMidiWindow.h"
#include "ovMidiPort.h"
#include "ovPageSetup.h"
#include "ovPrefsLayer.h"
#include "ovProgressionManager.h"
#include "ovWindowList.h"
#include "platform/Log.h"
#include "plst_PropertyList.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// The answer is true even when the hook is empty, so a command built on this reports itself
// handled whether or not a window opened.
bool show(const std::function<void()>& hook, const char* what) {
    AppHooks::run(hook, what);
    return true;
}

QWidget* frontWindow() {
    return ovWindowList::frontmost();
}

// The setup text goes in and comes out through the same parameter. It is rewritten only when the
// dialog is accepted; if it yields no layout, the dialog starts from the printer's own default.
bool defaultPageSetupDialog(QString& setup) {
    QPrinter printer;
    if (const auto layout = ovPageSetup::fromSetupString(setup))
        printer.setPageLayout(*layout);
    QPageSetupDialog dialog(&printer, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setup = ovPageSetup::toSetupString(printer.pageLayout());
    return true;
}

// The character pickers of the common desktops, started without arguments.
bool defaultCharacterPicker() {
    // The order is the order of preference. A program that is installed but fails to start does
    // not end the search; the next name is tried.
    for (const char* name : {"gnome-characters", "gucharmap", "kcharselect", "charmap"}) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return true;
    }
    return false;
}

} // namespace

void App::Event_EnableMenuItems() {
    MenuBar2* bar = MenuBar2::instance();
    bar->item(QStringLiteral("FilePageSetup"))->setEnabled(true);
    bar->item(QStringLiteral("FileImportProgression"))->setEnabled(true);
}

bool App::prefer_Action() {
    return show(AppHooks::registry().showPreferences, "preferences");
}
bool App::about_Action() {
    return show(AppHooks::registry().showAbout, "about box");
}

// close() is a request that the window's close event may refuse. The command answers true either
// way, and also when no window is in front.
bool App::FileClose_Action() {
    if (QWidget* w = frontWindow())
        w->close();
    return true;
}

bool App::ToolsReverseLookup_Action() {
    return show(AppHooks::registry().showReverseLookup, "reverse lookup");
}
bool App::ToolsMetronome_Action() {
    return show(AppHooks::registry().showMetronome, "metronome");
}
bool App::ToolsTempoFinder_Action() {
    return show(AppHooks::registry().showTempoFinder, "tempo finder");
}
bool App::ToolsOrvellaforiPOd_Action() {
    return show(AppHooks::registry().showIpodExport, "iPod export");
}
bool App::ToolsProgressions_Action() {
    return show(AppHooks::registry().showProgressionEditor, "progression editor");
}

bool App::FileRandomChord_Action() {
    // Each step goes through the browser's own change handling, so the chord is rebuilt and
    // shown after every step; nothing is played.
    QRandomGenerator* random = QRandomGenerator::global();
    // The upper bound is exclusive, so both counts lie between 1 and 20. Zero cannot occur, which
    // means each popup is asked to move at least once.
    const int rootSteps = random->bounded(1, 21);
    const int typeSteps = random->bounded(1, 21);
    if (AppHooks::registry().randomChord)
        AppHooks::registry().randomChord(rootSteps, typeSteps);
    else
        platform::debugLog(QStringLiteral("not available yet: random chord"));
    return true;
}

// The browser is recognised by its window title, so renaming that window or translating its title
// would stop the copy. The answer is false after the copy was requested and true when another
// window, or none, is in front.
bool App::EditCopy_Action() {
    QWidget* w = frontWindow();
    if (!w || w->windowTitle() != QLatin1String("Chord Browser"))
        return true;
    show(AppHooks::registry().copyKeyboard, "copy keyboard");
    return false;
}

bool App::FilePageSetup_Action() {
    QString setup;
    // Without a stored key the text stays empty and is still passed on to the dialog.
    if (Preferences()->HasKey(QStringLiteral("printerSetup")))
        setup = ovPrefsLayer::getPrefString(QStringLiteral("printerSetup"), QString());
    const auto dialog = runPageSetupDialog ? runPageSetupDialog : defaultPageSetupDialog;
    // The preference is touched only after an accepted dialog; cancelling keeps the stored setup.
    if (dialog(setup))
        ovPrefsLayer::setPrefString(QStringLiteral("printerSetup"), setup);
    return true;
}

bool App::SpecialChars_Action() {
    // A function set in startCharacterPicker takes precedence, so a test can run this command
    // without launching a program. When no picker starts, the only trace is a line in the debug
    // log.
    const auto picker = startCharacterPicker ? startCharacterPicker : defaultCharacterPicker;
    if (!picker())
        platform::debugLog(QStringLiteral("no character picker found"));
    return true;
}

// The editor is brought up before the import begins and stays open whatever the import does. The
// import's outcome does not change the answer.
bool App::ImportProgressionChordProfile_Action() {
    show(AppHooks::registry().showProgressionEditor, "progression editor");
    ovProgressionManager::importChordPro();
    return true;
}

bool App::ImportProgressionOrvellaprogression_Action() {
    show(AppHooks::registry().showProgressionEditor, "progression editor");
    ovProgressionManager::importNativeProgression();
    return true;
}

// Goes through the currently installed services, so the sheet follows whatever was installed last.
// The exception report in AppServices arrives by this route too.
void App::miniMsgBox(const QString& head, const QString& body, QWidget* w) {
    FrameworkServices::current().miniMsgBox(head, body, w);
}

void App::setUpMIDI() {
    midi->setUpMIDI();
}

// Reached from the callback that the constructor hands to MidiInput; App keeps nothing of the
// note.
void App::routeMidiNote(int note, int velocity) {
    bqMidiWindow::routeNoteOn(note, velocity);
}

QString App::examplesFolder() {
    // The ":/" prefix names Qt's resource system, which QDir lists like an ordinary folder. That
    // is why installExamplesFrom() needs no special case for it.
    return QStringLiteral(":/examples");
}

void App::installExamples() {
    const QStringList failed = installExamplesFrom(examplesFolder());
    if (!failed.isEmpty())
        platform::warningLog(QStringLiteral("Example progressions not installed: ") +
                             failed.join(QStringLiteral(", ")));
}

// One failed document does not stop the rest. A missing or empty folder gives an empty list, the
// same answer as complete success.
QStringList App::installExamplesFrom(const QString& folder) {
    QStringList failed;
    const QDir dir(folder);
    // Unreadable documents are listed too, so that the manager names them to the user.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The test is "contains", not "ends with": "Blues.ovprog.txt" is taken here, while
        // Event_OpenDocument() would ignore it.
        if (!name.contains(QStringLiteral(".ovprog"), Qt::CaseInsensitive))
            continue;
        // The manager names the failed document to the user and adds nothing for it.
        if (!ovProgressionManager::loadOVProg(dir.filePath(name), false))
            failed << name;
    }
    return failed;
}

// The marker stands for chords held in chordClip, which lives in memory only, so it must not
// outlast the run that set it. Clipboard content without the marker is left alone, and a clipboard
// that offers no data is skipped.
void App::privateCheck() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (data && data->hasFormat(QLatin1String(ovrdMimeType)))
        clipboard->clear();
}
