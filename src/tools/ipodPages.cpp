/*
 * Builds the text of the note pages as HTML strings and leaves writing them to the caller. Titles,
 * names and chord types pass through text() where they are shown and through encoded() where they
 * go into a link, and both first bring the value onto one line. The chord page links within
 * itself, while the progression page links into the player's music library.
 */
#include "ipodPages.h"
#include "ovChord.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovNote.h"
#include "ovProgression.h"
#include "ovProgressionChord.h"
#include <QRegularExpression>
#include <QUrl>

namespace ipodPages {

namespace {

// Line ends at the close are removed first, since the second step would turn them into a trailing
// blank. A run inside becomes one blank: "A\r\n\nB\n" gives "A B".
QString oneLine(const QString& raw) {
    static const QRegularExpression trailing(QStringLiteral("[\\r\\n]+$"));
    static const QRegularExpression inner(QStringLiteral("[\\r\\n]+"));
    QString out = raw;
    out.remove(trailing);
    out.replace(inner, QStringLiteral(" "));
    return out;
}

// The encoded form is plain ASCII, so reading it as Latin-1 loses nothing, whatever letters the
// value holds.
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(oneLine(value)));
}

// <a href="target">
QString linkTo(const QString& target) {
    // Gives the opening tag only; the caller adds the link's words and the closing tag.
    return QStringLiteral("<a href=\"") + target.toHtmlEscaped() + QStringLiteral("\">");
}

QString anchor(const QString& name) {
    return QStringLiteral("<a name=\"") + name.toHtmlEscaped() + QStringLiteral("\">");
}

const QString rule21 = QStringLiteral("_____________________");

} // namespace

QString text(const QString& raw) {
    return oneLine(raw).toHtmlEscaped();
}

// chordPage uses this for both the link and its target, which have to agree: "min 7" gives "min7"
// in both places.
QString anchorName(const QString& type) {
    return oneLine(type).remove(QLatin1Char(' '));
}

QString aboutPage(int major, int minor, int bug, const QDateTime& installedAt,
                  const QLocale& locale, bool spellSimple) {
    QString page = QStringLiteral(
        "<title> About Orvella</title>Orvella is a Linux music application that deals with "
        "chords. This folder has been created by Orvella's 'Orvella for iPod' feature. It "
        "includes a reference to chords, along with the progressions made by the user.");
    page += QStringLiteral("<br><br> Version:<br>%1.%2.%3").arg(major).arg(minor).arg(bug);
    // Time and locale come from the caller, so the same arguments give the same page.
    page += QStringLiteral("<br><br>Installed at:<br>") +
            text(locale.toString(installedAt.time(), QLocale::LongFormat)) +
            QStringLiteral(" on ") + text(locale.toString(installedAt.date(), QLocale::LongFormat));
    page += QStringLiteral("<br><br>Spelling:<br>");
    page += spellSimple ? QStringLiteral("Simplified") : QStringLiteral("Strict enharmonic");
    return page;
}

// Goes through types twice in the same order, first for the list of links at the top, then for the
// sections they lead to. With no types, the title, the rules and the link to the top remain.
QString chordPage(int root, const QStringList& types) {
    const QString rootName = text(ovNote(root, QStringLiteral("root"), true).spell());
    QString page = QStringLiteral("<title>") + rootName + QStringLiteral(" Chords</title>") +
                   anchor(QStringLiteral("top"));
    // The link carries the percent-encoded name and the section below the plain one: "7#9" is
    // linked as "#7%239" and anchored as "7#9". Left as it is, the second "#" would not be a valid
    // part of the link.
    for (const QString& t : types)
        page += linkTo(QLatin1Char('#') + encoded(anchorName(t))) + text(t) +
                QStringLiteral("</a><br>");
    page += QStringLiteral("<br>") + rule21 + QStringLiteral("<br><br><br>");
    for (const QString& t : types) {
        const ovChord c(root, t, 0, 4);
        page += anchor(anchorName(t)) + QStringLiteral("-&gt; ") + rootName + QLatin1Char(' ') +
                text(c.getType()) + QStringLiteral("<br><br>") + text(c.spellNotes()) +
                QStringLiteral("<br>") + rule21 + QStringLiteral("<br>");
    }
    page += linkTo(QStringLiteral("#top")) + QStringLiteral("Top</a>");
    return page;
}

QString progressionPage(const ovProgression& p) {
    QString page = QStringLiteral("<title>") + text(p.getTitle()) + QStringLiteral("</title>by ") +
                   text(p.getComposer()) + QStringLiteral("<br>") + QString::number(p.getTempo()) +
                   QStringLiteral(" bpm<br><br>");
    // Null entries are passed over and leave no gap on the page.
    for (const auto& c : p.myChords) {
        if (!c)
            continue;
        page += text(ovGlobalToolbox::normalRootName(c->getRoot())) + QLatin1Char(' ') +
                text(c->getType()) + QStringLiteral("<br>") + text(c->spellNotes()) +
                QStringLiteral("<br><br>");
    }
    page += QStringLiteral("<br>__________________<br>Music Library Links<br>");
    // Encoding the value keeps a "&" or "=" in a title from being read as part of the query: "Rock
    // & Roll" gives "ipod:music?song=Rock%20%26%20Roll".
    const auto music = [](const char* parameter, const QString& value) {
        return linkTo(QStringLiteral("ipod:music?") + QLatin1String(parameter) + QLatin1Char('=') +
                      encoded(value));
    };
    page += music("song", p.getTitle()) + QStringLiteral("Look for Song</a><br>");
    // The one composer field serves both searches, as artist here and as composer below.
    page +=
        music("artist", p.getComposer()) + QStringLiteral("Look for Author (as artist)</a><br>");
    page +=
        music("composer", p.getComposer()) + QStringLiteral("Look for Author (as composer)</a>");
    return page;
}

} // namespace ipodPages
