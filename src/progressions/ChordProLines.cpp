#include "ChordProLines.h"

namespace ChordProLines {

Kind kindOf(QStringView line) {
    return line.trimmed().startsWith(u'#') ? Kind::Comment : Kind::Song;
}

void addAnnotations(QStringView line, QStringList& found) {
    for (qsizetype open = line.indexOf(u'['); open >= 0; open = line.indexOf(u'[', open)) {
        const qsizetype close = line.indexOf(u']', open + 1);
        if (close < 0)
            return;
        found << line.mid(open + 1, close - open - 1).toString();
        open = close + 1;
    }
}

} // namespace ChordProLines
