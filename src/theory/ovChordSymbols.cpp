#include "ovChordSymbols.h"
#include "ovChordTypeConstants.h"
#include "ovGlobalToolbox_pitch.h"
#include <QHash>
#include <algorithm>
#include <vector>

namespace ovChordSymbols {

namespace {

// The keyboard the chords are drawn and played on.
constexpr int kLowestKey = 1;
constexpr int kHighestKey = 36;

// Song sheets typeset with the music signs write them where others type "b" and "#".
constexpr char16_t kFlatSign = u'\u266D';
constexpr char16_t kSharpSign = u'\u266F';

struct Spelling {
    const char16_t* suffix;
    const char16_t* type;
};

// Each suffix as song sheets write it. The first rows are the ones the import always read; the
// symbols "°", "ø" and "Δ" (with the mathematical "∆" that keyboards often give for it) are
// written as Unicode escapes.
const Spelling spellings[] = {
    {u"Major", u"Major"},
    {u"m", u"Minor"},
    {u"m7", u"Minor 7"},
    {u"m(7)", u"Minor 7"},
    {u"7", u"7"},
    {u"maj7", u"Major 7"},
    {u"5", u"5"},
    {u"6", u"6"},
    {u"m6", u"Minor 6"},
    {u"sus2", u"sus 2"},
    {u"sus4", u"sus 4"},
    {u"dim", u"dim"},
    {u"+", u"aug"},
    {u"aug", u"aug"},

    {u"M", u"Major"},
    {u"maj", u"Major"},
    {u"Maj", u"Major"},
    {u"min", u"Minor"},
    {u"mi", u"Minor"},
    {u"-", u"Minor"},
    {u"\u00B0", u"dim"},
    {u"o", u"dim"},
    {u"#5", u"aug"},
    {u"+5", u"aug"},
    {u"b5", u"Major b5"},
    {u"-5", u"Major b5"},
    {u"sus", u"sus 4"},
    {u"add9", u"add 9"},
    {u"add2", u"add 9"},
    {u"2", u"add 9"},
    {u"madd9", u"Minor add 9"},
    {u"madd2", u"Minor add 9"},
    {u"minadd9", u"Minor add 9"},
    {u"-add9", u"Minor add 9"},
    {u"M6", u"6"},
    {u"maj6", u"6"},
    {u"min6", u"Minor 6"},
    {u"-6", u"Minor 6"},
    {u"6sus4", u"6 sus4"},
    {u"6sus", u"6 sus4"},
    {u"6add9", u"6 add 9"},
    {u"69", u"6 add 9"},
    {u"6/9", u"6 add 9"},
    {u"m6add9", u"Minor 6 add 9"},
    {u"m69", u"Minor 6 add 9"},
    {u"m6/9", u"Minor 6 add 9"},
    {u"min69", u"Minor 6 add 9"},
    {u"-69", u"Minor 6 add 9"},
    {u"7sus4", u"7 sus4"},
    {u"7sus", u"7 sus4"},
    {u"dim7", u"dim 7"},
    {u"\u00B07", u"dim 7"},
    {u"o7", u"dim 7"},
    {u"M7", u"Major 7"},
    {u"Maj7", u"Major 7"},
    {u"ma7", u"Major 7"},
    {u"\u0394", u"Major 7"},
    {u"\u03947", u"Major 7"},
    {u"\u2206", u"Major 7"},
    {u"\u22067", u"Major 7"},
    {u"maj7sus4", u"Major 7 sus4"},
    {u"M7sus4", u"Major 7 sus4"},
    {u"maj7sus", u"Major 7 sus4"},
    {u"min7", u"Minor 7"},
    {u"mi7", u"Minor 7"},
    {u"-7", u"Minor 7"},
    {u"mMaj7", u"Minor Major 7"},
    {u"mmaj7", u"Minor Major 7"},
    {u"mM7", u"Minor Major 7"},
    {u"minmaj7", u"Minor Major 7"},
    {u"-maj7", u"Minor Major 7"},
    {u"m\u0394", u"Minor Major 7"},
    {u"m\u03947", u"Minor Major 7"},
    {u"-\u0394", u"Minor Major 7"},
    {u"-\u03947", u"Minor Major 7"},
    {u"7b5", u"7 b5"},
    {u"7-5", u"7 b5"},
    {u"m7b5", u"Minor 7 b5"},
    {u"m7-5", u"Minor 7 b5"},
    {u"min7b5", u"Minor 7 b5"},
    {u"-7b5", u"Minor 7 b5"},
    {u"\u00F8", u"Minor 7 b5"},
    {u"\u00F87", u"Minor 7 b5"},
    {u"9", u"9"},
    {u"9sus4", u"9 sus4"},
    {u"9sus", u"9 sus4"},
    {u"maj9", u"Major 9"},
    {u"M9", u"Major 9"},
    {u"Maj9", u"Major 9"},
    {u"\u03949", u"Major 9"},
    {u"maj9sus4", u"Major 9 sus4"},
    {u"M9sus4", u"Major 9 sus4"},
    {u"m9", u"Minor 9"},
    {u"min9", u"Minor 9"},
    {u"-9", u"Minor 9"},
    {u"mMaj9", u"Minor Major 9"},
    {u"mmaj9", u"Minor Major 9"},
    {u"mM9", u"Minor Major 9"},
    {u"minmaj9", u"Minor Major 9"},
    {u"11", u"11"},
    {u"maj11", u"Major 11"},
    {u"M11", u"Major 11"},
    {u"m11", u"Minor 11"},
    {u"min11", u"Minor 11"},
    {u"-11", u"Minor 11"},
    {u"13", u"13"},
    {u"maj13", u"Major 13"},
    {u"M13", u"Major 13"},
    {u"m13", u"Minor 13"},
    {u"min13", u"Minor 13"},
    {u"-13", u"Minor 13"},
};

// The augmented seventh is offered by the type menu but left out of the catalogue, so its name
// comes from where the chord model keeps it.
const char16_t* const augSevenSpellings[] = {u"+7", u"aug7", u"7+5", u"7#5", u"7(#5)"};

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> bySuffix = [] {
        QHash<QString, QString> h;
        for (const Spelling& s : spellings)
            h.insert(QString::fromUtf16(s.suffix), QString::fromUtf16(s.type));
        for (const char16_t* suffix : augSevenSpellings)
            h.insert(QString::fromUtf16(suffix), ovChordTypeConstants::augSevenType());
        return h;
    }();
    return bySuffix;
}

int pitchClass(int key) {
    return ovGlobalToolbox::under12(key, false);
}

} // namespace

