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

// The directive's whole match with the names and braces taken out.
QString directive(const QString& text, const QRegularExpression& pattern,
                  std::initializer_list<const char*> removals) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QString();
    QString value = match.captured(0);
    for (const char* r : removals)
        value.remove(QLatin1String(r));
    return value;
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

QString cpGetTitle(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("\\{(title|t):(.*?)\\}"));
    return directive(text, pattern, {"t:", "title:", "{", "}"});
}

QString cpGetComposer(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("\\{(st|w|subtitle):(.*?)\\}"));
    return directive(text, pattern, {"st:", "w:", "subtitle:", "{", "}"});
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

ovProgressionPtr chordProProgression(const QString& text) {
    auto p = std::make_shared<ovProgression>(QStringLiteral("Imported Progression"),
                                             QStringLiteral("Unknown"), 120);
    const QString title = cpGetTitle(text);
    if (!title.isEmpty())
        p->setTitle(title);
    const QString composer = cpGetComposer(text);
    if (!composer.isEmpty())
        p->setComposer(composer);
    const QStringList chords = cpGetChordStrings(text);
    p->myChords.reserve(chords.size());
    for (const QString& entry : chords)
        if (const std::optional<ChordName> name = nameChord(entry))
            p->addChord(ovChord(name->root, name->type, 0, 4), 2);
    return p;
}

ovProgressionPtr loadChordPro(const QString& text) {
    ovProgressionPtr p = chordProProgression(text);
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
    return loadChordPro(text) != nullptr;
}

} // namespace ovProgressionManager
