#pragma once
// The note pages of the iPod export. Each page is one run of UTF-8 text without line ends,
// made of a title element, links, anchors and line breaks. Every inserted text is escaped for
// HTML and has its line ends taken out; the values of links are percent-encoded.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

class ovProgression;

namespace ipodPages {

// The page of the export's own facts: version, time of installation (in the locale's long
// formats) and the spelling the pages were made with.
QString aboutPage(int major, int minor, int bug, const QDateTime& installedAt,
                  const QLocale& locale, bool spellSimple);
// The chords of one root (1..12) for every type in types: an index of links to anchors, then
// one section per type with its spelled notes.
QString chordPage(int root, const QStringList& types);
// A progression: title, composer, tempo, its chords with their notes, and links into the
// player's music library.
QString progressionPage(const ovProgression& p);

// text escaped for HTML, with a line end at its end dropped and any other made a blank.
QString text(const QString& raw);
// The anchor of a type's section: its name without blanks or line ends ("Minor7b5").
QString anchorName(const QString& type);

} // namespace ipodPages
