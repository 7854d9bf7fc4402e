/*
 * Builds a chord's tones from a table of formulas and derives its texts, signature and MusicXML
 * from them. Construction goes through build(), which finds the type's formula, appends one note
 * per tone at root plus semitones, and then lets applyInversion() move tones between the ends of
 * the list. The formulas are parsed once, on first use, and shared by later chords. The reading
 * methods walk myNotes in its stored order, and copies take the finished tones over instead of
 * building them again.
 */
#include "ovChord.h"
#include "ovChordDrawing.h"
#include "ovGlobalToolbox_pitch.h"
#include "platform/Exceptions.h"
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Semitones above the root of each interval label.
int semitonesOf(QStringView label) {
    // Labels above the octave keep their full distance, so "9" is 12 + 2 = 14 and a formula's
    // tones go on ascending past the "7" at 11. "6" and "bb7" share 9 semitones but stay separate
    // labels, because the label is stored with the note.
    static const struct {
        const char* label;
        int semitones;
    } distances[] = {{"root", 0}, {"2", 2},  {"b3", 3}, {"3", 4},   {"4", 5},
                     {"b5", 6},   {"5", 7},  {"#5", 8}, {"6", 9},   {"bb7", 9},
                     {"b7", 10},  {"7", 11}, {"9", 14}, {"11", 17}, {"13", 21}};
    for (const auto& d : distances)
        if (label == QLatin1String(d.label))
            return d.semitones;
    // An unknown label lands on the root's own key without any error, so a label new to the
    // formulas needs an entry in the table above.
    return 0;
}

// The chord formulas: the tones' labels in ascending order, "?" marking an optional tone.
struct Formula {
    const char16_t* type;
    const char* tones;
};

// Tones are separated by exactly one space, since tonesOf splits on it. The order of the entries
// does not affect the lookup as long as each type name stands here once.
const Formula formulas[] = {
    {u"5", "root 5"},
    {u"dim", "root b3 b5"},
    {u"Major b5", "root 3 b5"},
    {u"Minor add 9", "root b3 5 9"},
    {u"add 9", "root 3 5 9"},
    {u"aug", "root 3 #5"},
    // The menu offers this type with its trailing carriage return, and stored chords keep it.
    {u"aug 7\r", "root 3 #5 b7"},
    {u"dim 7", "root b3 b5 bb7"},
    {u"Minor 11", "root b3 5? b7 9? 11"},
    {u"Major 11", "root 3? 5 7 9? 11"},
    {u"Major 13", "root 3? 5 7 9? 11? 13"},
    {u"Minor 13", "root b3 5? b7 9? 11? 13"},
    {u"Minor 6", "root b3 5 6"},
    {u"6 sus4", "root 4 5 6"},
    {u"Minor 9", "root b3 5? b7 9"},
    {u"Minor Major 9", "root b3 5? 7 9"},
    {u"Major 9", "root 3 5? 7 9"},
    {u"Major", "root 3 5"},
    {u"Minor Major 7", "root b3 5 7"},
    {u"Minor", "root b3 5"},
    {u"Major 7", "root 3 5 7"},
    {u"Major 7 sus4", "root 4 5 7"},
    {u"Minor 7", "root b3 5 b7"},
    {u"sus 2", "root 2 5"},
    {u"sus 4", "root 4 5"},
    {u"7", "root 3 5 b7"},
    {u"7 b5", "root 3 b5 b7"},
    {u"Minor 7 b5", "root b3 b5 b7"},
    {u"7 sus4", "root 4 5 b7"},
    {u"9", "root 3 5? b7 9"},
    {u"9 sus4", "root 4 5? b7 9"},
    {u"Major 9 sus4", "root 4 5? 7 9"},
    {u"11", "root 3? 5 b7 9? 11"},
    {u"13", "root 3? 5 b7 9? 11? 13"},
    {u"6", "root 3 5 6"},
    {u"6 add 9", "root 3 5 6 9"},
    {u"Minor 6 add 9", "root b3 5 6 9"},
};