QString typeOfSuffix(const QString& suffix) {
    QString typed = suffix;
    typed.replace(QChar(kFlatSign), QLatin1Char('b')).replace(QChar(kSharpSign), QLatin1Char('#'));
    return table().value(typed);
}

std::optional<int> accidentalStep(QChar c) {
    if (c == u'b' || c == kFlatSign)
        return -1;
    if (c == u'#' || c == kSharpSign)
        return 1;
    return std::nullopt;
}

std::optional<int> inversionWithBass(int root, const QString& type, int bass) {
    const ovChord chord(root, type, 0, 4);
    std::vector<int> start;
    for (const ovNotePtr& tone : chord.getNotesArray())
        start.push_back(tone->getKey());
    if (start.empty())
        return std::nullopt;
    // Each step moves the lowest tone an octave up, or the highest an octave down, as the
    // chord's own inversion does; only the lowest key matters, not the tones' order.
    for (const int direction : {1, -1}) {
        std::vector<int> keys = start;
        for (int steps = 0;; steps += direction) {
            if (pitchClass(*std::min_element(keys.begin(), keys.end())) == bass)
                return steps;
            auto moved = direction > 0 ? std::min_element(keys.begin(), keys.end())
                                       : std::max_element(keys.begin(), keys.end());
            const int key = *moved + 12 * direction;
            if (key < kLowestKey || key > kHighestKey)
                break;
            *moved = key;
        }
    }
    return std::nullopt;
}

} // namespace ovChordSymbols
