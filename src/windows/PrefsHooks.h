#pragma once
// What the preferences window needs from the windows beside and above it: the shell (MIDI
// input, the update check and its reminder), the reverse lookup window, and the alert sound and
// dialogs, which tests replace. The shell and the tool windows fill these in at start-up; an
// empty entry does nothing unless a default is named.
#include <QString>
#include <functional>
#include <memory>

class ovKeyboardCanvas;
class PrefsVersionCheck;
class QWidget;

namespace PrefsHooks {

// A message dialog with the framework's default button only.
struct Message {
    enum class Icon { Note, Caution };
    Icon icon = Icon::Note;
    QString message;
    QString explanation;
    // The window the dialog is a sheet of; null for a dialog of its own that blocks the program.
    QWidget* sheetOf = nullptr;
};

struct Registry {
    // Connects or disconnects MIDI input by the preference "midiInput".
    std::function<void()> setUpMIDI;
    // A new update-check connection for one preferences window; null when none can be made.
    std::function<std::unique_ptr<PrefsVersionCheck>()> makeVersionCheck;
    // Opens the update reminder for a newer version with its release notes.
    std::function<void(const QString& newVersion, const QString& releaseNotes)> showUpdateWindow;
    // The keyboard "chooseyBoard" of the reverse lookup window while it is open, else null.
    std::function<ovKeyboardCanvas*()> reverseLookupKeyboard;

    // The alert sound. Default: QApplication::beep.
    std::function<void()> beep;
    // Shows a message dialog and returns at once. Default: a QMessageBox, window-modal on
    // sheetOf or application-modal without it.
    std::function<void(const Message&)> showMessage;
};

Registry& registry();

void beep();
void showMessage(const Message& m);

} // namespace PrefsHooks
