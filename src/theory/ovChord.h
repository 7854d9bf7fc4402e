#pragma once
// A chord built from a root (1..12, C = 1), a type name, a signed number of inversion steps and
// an octave. The tones are laid out root first and ascending, then each inversion step moves
// the lowest tone up an octave to the end of the list or the highest down an octave to its
// front; the list is never sorted afterwards and every reader walks it in that order. A chord
// does not change once constructed; chords are shared as ovChordPtr.
#include "ovNote.h"
#include <QString>
#include <memory>

class QPainter;
class plst_DictProperty;
class ovChord;
using ovChordPtr = std::shared_ptr<ovChord>;

class ovChord {
public:
    // No tones, an empty type, 0 as root, inversion and octave.
    ovChord();
    // Builds the tones of the type's formula on the root and applies the inversion steps. A type
    // that no formula knows gives a chord without tones. The octave only says where the
    // keyboard sounds; it does not move any key.
    ovChord(int root, const QString& type, int inversion, int octave = 4);
    // Rebuilds a stored chord from "root", "type", "inversion" and "octavepos" (4 when absent).
    // A null dictionary, a missing key, a root outside 1..12 or an inversion count far beyond
    // the keyboard throws platform::NilObjectException; a node of the wrong kind throws
    // platform::IllegalCastException.
    explicit ovChord(const std::shared_ptr<plst_DictProperty>& dict);
    virtual ~ovChord();

    ovChord(const ovChord&) = delete;
    ovChord& operator=(const ovChord&) = delete;

    // The chord's own tone list, in its stored order.
    const ovNoteList& getNotesArray() const { return myNotes; }
    // The last index of the tone list: the number of tones minus one, -1 without tones.
    int countNotes() const { return int(myNotes.size()) - 1; }
    // The tone at a 0-based index; throws platform::OutOfBoundsException outside 0..countNotes().
    ovNotePtr note(int index) const;

    int getRoot() const { return myRoot; }
    QString getType() const { return myType; }
    int getInversion() const { return myInversion; }
    int getOctave() const { return myOctaveStart; }

    // Whether one more step up (the first tone's key + 12) or down (the last tone's key - 12)
    // stays on keys 1..36. False for a chord without tones.
    bool inversionPossible(bool up) const;

    // "C, E, (G), B, D": the spelled names, optional tones in parentheses.
    QString spellNotes() const;
    // "1, 3, (5), 7, 9": the root as "1", the other tones by their labels.
    QString spellIntervals() const;
    // "4-3-4-3 (inc. optional)\r4-7-3 (excl. optional)": the key steps between neighbouring
    // tones, and again without the optional tones when there are any.
    QString spellHalfSteps() const;
    // "1|5|8": the distinct pitch classes, ascending.
    QString getSignature() const;
    // Copies of the required tones, in the chord's order.
    virtual ovNoteList getNotesArrayWithoutOptional() const;
    // Other common names of the type as patterns with "%" for the root ("%m, %min, %-").
    QString getAka() const;

    // The MusicXML 1.1 note elements of the chord, one per tone, each tone after the first
    // marked <chord/>; empty without tones. A noteType ("whole", "half", ...) is written as each
    // note's type element after its duration: notation programs place a note by its type, and
    // which type a duration is depends on the score's divisions, which only the score knows.
    QString toMusicXML(int duration, const QString& noteType = QString()) const;

    // Draws the chord's name and keyboard picture through the installed ovChordDrawing painter.
    void draw(QPainter& g, int x, int y, int w) const;

    // A new dictionary "type", "root", "inversion", "octavepos".
    virtual std::shared_ptr<plst_DictProperty> toDict() const;
    // A plain ovChord with copies of the tones and the same four values.
    virtual ovChordPtr clone() const;

protected:
    // Makes this chord a deep copy of the chord part of source (tones copied, not rebuilt), for
    // subclasses that copy themselves.
    void copyChordFrom(const ovChord& source);

private:
    // The work of the four-value constructor, shared with the dictionary constructor.
    void build(int root, const QString& type, int inversion, int octave);
    int getFirstKey() const;
    int getLastKey() const;
    void invertUp();
    void invertDown();
    void applyInversion(int n);

    ovNoteList myNotes;
    QString myType;
    int myRoot = 0;
    int myInversion = 0;
    int myOctaveStart = 0;
};
