#pragma once
// One chord of a progression: a chord plus how long it lasts, in beats held as a mixed number
// (whole part and a fraction), and a free lyrics text.
#include "ovChord.h"
#include <QString>
#include <cstdint>
#include <memory>

class ovProgressionChord;
using ovProgressionChordPtr = std::shared_ptr<ovProgressionChord>;

class ovProgressionChord : public ovChord {
public:
    // The chord part from "root", "type", "inversion" and "octavepos", then the duration from
    // "whole"/"num"/"denom" or "beats", and "lyrics". Throws what ovChord's dictionary
    // constructor throws, and platform::IllegalCastException for a duration key of the wrong
    // kind. A stored duration that cannot be played (negative, or a denominator below 1) is
    // read from "beats" instead, or becomes one beat.
    explicit ovProgressionChord(const std::shared_ptr<plst_DictProperty>& dict);
    // The chord part rebuilt from chord's root, type, inversion and octave; empty lyrics.
    ovProgressionChord(const ovChord& chord, std::int32_t whole, std::int32_t num,
                       std::int32_t denom);

    // The chord's dictionary plus "beats", "num", "denom", "whole" and "lyrics".
    std::shared_ptr<plst_DictProperty> toDict() const override;
    // A progression chord with the same chord and duration and empty lyrics (as ovChordPtr;
    // cloneProgressionChord gives the same copy with its own type).
    ovChordPtr clone() const override;
    ovProgressionChordPtr cloneProgressionChord() const;

    double getBeats() const { return myBeats; }
    // Stores the mixed number unchecked; myBeats = whole + num / denom in double precision.
    void setBeats(std::int32_t whole, std::int32_t num, std::int32_t denom);
    std::int32_t getNum() const { return myNum; }
    std::int32_t getDenom() const { return myDenom; }

    // Parses a typed duration; on success sets it, stores its normalised text in
    // normalisedText and returns true. On failure changes nothing and returns false.
    bool setBeatsWithString(const QString& text, QString& normalisedText);
    // "2 1/2", "3/4" or "4".
    QString formatBeats() const;

    QString getLyrics() const { return myLyrics; }
    void setLyrics(const QString& text) { myLyrics = text; }

private:
    void readDuration(const plst_DictProperty& dict);

    double myBeats = 0.0;
    std::int32_t myNum = 0;
    std::int32_t myDenom = 1;
    std::int32_t myWhole = 0;
    QString myLyrics;
};
