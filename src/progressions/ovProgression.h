#pragma once
// A named chord progression: title, composer, tempo, loop flag and the chords in playing
// order. Its exports (plain text, MusicXML, Standard MIDI File) are built here as bytes; the
// manager asks for the file and writes them.
#include "ovProgressionChord.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class plst_DictProperty;
class ovProgression;
using ovProgressionPtr = std::shared_ptr<ovProgression>;

class ovProgression {
public:
    // The tempo used where a stored or typed tempo cannot be played (0 or below).
    static constexpr std::int32_t kDefaultTempo = 120;

    ovProgression() = default;
    ovProgression(const QString& title, const QString& composer, std::int32_t tempo);
    // Reads "title", "tempo", "composer", optional "playLooped" and "chords". A missing key
    // throws platform::NilObjectException, a node of the wrong kind
    // platform::IllegalCastException, and a malformed chord what its constructor throws. A
    // tempo of 0 or below is read as kDefaultTempo.
    explicit ovProgression(const std::shared_ptr<plst_DictProperty>& dict);

    std::shared_ptr<plst_DictProperty> toDict() const;

    // Appends a new progression chord of `beats` whole beats built from chord.
    void addChord(const ovChord& chord, std::int32_t beats);
    // Appends the chord itself (no copy).
    void addChord(const ovProgressionChordPtr& chord);

    QString getTitle() const { return myTitle; }
    QString getComposer() const { return myComposer; }
    std::int32_t getTempo() const { return myTempo; }
    void setTitle(const QString& title) { myTitle = title; }
    void setComposer(const QString& composer) { myComposer = composer; }
    void setTempo(std::int32_t tempo) { myTempo = tempo; }

    // The length of one beat in milliseconds (truncated); a tempo of 0 or below counts as
    // kDefaultTempo.
    std::int32_t oneBeat() const;

    // Moves the chord at `from` to `to` of the list without it, then saves all progressions.
    // Both positions must lie in 0..count-1; otherwise throws platform::OutOfBoundsException
    // and nothing changes. Returns whether the preference file was written.
    bool moveChord(int from, int to);
    // Removes the chords start..start+count-1 that exist; does not save.
    void removeChords(int start, int count);

    // Title, composer and, per chord, an empty line, "k. Root Type" and the spelled notes,
    // lines separated by a line feed.
    QString toPlainText() const;
    // A MusicXML 1.1 partwise score: one measure of 4/4 per chord.
    QString toMusicXML() const;
    // A Standard MIDI File, format 1: a tempo track and a note track of block chords.
    QByteArray toMIDIBytes() const;
    // Writes toMIDIBytes() to path atomically; on failure tells the user and returns false.
    bool toMIDIFile(const QString& path) const;

    // The tempo the exports and playback use: myTempo, or kDefaultTempo when it is 0 or below.
    std::int32_t playableTempo() const { return myTempo > 0 ? myTempo : kDefaultTempo; }

    QList<ovProgressionChordPtr> myChords;
    QString myTitle;
    QString myComposer;
    std::int32_t myTempo = 0;
    bool playLooped = false;
};
