/*
 * Adds a duration and lyrics to a chord and carries both through the property list. The duration
 * lives in two forms, the mixed number and its value as a double, and setBeats is the one place
 * that writes them, so they stay in step. Stored, typed and copied durations all end there; typed
 * text passes through ovBeats first.
 */
#include "ovProgressionChord.h"
#include "NumberText.h"
#include "PlistAccess.h"
#include "ovBeats.h"
#include "plst_IntegerProperty.h"
#include "plst_RealProperty.h"
#include "plst_StringProperty.h"

using PlistAccess::item;

ovProgressionChord::ovProgressionChord(const std::shared_ptr<plst_DictProperty>& dict)
    : ovChord(dict) {
    readDuration(*dict);
    if (dict->HasKey(QStringLiteral("lyrics")))
        setLyrics(item<plst_StringProperty>(*dict, QStringLiteral("lyrics"))->GetValueAsString());
}

ovProgressionChord::ovProgressionChord(const ovChord& chord, std::int32_t whole, std::int32_t num,
                                       std::int32_t denom)
    : ovChord(chord.getRoot(), chord.getType(), chord.getInversion(), chord.getOctave()) {
    setBeats(whole, num, denom);
}

// Tries the exact fraction first and the "beats" value second; every path that returns normally
// has called setBeats.
void ovProgressionChord::readDuration(const plst_DictProperty& dict) {
    const auto integer = [&](const QString& key) {
        return item<plst_IntegerProperty>(dict, key)->GetValue();
    };
    const bool hasNum = dict.HasKey(QStringLiteral("num"));
    const bool hasDenom = dict.HasKey(QStringLiteral("denom"));
    // Both parts of the fraction must be present, while a missing whole part counts as 0.
    if (hasNum && hasDenom) {
        const std::int32_t whole =
            dict.HasKey(QStringLiteral("whole")) ? integer(QStringLiteral("whole")) : 0;
        const std::int32_t num = integer(QStringLiteral("num"));
        const std::int32_t denom = integer(QStringLiteral("denom"));
        // Checked before setBeats, which divides by the denominator without testing it.
        if (ovBeats::isPlayable(whole, num, denom)) {
            setBeats(whole, num, denom);
            return;
        }
        // A stored duration that cannot be played: fall back to "beats", or one beat.
        if (!dict.HasKey(QStringLiteral("beats"))) {
            setBeats(1, 0, 1);
            return;
        }
    }
    const plst_Node beats = dict.GetItem(QStringLiteral("beats"));
    if (beats && beats->GetTypeAsString() == QLatin1String("real")) {
        const double value = PlistAccess::as<plst_RealProperty>(beats, "beats")->GetValue();
        QString normalised;
        // The real is turned into text and parsed like typed input, so it gains a whole part and a
        // fraction; text the parser refuses becomes one beat.
        if (!setBeatsWithString(platform::numberText(value), normalised))
            setBeats(1, 0, 1);
        return;
    }
    // Never written by the program: an integer count is read as that many whole beats, like a
    // real of the same value.
    const std::int32_t count = PlistAccess::as<plst_IntegerProperty>(beats, "beats")->GetValue();
    setBeats(count >= 1 ? count : 1, 0, 1);
}

std::shared_ptr<plst_DictProperty> ovProgressionChord::toDict() const {
    std::shared_ptr<plst_DictProperty> dict = ovChord::toDict();
    // Written beside the fraction, which readDuration prefers, so this value counts on reading
    // only when the fraction is unusable.
    dict->Add(QStringLiteral("beats"), myBeats);
    dict->Add(QStringLiteral("num"), int(myNum));
    dict->Add(QStringLiteral("denom"), int(myDenom));
    dict->Add(QStringLiteral("whole"), int(myWhole));
    dict->Add(QStringLiteral("lyrics"), myLyrics);
    return dict;
}

ovChordPtr ovProgressionChord::clone() const {
    return cloneProgressionChord();
}

ovProgressionChordPtr ovProgressionChord::cloneProgressionChord() const {
    // Goes through the constructor that rebuilds the chord part, so the copy is a separate object
    // and its lyrics start empty.
    return std::make_shared<ovProgressionChord>(*this, myWhole, myNum, myDenom);
}

void ovProgressionChord::setBeats(std::int32_t whole, std::int32_t num, std::int32_t denom) {
    myNum = num;
    myDenom = denom;
    myWhole = whole;
    // The conversion to double comes before the division, as integers would lose the fraction: 1,
    // 3 and 4 give 1.75.
    myBeats = double(whole) + double(num) / double(denom);
}

bool ovProgressionChord::setBeatsWithString(const QString& text, QString& normalisedText) {
    // Parsed into a local first, so refused text leaves the current duration in place.
    ovBeats::MixedBeats beats;
    if (!ovBeats::parse(text, beats, normalisedText))
        return false;
    setBeats(beats.whole, beats.num, beats.denom);
    return true;
}

QString ovProgressionChord::formatBeats() const {
    return ovBeats::format(myWhole, myNum, myDenom);
}
