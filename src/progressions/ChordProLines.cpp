/*
 * Classifies the lines of a song sheet and collects the chord texts they hold. KindReader carries
 * one flag from line to line, so lines have to be passed to it in sheet order. A line's own text
 * settles whether it is a comment or a directive, and the flag decides only for the rest.
 * addAnnotations scans for brackets alone, while addGridChords first cuts the line into words and
 * then keeps those that stand between bar lines. Both append to the caller's list without clearing
 * it.
 */
#include "ChordProLines.h"
#include <QList>
#include <initializer_list>

namespace ChordProLines {
namespace {

const std::initializer_list<QLatin1StringView> gridStarts = {QLatin1StringView("start_of_grid"),
                                                             QLatin1StringView("sog")};
const std::initializer_list<QLatin1StringView> gridEnds = {QLatin1StringView("end_of_grid"),
                                                           QLatin1StringView("eog")};

// Whether the text starts with one of the directives: its name, then its closing brace, a
// label (":" or a blank before attributes) or a selector ("-ukulele").
bool startsDirective(QStringView text, std::initializer_list<QLatin1StringView> names) {
    if (!text.startsWith(u'{'))
        return false;
    const QStringView rest = text.mid(1);
    for (const QLatin1StringView name : names) {
        // A name that ends the text has no character after it to judge, so an unfinished "{sog"
        // starts no grid.
        if (!rest.startsWith(name) || rest.size() == name.size())
            continue;
        // The next character tells a whole name from the beginning of a longer one: "{sog: Intro}"
        // and "{sog-ukulele}" match, "{sogs}" does not.
        const QChar after = rest[name.size()];
        if (after == u'}' || after == u':' || after == u'-' || after.isSpace())
            return true;
    }
    return false;
}

// One "|" anywhere in the word is enough, so "||", "|:" and ":|" are bar lines too.
bool isBarLine(QStringView word) {
    return word.contains(u'|');
}

// Beat dots, repeat marks ("%", "%%") and the grid's other place holders.
bool isGridMark(QStringView word) {
    static const QString marks = QStringLiteral(".%/-:");
    for (const QChar c : word)
        if (!marks.contains(c))
            return false;
    return true;
}

struct Word {
    // A view into the line passed to words(), so it must not outlive that line's text.
    QStringView text;
    bool bracketed;
};

// The line's words (runs without blanks) and bracketed texts, in order. An unclosed "[" is
// part of a word.
QList<Word> words(QStringView line) {
    QList<Word> found;
    // Once no "]" follows, none is looked for again: a line of many "[" stays one pass.
    bool closed = true;
    // The line "| [A m]x ." gives "|", the bracketed "A m", "x" and ".": brackets keep their
    // blanks and end the word before them.
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype close = closed && line[i] == u'[' ? line.indexOf(u']', i + 1) : -1;
        closed = closed && (line[i] != u'[' || close >= 0);
        if (line[i].isSpace()) {
            ++i;
        } else if (close >= 0) {
            found.append({line.mid(i + 1, close - i - 1), true});
            i = close + 1;
        } else {
            // Starting one past i takes in an unclosed "[" itself; otherwise the word would be
            // empty and the loop would never advance.
            qsizetype end = i + 1;
            while (end < line.size() && !line[end].isSpace() && line[end] != u'[')
                ++end;
            found.append({line.mid(i, end - i), false});
            i = end;
        }
    }
    return found;
}

} // namespace

bool isComment(QStringView line) {
    return line.trimmed().startsWith(u'#');
}

Kind KindReader::next(QStringView line) {
    const QStringView text = line.trimmed();
    if (text.startsWith(u'#'))
        return Kind::Comment;
    if (text.startsWith(u'{')) {
        // The directive changes the flag but is itself a Song line, so the grid begins with the
        // line after it.
        if (startsDirective(text, gridStarts))
            inGrid = true;
        else if (startsDirective(text, gridEnds))
            inGrid = false;
        return Kind::Song;
    }
    return inGrid ? Kind::Grid : Kind::Song;
}

void addAnnotations(QStringView line, QStringList& found) {
    for (qsizetype open = line.indexOf(u'['); open >= 0; open = line.indexOf(u'[', open)) {
        const qsizetype close = line.indexOf(u']', open + 1);
        // Without a closing bracket here there is none for a later "[" either, so the scan can
        // end.
        if (close < 0)
            return;
        found << line.mid(open + 1, close - open - 1).toString();
        open = close + 1;
    }
}

void addGridChords(QStringView line, QStringList& found) {
    const QList<Word> all = words(line);
    // The last bar line must be known before a word can be judged, hence one pass to find the bars
    // and a second to collect.
    qsizetype firstBar = -1;
    qsizetype lastBar = -1;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!all[i].bracketed && isBarLine(all[i].text)) {
            if (firstBar < 0)
                firstBar = i;
            lastBar = i;
        }
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].bracketed) {
            found << all[i].text.toString();
            continue;
        }
        // In "Intro | Am . | C~G | x2" the bars are words 1, 4 and 6 counted from 0, so Am, C and
        // G are added while "Intro" and "x2" are not. With a single bar line no word lies between,
        // and only bracketed chords count.
        const bool inCells = firstBar < 0 || (i > firstBar && i < lastBar);
        if (!inCells || isBarLine(all[i].text))
            continue;
        // The cell is split before marks are tested, so "C~." still gives C.
        for (const QStringView chord : all[i].text.tokenize(u'~', Qt::SkipEmptyParts))
            if (!isGridMark(chord))
                found << chord.toString();
    }
}

} // namespace ChordProLines
