#include "ReleaseNotesExcerpt.h"
#include <QTextBoundaryFinder>
#include <algorithm>

namespace ReleaseNotesExcerpt {

namespace {

// Where the part shown ends. Only the first limit + 1 units are analysed: a boundary at or
// before the limit depends on none of the text after it, and the end of the analysed text stands
// for a cluster end beyond the limit, which cuts before that cluster either way.
qsizetype cutAt(const QString& notes, qsizetype limit) {
    const QStringView analysed = QStringView(notes).left(limit + 1);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, analysed);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        qsizetype kept = std::min(end, start + kLongestCluster);
        if (kept > limit)
            return start;
        if (kept < end) {
            if (analysed[kept - 1].isHighSurrogate() && analysed[kept].isLowSurrogate())
                --kept;
            return kept;
        }
        start = end;
    }
    return notes.size();
}

qsizetype codePoints(QStringView text) {
    qsizetype pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            ++pairs;
    return text.size() - pairs;
}

bool hasLongerWord(const QString& text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
        if (at - last > kLongestWord)
            return true;
        last = at;
    }
    return false;
}

} // namespace

Excerpt of(const QString& notes, qsizetype limit) {
    Excerpt excerpt;
    const qsizetype cut = cutAt(notes, limit);
    excerpt.shown = notes.left(cut);
    excerpt.leftOut = codePoints(QStringView(notes).mid(cut));
    excerpt.breakAnywhere = hasLongerWord(excerpt.shown);
    return excerpt;
}

} // namespace ReleaseNotesExcerpt
