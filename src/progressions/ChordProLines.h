#pragma once
// The lines of a ChordPro song sheet as its import reads them: the song's own lines, the
// writer's comments and the lines of chord grids, and the chords a line writes.
#include <QStringList>
#include <QStringTokenizer>
#include <QStringView>

namespace ChordProLines {

enum class Kind {
    // Lyrics with their [chord] annotations, and directives.
    Song,
    // "# ...": a remark on the sheet, neither lyrics, chords nor directives.
    Comment,
    // A line of a chord grid ("| Am . . . | C . . . |"), between the grid's start directive
    // ("{start_of_grid}", "{sog: Intro}") and its end directive ("{end_of_grid}", "{eog}").
    Grid,
};

// A comment is a line whose first character other than a blank is "#".
bool isComment(QStringView line);

// Tells what each line is, given the sheet's lines in order: a grid runs from the line after
// its start directive to its end directive, or to the end of the sheet. Comments and
// directives inside a grid stay what they are.
class KindReader {
public:
    Kind next(QStringView line);

private:
    bool inGrid = false;
};

// Calls visit(line, kind) for each line of the text, in order.
template <typename Visit> void forEachLine(QStringView text, Visit&& visit) {
    KindReader kinds;
    for (const QStringView line : text.tokenize(u'\n'))
        visit(line, kinds.next(line));
}

// Appends the text inside each "[...]" of the line, as written, in order: from a "[" to the
// first "]" after it.
void addAnnotations(QStringView line, QStringList& found);

// Appends the chords a grid line writes, as written, in order: its bracketed chords, and the
// chords of the cells between its first and its last bar line (of every word when it has
// none), a cell's "C~G" being two. The margin text before the first bar line and the comment
// after the last are no chords, nor are bar lines, beat dots and repeat marks.
void addGridChords(QStringView line, QStringList& found);

} // namespace ChordProLines
