#include "ovPrefsLayer.h"
#include "platform/LocalFile.h"
#include "platform/Log.h"
#include "platform/MessageHook.h"
#include "plst_BooleanProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_StringProperty.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovPrefsLayer {
namespace {

// Far beyond any real store (ten thousand progressions of sixteen chords take about 72 MiB); a
// larger file is not ours and is set aside rather than held in memory.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

struct Store {
    std::shared_ptr<plst_PropertyList> document = std::make_shared<plst_PropertyList>();
    bool loaded = false;
    // Set when a file exists that could be neither read nor set aside: writing would destroy
    // the user's settings, so this session keeps them in memory only.
    bool writesBlocked = false;
    // The user hears about failed writes once until a write succeeds again.
    bool writeFailureShown = false;
};

Store& store() {
    static Store s;
    return s;
}

template <typename Node, typename T, typename Read>
T get(const QString& key, const T& defaultValue, Read read) {
    plst_PropertyList& prefs = *store().document;
    if (!prefs.HasKey(key))
        prefs.Add(key, defaultValue);
    const plst_Node node = prefs.GetItem(key);
    if (const auto* typed = dynamic_cast<const Node*>(node.get()))
        return read(*typed);
    // A hand-edited or foreign file may hold another kind of node here; it is left as it is.
    platform::debugLog(QStringLiteral("preference \"%1\" holds a %2, not a %3; using the default")
                           .arg(key, node ? node->GetTypeAsString() : QStringLiteral("nothing"),
                                Node(defaultValue).GetTypeAsString()));
    return defaultValue;
}

// A name next to the file that no earlier set-aside copy uses.
QString asidePath(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate =
            path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return candidate;
}

void startEmpty() {
    store().document = std::make_shared<plst_PropertyList>();
}

// The file is there but gives no settings: keep it aside so that nothing overwrites it.
void setAside(const QString& path, const QString& why) {
    platform::warningLog(
        QStringLiteral("could not read the preferences file %1: %2").arg(path, why));
    startEmpty();
    const QString aside = asidePath(path);
    if (QFile::rename(path, aside)) {
        platform::showMessageBox(
            QStringLiteral("The preferences file \"%1\" could not be read (%3), so Orvella "
                           "starts with its default settings. The old file was kept as \"%2\".")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside), why));
        writePrefs();
        return;
    }
    store().writesBlocked = true;
    platform::showMessageBox(
        QStringLiteral("The preferences file \"%1\" could not be read (%2) and could not be set "
                       "aside. Orvella starts with its default settings and leaves the file as it "
                       "is: settings changed in this session are not saved.")
            .arg(QDir::toNativeSeparators(path), why));
}

bool writeFailed(const QString& path, const QString& why) {
    platform::warningLog(
        QStringLiteral("could not write the preferences file %1: %2").arg(path, why));
    if (!store().writeFailureShown) {
        store().writeFailureShown = true;
        platform::showMessageBox(
            QStringLiteral("Orvella could not save its preferences to \"%1\" (%2). The settings "
                           "stay in effect while Orvella runs.")
                .arg(QDir::toNativeSeparators(path), why));
    }
    return false;
}

// Said while the user can still act on it, rather than at quit when the window has gone: a
// file that can be read but not replaced keeps this session's changes in memory only.
void tellIfUnwritable(const QString& path) {
    const QFileInfo info(path);
    QString why;
    // The same test the atomic save makes of a file that is there.
    if (info.exists() && !info.isWritable()) {
        why = QStringLiteral("the file cannot be written");
    } else {
        QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.orvella-write-test-XXXXXX"));
        if (!probe.open())
            why = QStringLiteral("the folder %1 cannot be written: %2")
                      .arg(QDir::toNativeSeparators(info.absolutePath()), probe.errorString());
    }
    if (why.isEmpty())
        return;
    platform::warningLog(
        QStringLiteral("the preferences file %1 cannot be saved: %2").arg(path, why));
    store().writeFailureShown = true;
    platform::showMessageBox(
        QStringLiteral("Orvella cannot save its preferences to \"%1\" (%2). Settings and "
                       "progressions changed in this session stay in effect while Orvella runs, "
                       "but are lost when it quits.")
            .arg(QDir::toNativeSeparators(path), why));
}

// QSaveFile's temporary for the file: its name, a period and six random ASCII letters.
bool isSaveTemporaryOf(const QByteArray& name, const QByteArray& fileName) {
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName) ||
        name[fileName.size()] != '.')
        return false;
    for (const char c : name.mid(fileName.size() + 1))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

} // namespace

