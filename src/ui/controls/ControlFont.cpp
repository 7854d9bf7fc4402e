#include "ControlFont.h"
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <mutex>

namespace ControlFont {
namespace {

// Whether this system has a family, remembered: asking the font database resolves the name
// through the desktop's font configuration every time, and the keyboard asks on every redraw.
// Forgotten whenever the fonts installed change.
class KnownFamilies {
public:
    bool has(const QString& family) {
        {
            std::lock_guard lock(myMutex);
            watchForChanges();
            const auto it = myKnown.constFind(family);
            if (it != myKnown.cend())
                return *it;
        }
        const bool installed = QFontDatabase::hasFamily(family);
        std::lock_guard lock(myMutex);
        myKnown.insert(family, installed);
        return installed;
    }

private:
    void watchForChanges() {
        if (myWatching || !qGuiApp)
            return;
        myWatching = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] {
            std::lock_guard lock(myMutex);
            myKnown.clear();
        });
    }

    std::mutex myMutex;
    QHash<QString, bool> myKnown;
    bool myWatching = false;
};

// Never destroyed: the application's signal may outlive the statics.
KnownFamilies& knownFamilies() {
    static KnownFamilies* known = new KnownFamilies;
    return *known;
}

} // namespace

QFont make(const QString& family, int size, bool bold, bool italic, bool underline) {
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont f = desktop;
    const bool generic = family.isEmpty() || family.compare("System", Qt::CaseInsensitive) == 0;
    if (!generic && knownFamilies().has(family))
        f.setFamily(family);
    if (size > 0)
        f.setPixelSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

} // namespace ControlFont
