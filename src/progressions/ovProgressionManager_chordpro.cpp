// ChordPro import: the title and subtitle directives and every [chord] annotation. A small,
// forgiving reader, not a full ChordPro parser.
#include "DocumentFiles.h"
#include "FileDialogs.h"
#include "FileTypes.h"
#include "Log.h"
#include "ovChordTypeConstants.h"
#include "ovProgressionManager.h"
#include <QRegularExpression>
#include <QStringDecoder>
#include <optional>

namespace ovProgressionManager {
namespace {

// More chords than any song sheet holds; a file beyond it is refused rather than turned into a
// progression too large to edit or store.
constexpr qsizetype kMaxChords = 50000;

struct ChordName {
    int root;
    QString type;
};

QString suffixType(const QString& suffix) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("Major"), QStringLiteral("Major")},
        {QStringLiteral("m"), QStringLiteral("Minor")},
        {QStringLiteral("m7"), QStringLiteral("Minor 7")},
        {QStringLiteral("m(7)"), QStringLiteral("Minor 7")},
        {QStringLiteral("7"), QStringLiteral("7")},
        {QStringLiteral("maj7"), QStringLiteral("Major 7")},
        {QStringLiteral("5"), QStringLiteral("5")},
        {QStringLiteral("6"), QStringLiteral("6")},
        {QStringLiteral("m6"), QStringLiteral("Minor 6")},
        {QStringLiteral("sus2"), QStringLiteral("sus 2")},
        {QStringLiteral("sus4"), QStringLiteral("sus 4")},
        {QStringLiteral("dim"), QStringLiteral("dim")},
        {QStringLiteral("+"), QStringLiteral("aug")},
        {QStringLiteral("aug"), QStringLiteral("aug")},
    };
    return table.value(suffix);
}

std::optional<ChordName> nameChord(const QString& s) {
    if (s.isEmpty() || s.contains(QLatin1Char('.')))
        return std::nullopt;
    const QChar letter = s[0];
    if (letter < QLatin1Char('A') || letter > QLatin1Char('G'))
        return std::nullopt;
    int root = ovChordTypeConstants::getKeyFromString(QString(letter));
    QString suffix = QStringLiteral("Major");
    if (s.size() > 1) {
        const QChar second = s[1];
        if (second == QLatin1Char('b') || second == QLatin1Char('#')) {
            root += second == QLatin1Char('b') ? -1 : 1;
            if (s.size() > 2)
                suffix = s.mid(2);
        } else {
            suffix = s.mid(1);
        }
    }
    if (root < 1)
        root = 12;
    if (root > 12)
        root = 1;
    if (platform::debugLogEnabled()) {
        platform::debugLog(QString());
        platform::debugLog(QStringLiteral("==================="));
        platform::debugLog(QStringLiteral("Given: ") + s);
        platform::debugLog(QStringLiteral("Apparent type:") + suffix);
    }
    const QString type = suffixType(suffix);
    if (type.isEmpty())
        return std::nullopt;
    return ChordName{root, type};
}

// The first directive "{name:value}" of one of the names whose line has a closing brace, with
// the names and braces taken out of it, as a lazy "\{(name|...):(.*?)\}" match would give.
// Of the value only its first kMaxChordProFieldChars characters are ever copied: the scan goes
// on to the brace without building anything, so a title of megabytes costs no more than a line.
QString directive(const QString& text, std::initializer_list<const char*> names,
                  std::initializer_list<const char*> removals, bool* cut) {
    if (cut)
        *cut = false;
    const QStringView all(text);
    qsizetype from = 0;
    while ((from = all.indexOf(u'{', from)) >= 0) {
        qsizetype start = -1;
        QLatin1StringView name;
        for (const char* n : names) {
            const QLatin1StringView candidate(n);
            const QStringView after = all.mid(from + 1);
            if (after.startsWith(candidate) && after.mid(candidate.size()).startsWith(u':')) {
                name = candidate;
                start = from + 1 + candidate.size() + 1;
                break;
            }
        }
        if (start < 0) {
            ++from;
            continue;
        }
        // The value ends at the first brace on its line; the limit's end is noted on the way.
        qsizetype end = start;
        qsizetype characters = 0;
        qsizetype limitEnd = -1;
        while (end < all.size() && all[end] != u'}' && all[end] != u'\n') {
            if (characters == kMaxChordProFieldChars && limitEnd < 0)
                limitEnd = end;
            const bool pair =
                all[end].isHighSurrogate() && end + 1 < all.size() && all[end + 1].isLowSurrogate();
            end += pair ? 2 : 1;
            ++characters;
        }
        if (end == all.size())
            return QString();
        if (all[end] == u'\n') {
            // Every later directive on this line lacks its brace too.
            from = end + 1;
            continue;
        }
        if (cut)
            *cut = limitEnd >= 0;
        QString value = QLatin1Char('{') + name + QLatin1Char(':');
        value += all.mid(start, (limitEnd >= 0 ? limitEnd : end) - start);
        value += QLatin1Char('}');
        for (const char* r : removals)
            value.remove(QLatin1String(r));
        return value;
    }
    return QString();
}

