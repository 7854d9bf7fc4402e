#pragma once
// Names the pages of one export folder. A name made from a title or a menu row stays one file
// name directly inside the folder: path separators, control characters and the characters
// that the players' FAT file systems refuse become "-", a bare "." or ".." is replaced, and the
// name is cut to the file system's limit. Names already handed out are not handed out again,
// letter case aside (FAT treats "Blues" and "blues" as the same file): the later page gets
// " 2", " 3" ... before its suffix.
#include <QSet>
#include <QString>

class ipodNameTable {
public:
    // limitBytes: the longest name the folder takes, in UTF-8 bytes.
    explicit ipodNameTable(int limitBytes = 255);

    // A free name for stem + suffix ("Blues" + ".html").
    QString claim(const QString& stem, const QString& suffix);

    // The stem with every unsafe character replaced.
    static QString cleanStem(const QString& stem);

private:
    QString fitted(const QString& stem, const QString& tail) const;

    int m_limit;
    QSet<QString> m_taken; // case-folded
};
