// ChordPro import: the title and subtitle directives and every [chord] annotation of the song's
// lines; comments are passed over, and the chords of grids are named to the user, not read. A
// small, forgiving reader, not a full ChordPro parser.
#include "ChordProLines.h"
#include "DocumentFiles.h"
#include "FileDialogs.h"
#include "FileTypes.h"
#include "Log.h"
#include "SheetEncoding.h"
#include "ovChordSymbols.h"
#include "ovChordTypeConstants.h"
#include "ovProgressionManager.h"
#include <QSet>
#include <optional>

namespace ovProgressionManager {
namespace {

// More chords than any song sheet holds; a file beyond it is refused rather than turned into a
// progression too large to edit or store.
constexpr qsizetype kMaxChords = 50000;

struct ChordName {
    int root;
    QString type;
    int inversion = 0;
    // A slash chord whose bass cannot be the chord's lowest tone: imported in root position.
    bool bassLeftOut = false;
};

bool isRootLetter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('G');
}

// A root letter with its optional flat or sharp at the start of s: the root 1..12 and the
// number of characters it takes, or nothing when s does not start with a letter A..G.
std::optional<std::pair<int, qsizetype>> readRoot(QStringView s) {
    if (s.isEmpty() || !isRootLetter(s[0]))
        return std::nullopt;
    int root = ovChordTypeConstants::getKeyFromString(QString(s[0]));
    qsizetype length = 1;
    if (const std::optional<int> step =
            s.size() > 1 ? ovChordSymbols::accidentalStep(s[1]) : std::nullopt) {
        root += *step;
        length = 2;
    }
    if (root < 1)
        root = 12;
    if (root > 12)
        root = 1;
    return std::make_pair(root, length);
}

// The slash that separates a chord from its bass: the first one followed by a root letter, so
// that "C6/9" keeps its suffix whole.
qsizetype bassSlash(QStringView s) {
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i] == u'/' && isRootLetter(s[i + 1]))
            return i;
    return -1;
}

std::optional<ChordName> nameChord(QString s) {
    if (s.isEmpty() || s.contains(QLatin1Char('.')))
        return std::nullopt;
    // "[Dm7/]": a slash with nothing after it names no bass.
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    const qsizetype slash = bassSlash(s);
    const QString bassText = slash >= 0 ? s.mid(slash + 1) : QString();
    const QString chordText = slash >= 0 ? s.left(slash) : s;
    // "[/G]" names the bass alone: that note's major chord.
    if (chordText.isEmpty() && !bassText.isEmpty()) {
        const std::optional<std::pair<int, qsizetype>> bass = readRoot(bassText);
        if (!bass || bass->second != bassText.size())
            return std::nullopt;
        return nameChord(bassText);
    }
    const std::optional<std::pair<int, qsizetype>> root = readRoot(chordText);
    if (!root)
        return std::nullopt;
    QString suffix = chordText.mid(root->second);
    if (suffix.isEmpty())
        suffix = QStringLiteral("Major");
    if (platform::debugLogEnabled()) {
        platform::debugLog(QString());
        platform::debugLog(QStringLiteral("==================="));
        platform::debugLog(QStringLiteral("Given: ") + s);
        platform::debugLog(QStringLiteral("Apparent type:") + suffix);
    }
    ChordName name{root->first, ovChordSymbols::typeOfSuffix(suffix)};
    if (name.type.isEmpty())
        return std::nullopt;
    if (!bassText.isEmpty()) {
        const std::optional<std::pair<int, qsizetype>> bass = readRoot(bassText);
        if (!bass || bass->second != bassText.size())
            return std::nullopt;
        const std::optional<int> inversion =
            ovChordSymbols::inversionWithBass(name.root, name.type, bass->first);
        name.inversion = inversion.value_or(0);
        name.bassLeftOut = !inversion;
    }
    return name;
}

// Annotations that are no chord and are left out without a word: the empty one, the "no
// chord" mark and ChordPro's "[*text]" remarks.
bool isNoChord(const QString& text) {
    if (text.isEmpty() || text.startsWith(QLatin1Char('*')))
        return true;
    QString letters = text.toUpper();
    letters.removeIf([](QChar c) { return c == u'.' || c.isSpace(); });
    return letters == QLatin1String("NC");
}

// The chords a sheet writes, as written, in text order: the text inside the brackets of each
// annotation on the song's lines, and the chords of its grids. A comment's chords are no
// chords of the song.
struct WrittenChords {
    QStringList annotations;
    QStringList inGrids;
};

WrittenChords writtenChords(const QString& text) {
    WrittenChords found;
    ChordProLines::forEachLine(text, [&](QStringView line, ChordProLines::Kind kind) {
        if (kind == ChordProLines::Kind::Song)
            ChordProLines::addAnnotations(line, found.annotations);
        else if (kind == ChordProLines::Kind::Grid)
            ChordProLines::addGridChords(line, found.inGrids);
    });
    return found;
}

