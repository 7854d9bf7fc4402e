#include "ovProgressionManager.h"
#include "Exceptions.h"
#include "LocalFile.h"
#include "Log.h"
#include "MessageHook.h"
#include "PlistAccess.h"
#include "SideBySide.h"
#include "ovPrefsLayer.h"
#include "plst_ArrayProperty.h"
#include "plst_PropertyList.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <vector>

namespace ovProgressionManager {

QList<ovProgressionPtr> Progressions;

namespace {

const QString kKey = QStringLiteral("progressions");

struct LoadState {
    QStringList dropped;
    // Set when the stored list held something we could not read: the preference file still
    // has it, and must be copied aside before a save replaces it.
    bool keepAsideBeforeSave = false;
};

LoadState& loadState() {
    static LoadState s;
    return s;
}

// Copies the preference file next to itself under a new name; true when a copy exists.
bool keepPreferenceFileAside() {
    const QString path = ovPrefsLayer::prefsFilePath();
    if (!QFileInfo::exists(path))
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = path + QStringLiteral(".kept-") + stamp;
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path + QStringLiteral(".kept-") + stamp + QLatin1Char('-') + QString::number(n);
    // Read as any outside file is, so that whatever now stands at the path cannot stall the
    // quit; the copy is then a plain new file.
    const platform::LocalFileContents contents =
        platform::readRegularFile(path, std::numeric_limits<qint32>::max());
    if (!contents.bytes)
        return false;
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        out.write(*contents.bytes) != contents.bytes->size() || !out.flush()) {
        out.remove();
        return false;
    }
    platform::showMessageBox(
        QStringLiteral("Some stored progressions could not be read and are no longer kept. A "
                       "copy of the preference file that still holds them was saved as "
                       "\u201C%1\u201D.")
            .arg(QFileInfo(copy).fileName()));
    return true;
}

void checkPosition(int index, const char* what) {
    if (index < 0 || index >= Progressions.size())
        throw platform::OutOfBoundsException(std::string(what) +
                                             ": position outside the progression list");
}

} // namespace

bool addProgression(const ovProgressionPtr& p) {
    Progressions.append(p);
    return writeToPrefs();
}

bool deleteProgression(int index) {
    checkPosition(index, "deleteProgression");
    Progressions.removeAt(index);
    return writeToPrefs();
}

bool moveProgression(int from, int to) {
    checkPosition(from, "moveProgression");
    checkPosition(to, "moveProgression");
    Progressions.move(from, to);
    return writeToPrefs();
}

bool writeToPrefs() {
    auto array = std::make_shared<plst_ArrayProperty>();
    for (const ovProgressionPtr& p : Progressions)
        if (p)
            array->Append(plst_Node(p->toDict()));
    LoadState& state = loadState();
    if (state.keepAsideBeforeSave) {
        if (!keepPreferenceFileAside()) {
            platform::showMessageBox(QStringLiteral(
                "The progressions were not saved: the preference file holds progressions that "
                "could not be read, and no copy of it could be made."));
            return false;
        }
        state.keepAsideBeforeSave = false;
    }
    ovPrefsLayer::preferences()->Add(kKey, plst_Node(array));
    // The store tells the user itself when the file cannot be written.
    return ovPrefsLayer::writePrefs();
}

void loadFromPrefs() {
    LoadState& state = loadState();
    state = LoadState{};
    Progressions.clear();
    const std::shared_ptr<plst_PropertyList> prefs = ovPrefsLayer::preferences();
    if (!prefs || !prefs->HasKey(kKey))
        return;
    const auto array = std::dynamic_pointer_cast<plst_ArrayProperty>(prefs->GetItem(kKey));
    if (!array) {
        state.dropped << QStringLiteral("the stored progressions are not a list");
    } else {
        // Each progression is built from its own part of the tree, so a long list is built in
        // parts side by side; what is kept and what is told stays in the list's order.
        struct Built {
            ovProgressionPtr progression;
            QString problem;
        };
        const int count = array->Count();
        std::vector<Built> built(std::size_t(std::max(count, 0)));
        auto build = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                Built& b = built[std::size_t(i)];
                try {
                    b.progression = std::make_shared<ovProgression>(
                        PlistAccess::as<plst_DictProperty>(array->GetItem(i + 1), kKey));
                } catch (const std::exception& e) {
                    b.problem =
                        QStringLiteral("%1: %2").arg(i + 1).arg(QString::fromUtf8(e.what()));
                } catch (...) {
                    b.problem = QStringLiteral("%1: unreadable").arg(i + 1);
                }
            }
        };
        constexpr int kLongList = 512;
        const int parts = count >= kLongList ? platform::partsForLongJob() : 1;
        platform::sideBySide(parts, [&](int k) {
            build(int(qint64(count) * k / parts), int(qint64(count) * (k + 1) / parts));
        });
        Progressions.reserve(count);
        for (Built& b : built) {
            if (b.progression)
                Progressions.append(std::move(b.progression));
            else
                state.dropped << b.problem;
        }
    }
    if (!state.dropped.isEmpty()) {
        state.keepAsideBeforeSave = true;
        for (const QString& line : state.dropped)
            platform::warningLog(QStringLiteral("stored progression left out (") + line +
                                 QLatin1Char(')'));
    }
}

QStringList droppedAtLoad() {
    return loadState().dropped;
}

} // namespace ovProgressionManager
