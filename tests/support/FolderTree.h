#pragma once
// What a folder tree holds, for comparing before and after: links are listed, never entered.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

// Every entry below folder, each as describe(path relative to folder, its info) gives it, sorted.
template <typename Describe> QStringList describeTree(const QString& folder, Describe describe) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << describe(QDir(folder).relativeFilePath(it.filePath()), it.fileInfo());
    }
    out.sort();
    return out;
}