// The match is exact, including case and any trailing character of the type; nullptr means that no
// formula has this name.
const Formula* formulaFor(const QString& type) {
    for (const auto& f : formulas)
        if (type == QStringView(f.type))
            return &f;
    return nullptr;
}

// A formula's tones as the chord builds them. Read from the formula's text once: loading
// thousands of stored chords would otherwise split and look up the same few texts again and
// again. The labels are shared, so each chord's notes copy no text.
struct FormulaTone {
    QString label;
    int semitones;
    bool required;
};

const std::vector<FormulaTone>& tonesOf(const Formula& formula) {
    // Filled on the first call, in the same order as formulas, so that both can be indexed alike.
    static const std::vector<std::vector<FormulaTone>> parsed = [] {
        std::vector<std::vector<FormulaTone>> all;
        for (const auto& f : formulas) {
            std::vector<FormulaTone> tones;
            for (const QString& tone : QString::fromLatin1(f.tones).split(QLatin1Char(' '))) {
                // "5?" becomes the label "5" with required false; the mark has to go before the
                // semitones are looked up.
                const bool optional = tone.endsWith(QLatin1Char('?'));
                const QString label = optional ? tone.chopped(1) : tone;
                tones.push_back({label, semitonesOf(label), !optional});
            }
            all.push_back(std::move(tones));
        }
        return all;
    }();
    // The index comes from the address, so the argument must be an element of formulas itself, not
    // a copy of one.
    return parsed[size_t(&formula - formulas)];
}

QString halfSteps(const ovNoteList& notes) {
    QStringList steps;
    // Keys 1, 5, 8 give "4-3"; fewer than two notes give an empty text. A step can be negative,
    // because inversions may leave the list out of ascending order.
    for (qsizetype i = 1; i < notes.size(); ++i)
        steps << QString::number(notes[i]->getKey() - notes[i - 1]->getKey());
    return steps.join(QLatin1Char('-'));
}

// The alteration a spelled name writes in MusicXML; nothing for a plain letter.
std::optional<int> alterationOf(const QString& name) {
    if (name.size() <= 1)
        return std::nullopt;
    if (name.endsWith(QLatin1Char('x')))
        return 2;
    if (name.endsWith(QLatin1Char('#')))
        return 1;
    // The lengths tell the two flats apart: "Bbb" has three characters and gives -2, "Bb" has two
    // and gives -1. The comparison is case-sensitive, so the letter B is not taken for a flat
    // sign.
    if (name.size() == 3 && name.endsWith(QLatin1String("bb")))
        return -2;
    if (name.size() == 2 && name.endsWith(QLatin1Char('b')))
        return -1;
    return std::nullopt;
}

// The written octave follows the unaltered letter, so B# on a C key sits an octave below the
// key and Cb on a B key an octave above.
int writtenOctave(int letterKey) {
    // Needs its own case because integer division rounds toward zero: for key 0, (0 - 1) / 12 is 0
    // and the formula below would answer 4 instead of 3.
    if (letterKey < 1)
        return 3;
    if (letterKey > 36)
        return 7;
    // Keys 1 to 12 are octave 4, 13 to 24 octave 5 and 25 to 36 octave 6.
    return 4 + (letterKey - 1) / 12;
}

} // namespace

ovChord::ovChord() = default;

ovChord::ovChord(int root, const QString& type, int inversion, int octave) {
    build(root, type, inversion, octave);
}

ovChord::~ovChord() = default;

void ovChord::build(int root, const QString& type, int inversion, int octave) {
    myType = type;
    myRoot = root;
    myOctaveStart = octave;
    // Root 1 with "Major" gives keys 1, 5 and 8. The notes are appended without clearing the list,
    // and the inversion steps count on from myInversion, so this expects a newly made chord. An
    // unknown type keeps its name, root and octave but gets no tones.
    if (const Formula* formula = formulaFor(type)) {
        const std::vector<FormulaTone>& tones = tonesOf(*formula);
        myNotes.reserve(qsizetype(tones.size()));
        for (const FormulaTone& tone : tones)
            myNotes.append(
                std::make_shared<ovNote>(root + tone.semitones, tone.label, tone.required));
    }
    applyInversion(inversion);
}