QStringList removeInterruptedSaves() {
    const QFileInfo file(prefsFilePath());
    const QByteArray fileName = QFile::encodeName(file.fileName());
    DIR* folder = ::opendir(QFile::encodeName(file.absolutePath()).constData());
    if (!folder)
        return {};
    QByteArrayList candidates;
    while (const dirent* entry = ::readdir(folder))
        if (isSaveTemporaryOf(QByteArray(entry->d_name), fileName))
            candidates << QByteArray(entry->d_name);
    QStringList removed;
    const int fd = ::dirfd(folder);
    for (const QByteArray& name : candidates) {
        // Looked at where it stands: a link of that name is not ours to follow or remove.
        struct stat st;
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(fd, name.constData(), 0) == 0)
            removed << QFile::decodeName(name);
        else
            platform::warningLog(QStringLiteral("could not remove %1, left by an interrupted save "
                                                "of the preferences: %2")
                                     .arg(QFile::decodeName(name), qt_error_string(errno)));
    }
    ::closedir(folder);
    if (!removed.isEmpty())
        platform::warningLog(QStringLiteral("removed what interrupted saves of the preferences "
                                            "left in %1: %2")
                                 .arg(file.absolutePath(), removed.join(QStringLiteral(", "))));
    return removed;
}

QString prefsFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/org.orvella.Orvella.plist");
}

std::shared_ptr<plst_PropertyList> preferences() {
    return store().document;
}

int getPrefInteger(const QString& key, int defaultValue) {
    return get<plst_IntegerProperty>(key, defaultValue,
                                     [](const plst_IntegerProperty& n) { return n.GetValue(); });
}

bool getPrefBoolean(const QString& key, bool defaultValue) {
    return get<plst_BooleanProperty>(key, defaultValue,
                                     [](const plst_BooleanProperty& n) { return n.GetValue(); });
}

QString getPrefString(const QString& key, const QString& defaultValue) {
    return get<plst_StringProperty>(
        key, defaultValue, [](const plst_StringProperty& n) { return n.GetValueAsString(); });
}

void setPrefInteger(const QString& key, int value) {
    store().document->Add(key, value);
}
void setPrefBoolean(const QString& key, bool value) {
    store().document->Add(key, value);
}
void setPrefString(const QString& key, const QString& value) {
    store().document->Add(key, value);
}

void loadPrefs() {
    Store& s = store();
    s.loaded = true;
    s.writesBlocked = false;
    s.writeFailureShown = false;
    const QString path = prefsFilePath();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        startEmpty();
        writePrefs();
        return;
    }
    const platform::LocalFileContents contents = platform::readRegularFile(path, kMaxFileBytes);
    if (!contents.bytes) {
        setAside(path, contents.error);
        return;
    }
    const QByteArray& bytes = *contents.bytes;
    QString error;
    auto document = std::make_shared<plst_PropertyList>(plst_PropertyList::fromUtf8(bytes, &error));
    if (!error.isEmpty()) {
        setAside(path, error);
        return;
    }
    s.document = std::move(document);
    tellIfUnwritable(path);
}

bool writePrefs() {
    Store& s = store();
    const QString path = prefsFilePath();
    if (!s.loaded) {
        // Before the file was read, writing would replace it with an empty store.
        platform::warningLog(QStringLiteral("preferences not written: they were never loaded"));
        return false;
    }
    if (s.writesBlocked) {
        platform::debugLog(QStringLiteral("preferences kept in memory: the file is left as it is"));
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return writeFailed(path, QStringLiteral("the folder %1 cannot be made").arg(folder));
    // QSaveFile writes a temporary file and renames it over the old one only when every byte
    // is on disk, so a crash or a full disk leaves the previous file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailed(path, file.errorString());
    const QByteArray bytes = s.document->GetXMLUtf8();
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // A full disk often comes without an error text of its own.
        const QString why = QStringLiteral("only %1 of %2 bytes could be written: %3")
                                .arg(written < 0 ? 0 : written)
                                .arg(bytes.size())
                                .arg(file.errorString());
        file.cancelWriting();
        return writeFailed(path, why);
    }
    if (!file.commit())
        return writeFailed(path, file.errorString());
    s.writeFailureShown = false;
    return true;
}

} // namespace ovPrefsLayer
