// The native document: one progression in an XML property list (".ovprog").
#include "DocumentFiles.h"
#include "FileDialogs.h"
#include "FileTypes.h"
#include "PlistAccess.h"
#include "ovProgressionManager.h"
#include "platform/ProgramVersion.h"
#include "plst_PropertyList.h"

namespace ovProgressionManager {

// The progression's dictionary goes under "savedProgression", the key nativeProgression looks up
// again; renaming it on one side alone would make saved documents unreadable. The version entry is
// written but not consulted when loading.
QByteArray nativeDocument(const ovProgression& p) {
    plst_PropertyList document;
    document.Add(QStringLiteral("savedProgression"), plst_Node(p.toDict()));
    document.Add(QStringLiteral("versionMadeFrom"), platform::programVersion());
    return document.GetXMLString().toUtf8();
}

void exportProgressionNative(const ovProgression& p) {
    const std::optional<QString> path =
        DocumentFiles::chooseExportFile(p.getTitle(), FileTypes::nativeSaveType());
    if (path)
        DocumentFiles::writeFile(*path, nativeDocument(p));
}

void importNativeProgression() {
    if (const std::optional<QString> path =
            DocumentFiles::chooseImportFile(FileTypes::nativeOpenType()))
        loadOVProg(*path, true);
}

// Parses the bytes as a property list, then builds the progression from its "savedProgression"
// dictionary. Either step can fail: the result is then null and error, when given, holds a clause
// that loadOVProg passes on to the user.
ovProgressionPtr nativeProgression(const QByteArray& bytes, QString* error) {
    try {
        QString plistError;
        const plst_PropertyList document = plst_PropertyList::fromUtf8(bytes, &plistError);
        if (!plistError.isEmpty()) {
            if (error)
                *error = QStringLiteral("it is not a property list (%1)").arg(plistError);
            return nullptr;
        }
        return std::make_shared<ovProgression>(
            PlistAccess::as<plst_DictProperty>(document.GetItem(QStringLiteral("savedProgression")),
                                               QStringLiteral("savedProgression")));
    } catch (const std::exception& e) {
        // Reached by standard exceptions from the parser, the lookup or the progression's
        // constructor, so none of these escapes to the caller.
        if (error)
            *error = QStringLiteral("it holds no readable progression (%1)")
                         .arg(QString::fromUtf8(e.what()));
        return nullptr;
    }
}

// An empty path or an unreadable file returns false without a report from here; bytes that hold no
// progression are reported with the reason.
bool loadOVProg(const QString& path, bool refresh) {
    if (path.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = DocumentFiles::readFile(path);
    if (!bytes)
        return false;
    QString error;
    const ovProgressionPtr progression = nativeProgression(*bytes, &error);
    if (!progression) {
        DocumentFiles::reportFailure(path, QStringLiteral("imported"), error);
        return false;
    }
    // Added only after the whole document has been read, so a failed load leaves the existing
    // progressions as they were.
    addProgression(progression);
    const ovFileDialogs::Handlers& dialogs = ovFileDialogs::handlers();
    // The refresh handler may be unset, so it is tested before the call.
    if (refresh && dialogs.refreshEditor)
        dialogs.refreshEditor();
    return true;
}

} // namespace ovProgressionManager