ovNotePtr ovChord::note(int index) const {
    // QList checks its index only by an assertion, so the range is tested here to give callers an
    // exception they can catch.
    if (index < 0 || index >= myNotes.size())
        throw platform::OutOfBoundsException("ovChord.note: index " + std::to_string(index) +
                                             " outside the chord's tones");
    return myNotes[index];
}

// The index of the lowest tone; among equal keys the earliest wins, and 0 without tones.
int ovChord::getFirstKey() const {
    int result = 0;
    for (int i = 1; i < myNotes.size(); ++i)
        if (myNotes[i]->getKey() < myNotes[result]->getKey())
            result = i;
    return result;
}

// The index of the highest tone, likewise.
int ovChord::getLastKey() const {
    int result = 0;
    for (int i = 1; i < myNotes.size(); ++i)
        if (myNotes[i]->getKey() > myNotes[result]->getKey())
            result = i;
    return result;
}

// Needs at least one tone. The lowest key is searched for because it need not be first in the
// list: keys 1, 5, 8, 12, 15 become 5, 8, 12, 15, 13 after one step, and 8, 12, 15, 13, 17 after
// the next. The note object itself is changed, not replaced.
void ovChord::invertUp() {
    const int i = getFirstKey();
    ovNotePtr tone = myNotes[i];
    tone->shiftOctave(1);
    myNotes.removeAt(i);
    myNotes.append(tone);
    ++myInversion;
}

// The mirror of invertUp, with the same need for a tone: keys 1, 5, 8 become -4, 1, 5, and the
// count goes down by one.
void ovChord::invertDown() {
    const int i = getLastKey();
    ovNotePtr tone = myNotes[i];
    tone->shiftOctave(-1);
    myNotes.removeAt(i);
    myNotes.prepend(tone);
    --myInversion;
}

void ovChord::applyInversion(int n) {
    // A chord without tones has nothing to move; it still records the count it was asked for,
    // so that its stored form reads back the same.
    if (myNotes.isEmpty()) {
        myInversion = n;
        return;
    }
    // At most one of the two loops runs, depending on the sign of n. The steps themselves count
    // myInversion, so it ends at n for a chord that started at 0.
    for (int i = 0; i < n; ++i)
        invertUp();
    for (int i = 0; i > n; --i)
        invertDown();
}

bool ovChord::inversionPossible(bool up) const {
    if (myNotes.isEmpty())
        return false;
    // For keys 1, 5, 8 a step up gives 13, which is allowed, and a step down gives 8 - 12 = -4,
    // which is not.
    const int k = up ? myNotes.first()->getKey() + 12 : myNotes.last()->getKey() - 12;
    return k >= 1 && k <= 36;
}

QString ovChord::spellNotes() const {
    QStringList names;
    for (const ovNotePtr& tone : myNotes)
        names << tone->spellOpt();
    return names.join(QStringLiteral(", "));
}

QString ovChord::spellIntervals() const {
    if (myNotes.isEmpty())
        return QStringLiteral("1");
    QStringList labels;
    for (const ovNotePtr& tone : myNotes) {
        const QString label = tone->getInterval() == QLatin1String("root") ? QStringLiteral("1")
                                                                           : tone->getInterval();
        labels << (tone->isRequired() ? label : QLatin1Char('(') + label + QLatin1Char(')'));
    }
    return labels.join(QStringLiteral(", "));
}

QString ovChord::spellHalfSteps() const {
    const QString all = halfSteps(myNotes);
    const ovNoteList required = getNotesArrayWithoutOptional();
    // Without optional tones both lists would read the same, so one is enough. Otherwise the steps
    // are worked out again, since leaving a tone out merges its two neighbouring steps: 3 and 4
    // become 7.
    if (required.size() >= myNotes.size())
        return all;
    return all + QStringLiteral(" (inc. optional)\r") + halfSteps(required) +
           QStringLiteral(" (excl. optional)");
}