// An annotation's chord text: parentheses ("Am(7)", "C7(sus4)") and surrounding blanks removed.
QString chordText(const QString& annotation) {
    QString s = annotation;
    s.removeIf([](QChar c) { return c == u'(' || c == u')'; });
    return s.trimmed();
}

// Where the value of a directive starting at start on its line ends: at the brace that closes
// the directive, braces in the value kept in pairs ("{title: {Heart} of Gold}"), else at the
// line's first closing brace; -1 when the line has none. limitEnd is where the value's first
// kMaxChordProFieldChars characters end, or -1 when it holds no more.
struct ValueEnd {
    qsizetype end = -1;
    qsizetype limitEnd = -1;
};

ValueEnd valueEnd(QStringView line, qsizetype start) {
    qsizetype depth = 0;
    qsizetype firstClose = -1;
    qsizetype limitEnd = -1;
    qsizetype characters = 0;
    for (qsizetype i = start; i < line.size(); ++characters) {
        if (characters == kMaxChordProFieldChars && limitEnd < 0)
            limitEnd = i;
        if (line[i] == u'}') {
            if (depth == 0)
                return {i, limitEnd};
            if (firstClose < 0)
                firstClose = i;
            --depth;
        } else if (line[i] == u'{') {
            ++depth;
        }
        const bool pair =
            line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return {firstClose, limitEnd};
}

// Where the value of a directive "{name:" with one of the names starts in line when its brace
// is at brace, or -1.
qsizetype valueStart(QStringView line, qsizetype brace, std::initializer_list<const char*> names) {
    const QStringView after = line.mid(brace + 1);
    for (const char* n : names) {
        const QLatin1StringView name(n);
        if (after.startsWith(name) && after.mid(name.size()).startsWith(u':'))
            return brace + 1 + name.size() + 1;
    }
    return -1;
}

// The value of the first directive "{name:value}" of one of the names whose line has a closing
// brace: everything between the name's colon and the directive's closing brace, colons and
// braces included, without surrounding blanks. Of the value only its first
// kMaxChordProFieldChars characters are ever copied: the scan goes on to the brace without
// building anything, so a title of megabytes costs no more than a line.
QString directive(const QString& text, std::initializer_list<const char*> names, bool* cut) {
    if (cut)
        *cut = false;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        // A comment's directives are part of the remark.
        if (ChordProLines::isComment(line))
            continue;
        for (qsizetype brace = 0; (brace = line.indexOf(u'{', brace)) >= 0; ++brace) {
            const qsizetype start = valueStart(line, brace, names);
            if (start < 0)
                continue;
            const ValueEnd value = valueEnd(line, start);
            // Every later directive on this line lacks its brace too.
            if (value.end < 0)
                break;
            const bool longer = value.limitEnd >= 0 && value.limitEnd < value.end;
            if (cut)
                *cut = longer;
            // "{title: Amazing Grace}": the blank after the colon is layout, not title.
            return line.mid(start, (longer ? value.limitEnd : value.end) - start)
                .trimmed()
                .toString();
        }
    }
    return QString();
}

// More names than a message can show readably; the rest are counted.
constexpr qsizetype kMaxNamedChords = 20;
// A chord's text in a message is cut to this many characters.
constexpr qsizetype kMaxShownChordChars = 24;

QString namedList(const QStringList& chords) {
    QStringList shown;
    for (const QString& chord : chords.mid(0, kMaxNamedChords))
        shown << (chord.size() > kMaxShownChordChars
                      ? chord.left(kMaxShownChordChars) + QStringLiteral("\u2026")
                      : chord);
    QString list = shown.join(QStringLiteral(", "));
    if (chords.size() > kMaxNamedChords)
        list += QStringLiteral(" and %1 more").arg(chords.size() - kMaxNamedChords);
    return list;
}

// The sentences that name the chords the import left out, each after a full stop, or empty
// text when it left none out.
QString leftOutNote(const ChordProOmissions& omissions) {
    QString note;
    if (!omissions.unreadChords.isEmpty())
        note += QStringLiteral(". These chords could not be read and were left out: ") +
                namedList(omissions.unreadChords);
    if (!omissions.gridChords.isEmpty())
        note += QStringLiteral(". These chords of a chord grid were left out, as grids are not "
                               "read: ") +
                namedList(omissions.gridChords);
    return note;
}

