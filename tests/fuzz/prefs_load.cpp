// Any bytes as the preference file: loading never crashes or blocks, the user hears of a file
// that does not read, and the store written afterwards loads back to the same text.
#include "FuzzCheck.h"
#include "platform/MessageHook.h"
#include "storage/ovPrefsLayer.h"
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace {
int messages = 0;
QString folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory when there is such a folder: every run writes the file twice.
    char name[] = "/dev/shm/orvella-fuzz-prefs-XXXXXX";
    char fallback[] = "/tmp/orvella-fuzz-prefs-XXXXXX";
    const char* made = ::mkdtemp(name);
    if (!made)
        made = ::mkdtemp(fallback);
    fuzzCheck(made != nullptr, "a folder for the preference file");
    folder = QString::fromLocal8Bit(made);
    qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    platform::setMessageBoxHandler([](const QString&) { ++messages; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = ovPrefsLayer::prefsFilePath();
    {
        QFile file(path);
        fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the fixture is written");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    messages = 0;
    ovPrefsLayer::loadPrefs();
    const bool setAside = messages > 0;
    fuzzCheck(messages <= 1, "one message at most");
    // Reading a key inserts its default where it is missing; a node of another kind stays.
    ovPrefsLayer::getPrefInteger(QStringLiteral("velocity"), 110);
    ovPrefsLayer::getPrefString(QStringLiteral("lastpref"), QStringLiteral("playback"));
    fuzzCheck(ovPrefsLayer::writePrefs(), "the store is written");
    const QByteArray written = ovPrefsLayer::preferences()->GetXMLUtf8();
    ovPrefsLayer::loadPrefs();
    fuzzCheck(messages == (setAside ? 1 : 0), "the written file reads without a message");
    fuzzCheck(ovPrefsLayer::preferences()->GetXMLUtf8() == written,
              "the written store loads back the same", [&] { return QString::fromUtf8(written); });
    if (setAside) {
        const QDir dir(folder);
        for (const QString& kept : dir.entryList({QStringLiteral("*.unreadable-*")}, QDir::Files))
            QFile::remove(dir.filePath(kept));
    }
    return 0;
}
