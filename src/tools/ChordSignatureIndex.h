#pragma once
// Every catalogued chord type on every root (root position, octave 4) with the pitch-class
// signature of its tones, optional tones included, in lookup order: roots C to B, and within a
// root the catalogue's order. Made once for a catalogue and kept, so that a lookup finds its
// chords by the signature's text instead of building 432 chords each time.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class ChordSignatureIndex {
public:
    struct Entry {
        int root;
        QString type;
        QString signature;
    };

    explicit ChordSignatureIndex(const QStringList& types);
    // The signature table points into the entries.
    ChordSignatureIndex(const ChordSignatureIndex&) = delete;
    ChordSignatureIndex& operator=(const ChordSignatureIndex&) = delete;

    // The index of ovChordTypeConstants::allTypes() as it is now; made again whenever that list
    // has changed since the last call. GUI thread only.
    static const ChordSignatureIndex& current();

    const QStringList& types() const { return myTypes; }
    const QList<Entry>& entries() const { return myEntries; }

    // The entries whose signature equals the text exactly, in lookup order; empty for the empty
    // text. The list lives as long as the index.
    const QList<const Entry*>& matches(const QString& signature) const;

private:
    QStringList myTypes;
    QList<Entry> myEntries;
    QHash<QString, QList<const Entry*>> myBySignature;
};
