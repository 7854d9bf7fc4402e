/*
 * Turns text keys into interface texts through one table shared by the whole program. The first
 * lookup() loads it for the system locale, unless setTable() has filled it before. loadTable()
 * goes folder by folder, and each file passes through parseTable() and unescape() before it is
 * merged. The text functions at the end come from a macro and keep nothing themselves, so a
 * replaced table shows in their next call.
 */
#include "LanguageStuff.h"
#include "OrvellaConfig.h"
#include <QDir>
#include <QFile>
#include <optional>

namespace LanguageStuff {

namespace {

// The optional tells "not loaded yet" from "loaded but empty": a locale without files leaves an
// empty table, which is not loaded again at the next lookup.
std::optional<QHash<QString, QString>>& tableSlot() {
    static std::optional<QHash<QString, QString>> table;
    return table;
}

const QHash<QString, QString>& table() {
    if (!tableSlot())
        tableSlot() = loadTable(defaultFolders(), QLocale::system());
    return *tableSlot();
}

// Both characters of an escape are consumed together, so backslash, backslash, n gives a backslash
// and an n, not a line feed. An unknown escape loses its backslash, and a lone backslash at the
// end is kept.
QString unescape(QStringView value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == u'n')
            out += QChar(10);
        else if (next == u'r')
            out += QChar(13);
        else if (next == u't')
            out += QChar(9);
        else
            out += next;
    }
    return out;
}

// A file that cannot be opened leaves the table as it was. Existing keys are overwritten, so the
// order of the calls decides which file wins.
void mergeFile(QHash<QString, QString>& into, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QHash<QString, QString> parsed = parseTable(file.readAll());
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        into.insert(it.key(), it.value());
}

} // namespace

// Only the first "=" separates, so a value may contain more of them. The key is trimmed but the
// value is not: "a = b" gives the key "a" and the value " b". A key repeated further down replaces
// the earlier entry.
QHash<QString, QString> parseTable(const QByteArray& text) {
    QHash<QString, QString> result;
    const QString all = QString::fromUtf8(text);
    for (QStringView line : QStringView(all).split(u'\n')) {
        // Since values are not trimmed, the carriage return of a CRLF line end would otherwise
        // stay in the text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        // A line such as " =x" passes the test above with eq at 1, but leaves no key.
        if (key.isEmpty())
            continue;
        result.insert(key, unescape(line.mid(eq + 1)));
    }
    return result;
}

QHash<QString, QString> loadTable(const QStringList& folders, const QLocale& locale) {
    QHash<QString, QString> result;
    const QString full = locale.name();                // e.g. "de_AT"
    const QString language = full.section(u'_', 0, 0); // e.g. "de"
    // The folder outweighs the country: a "de" file in a later folder overrides entries from a
    // "de_AT" file in an earlier one.
    for (const QString& folder : folders) {
        const QDir dir(folder);
        mergeFile(result, dir.filePath(language + QStringLiteral(".strings")));
        if (full != language)
            mergeFile(result, dir.filePath(full + QStringLiteral(".strings")));
    }
    return result;
}

void setTable(QHash<QString, QString> newTable) {
    tableSlot() = std::move(newTable);
}

QStringList defaultFolders() {
    return {QStringLiteral(":/strings"), QStringLiteral(ORVELLA_DATA_DIR "/strings")};
}

// An entry with an empty value counts as found and gives an empty text, not the default.
QString lookup(const QString& key, const QString& defaultText) {
    const auto& t = table();
    const auto it = t.constFind(key);
    return it == t.constEnd() ? defaultText : *it;
}

// The key is built from the function's own name, so renaming a function cuts it off from its
// entries in the translation files.
#define OV_TEXT(name, english)                                                                     \
    QString name() {                                                                               \
        return lookup(QStringLiteral("LanguageStuff." #name), english);                            \
    }

OV_TEXT(lPlay, QStringLiteral("Play"))
OV_TEXT(lPreferences, QStringLiteral("Preferences"))
OV_TEXT(lPreferencesMenu, QStringLiteral("Preferences\u2026"))
OV_TEXT(lInstrument, QStringLiteral("Instrument:"))
OV_TEXT(lNoteLength, QStringLiteral("Note Length:"))
OV_TEXT(lSecond, QStringLiteral("second"))
OV_TEXT(lSeconds, QStringLiteral("seconds"))
OV_TEXT(lVolume, QStringLiteral("Volume:"))
OV_TEXT(lMethod, QStringLiteral("Method:"))
OV_TEXT(lLoud, QStringLiteral("loud"))
OV_TEXT(lQuiet, QStringLiteral("quiet"))
OV_TEXT(lPlayNormally, QStringLiteral("Play Normally"))
OV_TEXT(lArpeg, QStringLiteral("Arpeggio"))
OV_TEXT(lRandomChord, QStringLiteral("Random Chord"))
OV_TEXT(lThenPlayChord, QStringLiteral("then play the chord"))
OV_TEXT(lIgnore, QStringLiteral("Ignore"))
OV_TEXT(lDownload, QStringLiteral("Download"))
OV_TEXT(lNewOVAvail, QStringLiteral("A new version of Orvella is available"))
OV_TEXT(lMetro, QStringLiteral("Metronome"))
OV_TEXT(lCheckNow, QStringLiteral("Check now"))
OV_TEXT(lReverseLookup, QStringLiteral("Reverse Lookup"))
OV_TEXT(lProgressions, QStringLiteral("Progressions"))
OV_TEXT(lInstall, QStringLiteral("Install"))
OV_TEXT(lExportAsOrvella, QStringLiteral("as Orvella progression\u2026"))
OV_TEXT(lExport, QStringLiteral("Export"))
OV_TEXT(lExportAsMidi, QStringLiteral("as Standard MIDI\u2026"))
OV_TEXT(lExportAsMusicXML, QStringLiteral("as MusicXML\u2026"))
OV_TEXT(lExportAsPlainText, QStringLiteral("as plain text\u2026"))
OV_TEXT(lExportProgression, QStringLiteral("Export Progression"))
OV_TEXT(lRed, QStringLiteral("Red"))
OV_TEXT(lOrange, QStringLiteral("Orange"))
OV_TEXT(lYellow, QStringLiteral("Yellow"))
OV_TEXT(lBlue, QStringLiteral("Blue"))
OV_TEXT(lPurple, QStringLiteral("Purple"))
OV_TEXT(lGraphite, QStringLiteral("Graphite"))
OV_TEXT(lInvert, QStringLiteral("Invert"))
OV_TEXT(lExamplePrompt,
        QStringLiteral("Orvella has a \"Progressions\" feature that allows you to arrange "
                       "progressions of chords. Would you like to have some example progressions "
                       "installed so you can get a feel for it?"))
OV_TEXT(lNext, QStringLiteral("Next"))
OV_TEXT(lPrevious, QStringLiteral("Previous"))
OV_TEXT(lButFirst, QStringLiteral("But first, a few questions."))
OV_TEXT(lFinish, QStringLiteral("Finish"))
OV_TEXT(lOKAllSet,
        QStringLiteral("Okay, we're done. You're all set up to look up chords, create "
                       "progressions, and more. Enjoy!\r\rBe sure to explore the Preferences for "
                       "many more options and check out the help files for handy tips and "
                       "tricks."))
OV_TEXT(lChordInfo, QStringLiteral("Chord Info"))
OV_TEXT(lNotesLeftOut,
        QStringLiteral("The rest of the release notes (%L1 characters) was left out."))

#undef OV_TEXT

} // namespace LanguageStuff
