#pragma once
// The file dialogs and the editor refresh that imports and exports need. The model links no
// widgets: the application installs these handlers at start-up, tests install answers.
#include <QString>
#include <functional>

namespace ovFileDialogs {

struct Handlers {
    // An open dialog showing folder, filtered by nameFilter ("Name (*.ext)"): the chosen path,
    // or empty text when the user cancelled.
    std::function<QString(const QString& folder, const QString& nameFilter)> openFile;
    // A save dialog showing folder and proposing proposedName (a file name, no folder): the
    // chosen path, or empty text when cancelled. The dialog itself asks before the chosen file
    // is replaced.
    std::function<QString(const QString& folder, const QString& proposedName,
                          const QString& nameFilter)>
        saveFile;
    // Asks whether an existing file may be replaced; used when the chosen name gained its
    // extension after the dialog, so the dialog never asked about that file.
    std::function<bool(const QString& path)> confirmOverwrite;
    // Shows the progression editor and brings it to the front.
    std::function<void()> showEditor;
    // Refills the editor's list of progressions.
    std::function<void()> refreshEditor;
};

// Installs the handlers and returns the previous ones.
Handlers install(Handlers handlers);
const Handlers& handlers();

} // namespace ovFileDialogs