// What follows "The file … was imported" when the import could not keep everything as written,
// or empty text when it could.
QString importNote(const ChordProOmissions& omissions) {
    QString note;
    if (omissions.title || omissions.composer) {
        const QString which = omissions.title && omissions.composer
                                  ? QStringLiteral("its title and subtitle were")
                              : omissions.title ? QStringLiteral("its title was")
                                                : QStringLiteral("its subtitle was");
        note += QStringLiteral(", but %1 longer than %2 characters: only the first %2 were kept")
                    .arg(which, QString::number(kMaxChordProFieldChars));
    }
    note += leftOutNote(omissions);
    if (!omissions.chordsWithoutBass.isEmpty())
        note += QStringLiteral(". These chords were imported in root position, as their bass "
                               "note is none of the chord's tones: ") +
                namedList(omissions.chordsWithoutBass);
    return note;
}

// A sheet that writes chords of which none could be read: an empty progression would pass for
// a successful import. A sheet that writes no chord at all still gives one.
bool noChordRead(const ovProgression& p, const ChordProOmissions& omissions) {
    return p.myChords.isEmpty() &&
           (!omissions.unreadChords.isEmpty() || !omissions.gridChords.isEmpty());
}

void addAndShow(const ovProgressionPtr& p) {
    addProgression(p);
    const ovFileDialogs::Handlers& dialogs = ovFileDialogs::handlers();
    if (dialogs.showEditor)
        dialogs.showEditor();
    if (dialogs.refreshEditor)
        dialogs.refreshEditor();
}

bool isDroppedControl(char32_t u) {
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u < 0xA0) ||
           u == 0xFFFE || u == 0xFFFF;
}

} // namespace

QString chordProText(const QByteArray& bytes) {
    QString text = SheetEncoding::decode(bytes);
    text.removeIf([](QChar c) { return isDroppedControl(c.unicode()); });
    // Song sheets from the old platform end their lines with a carriage return alone, others
    // with both: every line then ends as on this platform.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString cpGetTitle(const QString& text, bool* cut) {
    return directive(text, {"title", "t"}, cut);
}

QString cpGetComposer(const QString& text, bool* cut) {
    return directive(text, {"st", "w", "subtitle"}, cut);
}

QStringList cpGetChordStrings(const QString& text) {
    QStringList chords;
    for (const QString& annotation : writtenChords(text).annotations)
        chords << chordText(annotation);
    return chords;
}

ovChordPtr cpInterpretChord(const QString& s) {
    const std::optional<ChordName> name = nameChord(s);
    if (!name)
        return nullptr;
    return std::make_shared<ovChord>(name->root, name->type, name->inversion, 4);
}

ovProgressionPtr chordProProgression(const QString& text, ChordProOmissions* omissions) {
    auto p = std::make_shared<ovProgression>(QStringLiteral("Imported Progression"),
                                             QStringLiteral("Unknown"), 120);
    ChordProOmissions found;
    const QString title = cpGetTitle(text, &found.title);
    if (!title.isEmpty())
        p->setTitle(title);
    const QString composer = cpGetComposer(text, &found.composer);
    if (!composer.isEmpty())
        p->setComposer(composer);
    const WrittenChords written = writtenChords(text);
    p->myChords.reserve(written.annotations.size());
    QSet<QString> told;
    for (const QString& annotation : written.annotations) {
        const QString entry = chordText(annotation);
        const std::optional<ChordName> name = nameChord(entry);
        if (name)
            p->addChord(ovChord(name->root, name->type, name->inversion, 4), 2);
        QStringList* list = !name               ? (isNoChord(entry) ? nullptr : &found.unreadChords)
                            : name->bassLeftOut ? &found.chordsWithoutBass
                                                : nullptr;
        if (list && !told.contains(entry)) {
            told.insert(entry);
            *list << annotation.trimmed();
        }
    }
    QSet<QString> toldOfGrids;
    for (const QString& chord : written.inGrids) {
        const QString entry = chordText(chord);
        if (!isNoChord(entry) && !toldOfGrids.contains(entry)) {
            toldOfGrids.insert(entry);
            found.gridChords << chord.trimmed();
        }
    }
    if (omissions)
        *omissions = found;
    return p;
}

ovProgressionPtr loadChordPro(const QString& text, ChordProOmissions* omissions) {
    ovProgressionPtr p = chordProProgression(text, omissions);
    addAndShow(p);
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
    ChordProOmissions omissions;
    const ovProgressionPtr p = chordProProgression(text, &omissions);
    if (noChordRead(*p, omissions)) {
        DocumentFiles::reportNothingRead(path, QStringLiteral("chord"), leftOutNote(omissions));
        return false;
    }
    addAndShow(p);
    const QString note = importNote(omissions);
    if (!note.isEmpty())
        DocumentFiles::reportNote(path, QStringLiteral("imported") + note);
    return true;
}

} // namespace ovProgressionManager
