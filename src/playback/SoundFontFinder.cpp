/*
 * Builds the ordered list of SoundFont paths to try. folders() puts the standard data locations
 * ahead of fixed system ones; find() gathers the readable .sf2 files of the folders it is given,
 * sorts them, then drops paths leading to a file already listed. The sort must come before the
 * dropping, because the first path seen for a file is the one kept.
 */
#include "SoundFontFinder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

namespace SoundFontFinder {
namespace {

// Lower is better, letter case is ignored, and a name not listed gets 3, one past the last index.
int soundFontRank(const QString& fileName) {
    static const QStringList preferred = {QStringLiteral("fluidr3_gm.sf2"),
                                          QStringLiteral("timgm6mb.sf2"),
                                          QStringLiteral("default-gm.sf2")};
    const int i = preferred.indexOf(fileName.toLower());
    return i < 0 ? int(preferred.size()) : i;
}

} // namespace

QStringList folders() {
    QStringList folders;
    for (const QString& base :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << base + QStringLiteral("/sounds/sf2") << base + QStringLiteral("/soundfonts");
    folders << QStringLiteral("/usr/share/sounds/sf2") << QStringLiteral("/usr/share/soundfonts")
            << QStringLiteral("/usr/local/share/sounds/sf2")
            << QStringLiteral("/usr/local/share/soundfonts");
    folders.removeDuplicates();
    return folders;
}

QStringList find(const QStringList& folders) {
    struct Found {
        int rank;
        int folder;
        QString path;
        QString real;
    };
    std::vector<Found> found;
    for (int f = 0; f < folders.size(); ++f) {
        const QFileInfoList files =
            QDir(folders[f])
                .entryInfoList({QStringLiteral("*.sf2")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& file : files) {
            // Links are resolved here, so two names for one file compare equal; the result is
            // empty if the file does not exist.
            const QString real = file.canonicalFilePath();
            if (!real.isEmpty())
                found.push_back({soundFontRank(file.fileName()), f, file.absoluteFilePath(), real});
        }
    }
    // Rank outweighs folder: TimGM6mb.sf2 in the last folder still precedes an unlisted name in
    // the first. Stability keeps the listing's name order among equals.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.folder < b.folder;
    });
    QStringList paths;
    QSet<QString> seen; // default-GM.sf2 is usually a link to one of the others
    for (const Found& f : found) {
        if (!seen.contains(f.real))
            paths << f.path;
        seen.insert(f.real);
    }
    return paths;
}

} // namespace SoundFontFinder