bool isDroppedControl(char32_t u) {
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u < 0xA0) ||
           u == 0xFFFE || u == 0xFFFF;
}

} // namespace

QString chordProText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.removeIf([](QChar c) { return isDroppedControl(c.unicode()); });
    return text;
}

QString cpGetTitle(const QString& text, bool* cut) {
    return directive(text, {"title", "t"}, {"t:", "title:", "{", "}"}, cut);
}

QString cpGetComposer(const QString& text, bool* cut) {
    return directive(text, {"st", "w", "subtitle"}, {"st:", "w:", "subtitle:", "{", "}"}, cut);
}

QStringList cpGetChordStrings(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("\\[(.*?)\\]"));
    QStringList chords;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        QString s = it.next().captured(0);
        s.removeIf([](QChar c) { return c == u'[' || c == u']' || c == u'(' || c == u')'; });
        const QStringList parts = s.split(QLatin1Char('/'));
        // A slash chord keeps the chord before the slash; "[/G]" names the bass alone.
        chords.append(nameChord(parts[0]) ? parts[0] : parts.value(1));
    }
    return chords;
}

ovChordPtr cpInterpretChord(const QString& s) {
    const std::optional<ChordName> name = nameChord(s);
    if (!name)
        return nullptr;
    return std::make_shared<ovChord>(name->root, name->type, 0, 4);
}

ovProgressionPtr chordProProgression(const QString& text, ChordProCuts* cuts) {
    auto p = std::make_shared<ovProgression>(QStringLiteral("Imported Progression"),
                                             QStringLiteral("Unknown"), 120);
    ChordProCuts found;
    const QString title = cpGetTitle(text, &found.title);
    if (!title.isEmpty())
        p->setTitle(title);
    const QString composer = cpGetComposer(text, &found.composer);
    if (cuts)
        *cuts = found;
    if (!composer.isEmpty())
        p->setComposer(composer);
    const QStringList chords = cpGetChordStrings(text);
    p->myChords.reserve(chords.size());
    for (const QString& entry : chords)
        if (const std::optional<ChordName> name = nameChord(entry))
            p->addChord(ovChord(name->root, name->type, 0, 4), 2);
    return p;
}

ovProgressionPtr loadChordPro(const QString& text, ChordProCuts* cuts) {
    ovProgressionPtr p = chordProProgression(text, cuts);
    addProgression(p);
    const ovFileDialogs::Handlers& dialogs = ovFileDialogs::handlers();
    if (dialogs.showEditor)
        dialogs.showEditor();
    if (dialogs.refreshEditor)
        dialogs.refreshEditor();
    return p;
}

ovProgressionPtr loadChordPro(const QByteArray& bytes) {
    return loadChordPro(chordProText(bytes));
}

void importChordPro() {
    const std::optional<QString> path =
        DocumentFiles::chooseImportFile(FileTypes::chordProOpenType());
    if (path)
        importChordProFile(*path);
}

bool importChordProFile(const QString& path) {
    const std::optional<QByteArray> bytes = DocumentFiles::readFile(path);
    if (!bytes)
        return false;
    const QString text = chordProText(*bytes);
    if (text.count(QLatin1Char('[')) > kMaxChords) {
        DocumentFiles::reportFailure(path, QStringLiteral("imported"),
                                     QStringLiteral("it holds more chords than a progression can"));
        return false;
    }
    ChordProCuts cuts;
    if (!loadChordPro(text, &cuts))
        return false;
    if (cuts.title || cuts.composer) {
        const QString which = cuts.title && cuts.composer
                                  ? QStringLiteral("its title and subtitle were")
                              : cuts.title ? QStringLiteral("its title was")
                                           : QStringLiteral("its subtitle was");
        DocumentFiles::reportNote(
            path, QStringLiteral("imported, but %1 longer than %2 characters: only the first %2 "
                                 "were kept")
                      .arg(which, QString::number(kMaxChordProFieldChars)));
    }
    return true;
}

} // namespace ovProgressionManager
