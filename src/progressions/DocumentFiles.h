#pragma once
// Safe reading and writing of the documents that progressions are imported from and exported
// to: proposed names that are valid file names, the extension rule worked out before writing,
// no file replaced without the user's consent, atomic writes, and a message naming the file
// whenever something fails.
#include "FileTypes.h"
#include <QByteArray>
#include <QString>
#include <optional>

namespace DocumentFiles {

// Files larger than this are refused on import: no song sheet or progression comes near it.
constexpr qint64 kMaxImportBytes = 16 * 1024 * 1024;

// A file name made from a title: "/" becomes "-", control characters are dropped, and the
// result fits a file-name component together with the extension. An empty result becomes
// "Untitled Progression".
QString proposedFileName(const QString& title, const QString& extension);

// The chosen path, or that path followed by the extension when its file name does not contain
// the extension anywhere (letter case ignored).
QString withExtension(const QString& chosenPath, const QString& extension);

// The folder a dialog opens in: the remembered folder while it still exists, else home. A
// process started from a script has the source tree as its working folder, which is no place
// to offer for the user's songs.
QString startFolder(const QString& remembered, const QString& home);
// The folder the next dialog for this kind of file (its type's name) opens in: the folder of the
// file last chosen for that kind in this session, else the home folder.
QString dialogFolder(const FileType& type);
// Forgets every remembered folder, as at the start of a session.
void forgetDialogFolders();

// Asks for the file to export to through the installed save dialog and returns the final path
// (extension applied), or nothing when the user cancelled or refused to replace a file.
std::optional<QString> chooseExportFile(const QString& title, const FileType& type);

// Asks for a file to import through the installed open dialog; nothing when cancelled.
std::optional<QString> chooseImportFile(const FileType& type);

// Writes the bytes to path atomically: either the whole new file is in place or the old one is
// untouched. On failure tells the user which file failed and why, and returns false.
bool writeFile(const QString& path, const QByteArray& bytes);

// Reads a whole file of at most kMaxImportBytes; on failure tells the user and returns nothing.
std::optional<QByteArray> readFile(const QString& path);

// Tells the user that the file could not be read, written or imported (verb) and why.
void reportFailure(const QString& path, const QString& verb, const QString& reason);
// Tells the user what became of the file: "The file “name” was " followed by what.
void reportNote(const QString& path, const QString& what);
// Tells the user that nothing was imported as nothing of the file could be read: "No " what
// " of the file “name” could be read, so nothing was imported" followed by why.
void reportNothingRead(const QString& path, const QString& what, const QString& why);

} // namespace DocumentFiles