QString ovChord::getSignature() const {
    QList<int> classes;
    for (const ovNotePtr& tone : myNotes) {
        const int p = ovGlobalToolbox::under12(tone->getKey(), false);
        if (!classes.contains(p))
            classes << p;
    }
    // Sorting makes the signature independent of the inversion: keys 5, 8, 13 give "1|5|8" just as
    // 1, 5, 8 do. It is done on numbers, as sorting the texts would put "10" before "5".
    std::sort(classes.begin(), classes.end());
    QStringList parts;
    for (int p : classes)
        parts << QString::number(p);
    return parts.join(QLatin1Char('|'));
}

ovNoteList ovChord::getNotesArrayWithoutOptional() const {
    ovNoteList required;
    for (const ovNotePtr& tone : myNotes)
        if (tone->isRequired())
            required << tone->clone();
    // The tones are clones, so a caller that changes them leaves this chord as it was.
    return required;
}

QString ovChord::getAka() const {
    static const struct {
        const char16_t* type;
        const char16_t* pattern;
    } akas[] = {
        {u"Major", u"%, %Maj, %M"},
        {u"Minor", u"%m, %min, %-"},
        {u"dim", u"%\u00D8"},
        {u"aug", u"%+, %+5, %(#5), % augmented"},
        {u"Major b5", u"%(b5) % flattened 5th"},
        {u"sus 4", u"%sus, %(sus4)"},
        {u"sus 2", u"%(sus2)"},
        {u"5", u"% power chord"},
        {u"add 9", u"% added 9th, %2"},
        {u"Minor add 9", u"%madd9, %-(add9)"},
        {u"Minor 6", u"%minor6, %min6"},
    };
    for (const auto& aka : akas)
        if (myType == QStringView(aka.type))
            return QString::fromUtf16(aka.pattern);
    // A type without an entry gives a null string; otherwise the "%" marks are still in the text
    // for the caller to fill in.
    return QString();
}

QString ovChord::toMusicXML(int duration, const QString& noteType) const {
    QString xml;
    bool first = true;
    for (const ovNotePtr& tone : myNotes) {
        const QString name = tone->spell();
        const std::optional<int> alter = alterationOf(name);
        xml += QStringLiteral("<note>");
        // MusicXML fixes the order of a note's children: chord, pitch, duration, type. The chord
        // mark makes a note sound together with the one before it, so the first must go without.
        if (!first)
            xml += QStringLiteral("<chord/>");
        first = false;
        xml += QStringLiteral("<pitch><step>") + name.left(1) + QStringLiteral("</step>");
        if (alter)
            xml += QStringLiteral("<alter>%1</alter>").arg(*alter);
        // Taking the alteration off gives the key of the plain letter, which decides the octave:
        // Bb on key 11 has alter -1, so 11 + 1 = 12 and octave 4. The same subtraction puts B# on
        // key 13 at 12, also octave 4.
        xml += QStringLiteral("<octave>%1</octave></pitch>")
                   .arg(writtenOctave(tone->getKey() - alter.value_or(0)));
        xml += QStringLiteral("<duration>%1</duration>").arg(duration);
        if (!noteType.isEmpty())
            xml += QStringLiteral("<type>") + noteType + QStringLiteral("</type>");
        xml += QStringLiteral("</note>");
    }
    return xml;
}

void ovChord::draw(QPainter& g, int x, int y, int w) const {
    ovChordDrawing::draw(*this, g, x, y, w);
}

ovChordPtr ovChord::clone() const {
    // Starts from an empty chord rather than the four-value constructor, because the copied tones
    // already contain the inversion steps.
    auto copy = std::make_shared<ovChord>();
    copy->copyChordFrom(*this);
    return copy;
}

void ovChord::copyChordFrom(const ovChord& source) {
    // Copying a chord onto itself would otherwise clear the very tones it is about to read.
    if (&source == this)
        return;
    myNotes.clear();
    // Cloning each tone keeps the two chords from sharing note objects, which the inversion steps
    // change in place.
    for (const ovNotePtr& tone : source.myNotes)
        myNotes << tone->clone();
    myRoot = source.myRoot;
    myType = source.myType;
    myInversion = source.myInversion;
    myOctaveStart = source.myOctaveStart;
}
