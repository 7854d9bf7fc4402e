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
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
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

// The save's own temporaries: hidden, and under a prefix of the program's that no user gives a
// copy of the file, so that the clean-up after a killed save can never take one of theirs.
const QByteArray kTemporaryPrefix = QByteArrayLiteral(".org.orvella.Orvella.plist.saving-");
constexpr int kTemporarySuffixLength = 6;
const char kSuffixLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Far more links than any real layout chains; beyond them the file is written where it stands.
constexpr int kMaxLinkHops = 40;

QByteArray temporaryName() {
    QByteArray name = kTemporaryPrefix;
    for (int i = 0; i < kTemporarySuffixLength; ++i)
        name += kSuffixLetters[QRandomGenerator::global()->bounded(int(sizeof kSuffixLetters) - 1)];
    return name;
}

bool isOurTemporary(const QByteArray& name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporarySuffixLength ||
        !name.startsWith(kTemporaryPrefix))
        return false;
    for (const char c : name.mid(kTemporaryPrefix.size()))
        if (!std::strchr(kSuffixLetters, c) || c == '\0')
            return false;
    return true;
}

// Where a save writes: the preference file itself, or the file its symbolic links lead to (a
// dotfiles layout), so that the links stay as the user made them.
QString saveTarget(const QString& path) {
    QString target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

// The folders in which saves of the preference file write their temporaries.
QStringList saveFolders() {
    const QString path = prefsFilePath();
    QStringList folders{QFileInfo(path).absolutePath()};
    const QString beside = QFileInfo(saveTarget(path)).absolutePath();
    if (QFileInfo(beside).canonicalFilePath() != QFileInfo(folders[0]).canonicalFilePath())
        folders << beside;
    return folders;
}

struct SaveResult {
    bool ok = false;
    QString error;
};

QString errnoText(int error) {
    return qt_error_string(error);
}

// Descriptors closed however a save ends.
struct Fd {
    int fd = -1;
    explicit Fd(int fd) : fd(fd) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

SaveResult failure(const QString& error) {
    return {false, error};
}

QString writeAll(int fd, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A full disk often comes without an error text of its own.
            const QString why = n < 0 ? errnoText(errno) : QStringLiteral("no room");
            return QStringLiteral("only %1 of %2 bytes could be written: %3")
                .arg(done)
                .arg(bytes.size())
                .arg(why);
        }
        done += n;
    }
    return {};
}

// Fills the open file with bytes, in the old file's permissions, and waits until they are on
// the device.
QString fill(int fd, const QByteArray& bytes, const std::optional<mode_t>& mode) {
    QString error = writeAll(fd, bytes);
    if (error.isEmpty() && mode && ::fchmod(fd, *mode) != 0)
        error = errnoText(errno);
    if (error.isEmpty() && ::fsync(fd) != 0)
        error = errnoText(errno);
    return error;
}

// Gives the whole temporary the file's name and waits until the rename is on the device too.
SaveResult replace(int folder, const QByteArray& temporary, const QByteArray& fileName) {
    if (::renameat(folder, temporary.constData(), folder, fileName.constData()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.constData(), 0);
        return failure(errnoText(error));
    }
    ::fsync(folder);
    return {true, {}};
}

// Where the file system has unnamed files: nothing shows in the folder until the file is whole,
// so a kill while writing leaves nothing at all. Empty when there are none to make here.
std::optional<SaveResult> saveThroughUnnamedFile(int folder, const QByteArray& fileName,
                                                 const QByteArray& bytes,
                                                 const std::optional<mode_t>& mode) {
    Fd file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.fd < 0)
        return std::nullopt;
    if (const QString error = fill(file.fd, bytes, mode); !error.isEmpty())
        return failure(error);
    // A name can only be given to a new entry; the rename then puts it in the file's place.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray temporary = temporaryName();
        if (::linkat(AT_FDCWD, self.constData(), folder, temporary.constData(),
                     AT_SYMLINK_FOLLOW) == 0)
            return replace(folder, temporary, fileName);
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

SaveResult saveThroughNamedTemporary(int folder, const QByteArray& fileName,
                                     const QByteArray& bytes, const std::optional<mode_t>& mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray temporary = temporaryName();
        Fd file(::openat(folder, temporary.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.fd < 0) {
            if (errno == EEXIST)
                continue;
            return failure(errnoText(errno));
        }
        if (const QString error = fill(file.fd, bytes, mode); !error.isEmpty()) {
            ::unlinkat(folder, temporary.constData(), 0);
            return failure(error);
        }
        return replace(folder, temporary, fileName);
    }
    return failure(QStringLiteral("no temporary file could be made"));
}

// Replaces the file at target with bytes so that a crash, a kill or a full disk at any moment
// leaves the old file or the new one whole, never a part.
SaveResult saveAtomically(const QString& target, const QByteArray& bytes) {
    const QFileInfo info(target);
    // The test the atomic save has always made of a file that is there.
    if (info.exists() && !info.isWritable())
        return failure(QStringLiteral("the file cannot be written"));
    Fd folder(::open(QFile::encodeName(info.absolutePath()).constData(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0)
        return failure(errnoText(errno));
    const QByteArray fileName = QFile::encodeName(info.fileName());
    std::optional<mode_t> mode;
    struct stat old;
    if (::fstatat(folder.fd, fileName.constData(), &old, 0) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    if (std::optional<SaveResult> saved = saveThroughUnnamedFile(folder.fd, fileName, bytes, mode))
        return *saved;
    return saveThroughNamedTemporary(folder.fd, fileName, bytes, mode);
}

// Said while the user can still act on it, rather than at quit when the window has gone: a
// file that can be read but not replaced keeps this session's changes in memory only.
void tellIfUnwritable(const QString& path) {
    const QFileInfo info(saveTarget(path));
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

} // namespace

QStringList removeInterruptedSaves() {
    QStringList removed;
    QStringList where;
    for (const QString& path : saveFolders()) {
        DIR* folder = ::opendir(QFile::encodeName(path).constData());
        if (!folder)
            continue;
        QByteArrayList candidates;
        while (const dirent* entry = ::readdir(folder))
            if (isOurTemporary(QByteArray(entry->d_name)))
                candidates << QByteArray(entry->d_name);
        const int fd = ::dirfd(folder);
        for (const QByteArray& name : candidates) {
            // Looked at where it stands: a link of that name is not ours to follow or remove.
            struct stat st;
            if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            if (::unlinkat(fd, name.constData(), 0) == 0) {
                removed << QFile::decodeName(name);
                if (!where.contains(path))
                    where << path;
            } else {
                platform::warningLog(QStringLiteral("could not remove %1, left by an interrupted "
                                                    "save of the preferences: %2")
                                         .arg(QFile::decodeName(name), qt_error_string(errno)));
            }
        }
        ::closedir(folder);
    }
    if (!removed.isEmpty())
        platform::warningLog(
            QStringLiteral("removed what interrupted saves of the preferences "
                           "left in %1: %2")
                .arg(where.join(QStringLiteral(", ")), removed.join(QStringLiteral(", "))));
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
    const SaveResult saved = saveAtomically(saveTarget(path), s.document->GetXMLUtf8());
    if (!saved.ok)
        return writeFailed(path, saved.error);
    s.writeFailureShown = false;
    return true;
}

} // namespace ovPrefsLayer
