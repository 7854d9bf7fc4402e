/*
 * Builds a progression from its property-list dictionary, turns it back into one, and edits its
 * chord list. Chords are held by shared pointer, so a chord added as a pointer stays shared with
 * the caller. Of the edits here, only moveChord saves, and it does so through the manager, which
 * writes the whole list of progressions; after the others the caller must save.
 */
#include "ovProgression.h"
#include "Exceptions.h"
#include "NumberText.h"
#include "PlistAccess.h"
#include "ovProgressionManager.h"
#include "plst_ArrayProperty.h"
#include "plst_BooleanProperty.h"
#include "plst_IntegerProperty.h"
#include "plst_StringProperty.h"

using PlistAccess::item;

ovProgression::ovProgression(const QString& title, const QString& composer, std::int32_t tempo)
    : myTitle(title), myComposer(composer), myTempo(tempo) {}

ovProgression::ovProgression(const std::shared_ptr<plst_DictProperty>& dict) {
    if (!dict)
        throw platform::NilObjectException("missing progression");
    myTitle = item<plst_StringProperty>(*dict, QStringLiteral("title"))->GetValueAsString();
    const std::int32_t tempo =
        item<plst_IntegerProperty>(*dict, QStringLiteral("tempo"))->GetValue();
    myTempo = tempo > 0 ? tempo : kDefaultTempo;
    myComposer = item<plst_StringProperty>(*dict, QStringLiteral("composer"))->GetValueAsString();
    if (dict->HasKey(QStringLiteral("playLooped")))
        playLooped = item<plst_BooleanProperty>(*dict, QStringLiteral("playLooped"))->GetValue();
    const auto chords = item<plst_ArrayProperty>(*dict, QStringLiteral("chords"));
    const int count = chords->Count();
    myChords.reserve(count);
    // List elements are numbered from 1, unlike the positions in myChords.
    for (int i = 1; i <= count; ++i) {
        const plst_Node element = chords->GetItem(i);
        // Null elements are skipped without an error, so later chords move up one position.
        if (!element)
            continue;
        // A plain cast comes first, so the message text is built only on failure; the call below
        // then throws and no progression is created.
        auto stored = std::dynamic_pointer_cast<plst_DictProperty>(element);
        // The element's place is worked out only for the message of one that is no chord.
        if (!stored)
            PlistAccess::as<plst_DictProperty>(element, QStringLiteral("chord %1").arg(i));
        addChord(std::make_shared<ovProgressionChord>(stored));
    }
}

std::shared_ptr<plst_DictProperty> ovProgression::toDict() const {
    auto dict = std::make_shared<plst_DictProperty>();
    dict->Add(QStringLiteral("title"), myTitle);
    dict->Add(QStringLiteral("tempo"), int(myTempo));
    dict->Add(QStringLiteral("composer"), myComposer);
    dict->Add(QStringLiteral("playLooped"), playLooped);
    auto chords = std::make_shared<plst_ArrayProperty>();
    // Null entries are not written, which matches the reader skipping them.
    for (const ovProgressionChordPtr& chord : myChords)
        if (chord)
            chords->Append(plst_Node(chord->toDict()));
    dict->Add(QStringLiteral("chords"), plst_Node(chords));
    return dict;
}

void ovProgression::addChord(const ovChord& chord, std::int32_t beats) {
    addChord(std::make_shared<ovProgressionChord>(chord, beats, 0, 1));
}

void ovProgression::addChord(const ovProgressionChordPtr& chord) {
    myChords.append(chord);
}

std::int32_t ovProgression::oneBeat() const {
    // At tempo 140 this is 428.57, stored as 428; playableTempo keeps the divisor above zero.
    return platform::toInt32(60000.0 / double(playableTempo()));
}

bool ovProgression::moveChord(int from, int to) {
    const int count = int(myChords.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        throw platform::OutOfBoundsException("moveChord: position outside the chord list");
    // Moving 0 to 2 in A B C gives B C A.
    myChords.move(from, to);
    return ovProgressionManager::writeToPrefs();
}

void ovProgression::removeChords(int start, int count) {
    QList<ovProgressionChordPtr> kept;
    // Computed in 64 bits so that a huge count cannot overflow. Start 1 and count 2 give last 2; a
    // count of 0 gives last below start, and nothing is removed.
    const qint64 last = qint64(start) + count - 1;
    for (int i = 0; i < myChords.size(); ++i)
        if (i < start || i > last)
            kept.append(myChords[i]);
    myChords = kept;
}
