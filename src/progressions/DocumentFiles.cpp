/*
 * Chooses, names, reads and writes the files of imports and exports. A chooser opens the installed
 * dialog in the folder remembered for that kind of file, stores the new folder and hands back a
 * path; readFile or writeFile then does the transfer. The remembered folders are the only state
 * kept between calls. Cancelling is silent, while a failed transfer is reported here, so callers
 * need no message of their own.
 */
#include "DocumentFiles.h"
#include "FileDialogs.h"
#include "MessageHook.h"
#include "platform/LocalFile.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace DocumentFiles {
namespace {

// Counted in UTF-8 bytes, not characters: an accented letter can take two of them.
constexpr int kMaxFileNameBytes = 255;

QString displayName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // A path ending in "/" has no file name part; the message then shows the whole path.
    return name.isEmpty() ? path : name;
}

// Kept for the session only: no stored preference holds the folders.
QHash<QString, QString>& rememberedFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

void rememberFolder(const FileType& type, const QString& chosenPath) {
    // The key is the type's name, so two types with the same extension but different names
    // remember separate folders.
    rememberedFolders().insert(type.name, QFileInfo(chosenPath).absolutePath());
}

} // namespace

QString startFolder(const QString& remembered, const QString& home) {
    // The folder may have been removed or renamed since it was remembered.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return home;
}

QString dialogFolder(const FileType& type) {
    return startFolder(rememberedFolders().value(type.name), QDir::homePath());
}

void forgetDialogFolders() {
    rememberedFolders().clear();
}

QString proposedFileName(const QString& title, const QString& extension) {
    QString stem;
    stem.reserve(title.size());
    for (const QChar c : title) {
        if (c == QLatin1Char('/'))
            stem += QLatin1Char('-');
        else if (c.category() != QChar::Other_Control)
            stem += c;
    }
    // Trimming serves this test only; blanks around a usable title stay in the name.
    if (stem.trimmed().isEmpty())
        stem = QStringLiteral("Untitled Progression");
    // With ".ovprog", 7 bytes, the stem may take 248.
    const int room = kMaxFileNameBytes - static_cast<int>(extension.toUtf8().size());
    while (stem.toUtf8().size() > room) {
        // chop removes one UTF-16 unit. When that was the second half of a surrogate pair, the
        // first half goes too, as alone it is no valid character.
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + extension;
}

QString withExtension(const QString& chosenPath, const QString& extension) {
    // The extension may stand anywhere in the name: "song.mid.bak" and "Song.MID" stay as they are
    // for ".mid", and "song" becomes "song.mid".
    if (QFileInfo(chosenPath).fileName().contains(extension, Qt::CaseInsensitive))
        return chosenPath;
    return chosenPath + extension;
}

std::optional<QString> chooseExportFile(const QString& title, const FileType& type) {
    const ovFileDialogs::Handlers& dialogs = ovFileDialogs::handlers();
    // A missing handler gives the same result as a cancelled dialog.
    if (!dialogs.saveFile)
        return std::nullopt;
    // The first extension listed is the one an export gets.
    const QString extension = type.extensionList().value(0);
    const QString chosen =
        dialogs.saveFile(dialogFolder(type), proposedFileName(title, extension), type.nameFilter());
    if (chosen.isEmpty())
        return std::nullopt;
    // Remembered as soon as a file is chosen, even if replacing it is refused below.
    rememberFolder(type, chosen);
    const QString finalPath = withExtension(chosen, extension);
    // The dialog asked about the name it returned; a different final name that already exists
    // has not been agreed to yet.
    if (finalPath != chosen && QFileInfo::exists(finalPath)) {
        // With no handler to ask, the answer counts as a refusal, so the existing file is kept.
        if (!dialogs.confirmOverwrite || !dialogs.confirmOverwrite(finalPath))
            return std::nullopt;
    }
    return finalPath;
}

std::optional<QString> chooseImportFile(const FileType& type) {
    const ovFileDialogs::Handlers& dialogs = ovFileDialogs::handlers();
    if (!dialogs.openFile)
        return std::nullopt;
    const QString chosen = dialogs.openFile(dialogFolder(type), type.nameFilter());
    if (chosen.isEmpty())
        return std::nullopt;
    rememberFolder(type, chosen);
    return chosen;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place of the target on commit; leaving
    // before that discards it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reportFailure(path, QStringLiteral("written"), file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        // Fetched before cancelWriting so that the message gives the reason of the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        reportFailure(path, QStringLiteral("written"), reason);
        return false;
    }
    // Replacing the target can fail even after every byte was written, so success is known only
    // here.
    if (!file.commit()) {
        reportFailure(path, QStringLiteral("written"), file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> readFile(const QString& path) {
    platform::LocalFileContents contents = platform::readRegularFile(path, kMaxImportBytes);
    if (!contents.bytes)
        reportFailure(path, QStringLiteral("read"), contents.error);
    return std::move(contents.bytes);
}

void reportFailure(const QString& path, const QString& verb, const QString& reason) {
    // One arg call with all three texts replaces them in a single pass; in chained calls a "%2"
    // inside a file name would be taken for a place holder.
    platform::showMessageBox(QStringLiteral("The file \u201C%1\u201D could not be %2: %3")
                                 .arg(displayName(path), verb, reason));
}

void reportNote(const QString& path, const QString& what) {
    platform::showMessageBox(
        QStringLiteral("The file \u201C%1\u201D was %2.").arg(displayName(path), what));
}

void reportNothingRead(const QString& path, const QString& what, const QString& why) {
    // The reason follows "imported" directly, so it has to bring its own leading blank or
    // punctuation.
    platform::showMessageBox(
        QStringLiteral("No %1 of the file \u201C%2\u201D could be read, so nothing was imported%3.")
            .arg(what, displayName(path), why));
}

} // namespace DocumentFiles
