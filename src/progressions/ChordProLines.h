#pragma once
// The lines of a ChordPro song sheet as its import reads them: the song's own lines and the
// writer's comments, and the chord annotations a line holds.
#include <QStringList>
#include <QStringTokenizer>
#include <QStringView>

namespace ChordProLines {

enum class Kind {
    // Lyrics with their [chord] annotations, and directives.
    Song,
    // "# ...": a remark on the sheet, neither lyrics, chords nor directives.
    Comment,
};

// What a line is: a comment when its first character other than a blank is "#".
Kind kindOf(QStringView line);

// Calls visit(line, kind) for each line of the text, in order.
template <typename Visit> void forEachLine(QStringView text, Visit&& visit) {
    for (const QStringView line : text.tokenize(u'\n'))
        visit(line, kindOf(line));
}

// Appends the text inside each "[...]" of the line, as written, in order: from a "[" to the
// first "]" after it.
void addAnnotations(QStringView line, QStringList& found);

} // namespace ChordProLines
