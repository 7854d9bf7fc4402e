#include "ovHelpBook.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ovHelpBook {
namespace {
std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> f;
    return f;
}

const QString kIndex = QStringLiteral("index.html");
} // namespace

QString helpFolder() {
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // A program installed under its own prefix keeps its help beside it.
    dirs.append(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
    for (const QString& d : dirs) {
        const QString folder = QDir(d).filePath(QStringLiteral("orvella/help"));
        if (QFileInfo(QDir(folder).filePath(kIndex)).isFile())
            return QDir(folder).canonicalPath();
    }
    return QString();
}

QUrl topicUrl(const QString& anchor) {
    const QString folder = helpFolder();
    if (folder.isEmpty())
        return QUrl();
    QUrl url = QUrl::fromLocalFile(QDir(folder).filePath(kIndex));
    // The anchor only ever names a place in the page; it cannot reach another file.
    if (!anchor.isEmpty())
        url.setFragment(anchor, QUrl::DecodedMode);
    return url;
}

bool openTopic(const QString& anchor) {
    const QUrl url = topicUrl(anchor);
    if (url.isEmpty())
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(std::function<bool(const QUrl&)> f) {
    opener() = std::move(f);
}

} // namespace ovHelpBook
