#pragma once
// How much of a version document's release notes the update reminder shows. The notes come from
// the network and may be anything up to the answer's body cap; laid out whole, a megabyte without
// a break point or one letter under hundreds of thousands of combining accents holds the program
// up for tens of seconds, for the line breaker's and the shaper's time grows faster than such
// text. The part shown is the notes' start, cut between two characters, and lays out in tens of
// milliseconds whatever it holds.
#include <QString>

namespace ReleaseNotesExcerpt {

// About 300 lines of the notes field: many times the longest notes a release comes with.
constexpr qsizetype kShownLength = 16 * 1024;
// Text in Unicode's stream-safe format puts at most 30 combining marks on a letter: even with the
// letter and every mark a surrogate pair, 62 UTF-16 units, and emoji sequences and flags are
// shorter still. A cluster's shaping time grows faster than its length, so a longer one is cut
// after this many units.
constexpr qsizetype kLongestCluster = 64;
// Breaking lines at word boundaries costs time in the square of a word's length; notes whose
// part shown holds a longer run without a break opportunity break their lines anywhere instead.
constexpr qsizetype kLongestWord = 1024;

struct Excerpt {
    // The start of the notes, ending between two characters.
    QString shown;
    // How many characters (code points) of the notes follow it; 0 when they are shown whole.
    qsizetype leftOut = 0;
    // The part shown holds a run without a break opportunity longer than kLongestWord.
    bool breakAnywhere = false;
};

// The part of notes shown: as much as limit UTF-16 units hold, ending where one grapheme cluster
// ends (a letter keeps its marks, a surrogate pair both halves); or, at a cluster longer than
// kLongestCluster, after that many of its units, never between the halves of a pair.
Excerpt of(const QString& notes, qsizetype limit = kShownLength);

} // namespace ReleaseNotesExcerpt
