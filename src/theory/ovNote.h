#pragma once
// One tone of a chord: the key it sounds on, its interval label relative to the chord's root
// ("root", "2", "b3", "3", "4", "b5", "5", "#5", "6", "bb7", "b7", "7", "9", "11", "13") and
// whether the chord needs it. Tones are shared (ovNotePtr); clone() makes an independent copy.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

class ovNote;
using ovNotePtr = std::shared_ptr<ovNote>;
using ovNoteList = QList<ovNotePtr>;

class ovNote {
public:
    // Stores the three values unchanged; the chord supplies keys 1..36 and known labels.
    ovNote(int key, const QString& interval, bool required);

    int getKey() const { return myKey; }
    bool isRequired() const { return myRequired; }
    QString getInterval() const { return myInterval; }

    // The tone's letter name ("Eb", "F#", "Cx", "Bbb" ...) by its label and pitch class under
    // the preferences "resflat" and "spellsimple", read at every call. An unknown label shows
    // a message box and gives the empty text.
    QString spell() const;
    // spell() in parentheses for an optional tone.
    QString spellOpt() const;

    // Moves the key by whole octaves when it stays on keys 1..36; otherwise shows a message
    // box and keeps the key.
    void shiftOctave(int octaves);

    // "myInterval", "myKey" and "myRequired".
    QVariantMap toDict() const;
    ovNotePtr clone() const;

private:
    int myKey;
    QString myInterval;
    bool myRequired;
};
