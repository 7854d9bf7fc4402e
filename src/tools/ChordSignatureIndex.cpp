#include "ChordSignatureIndex.h"
#include "ovChord.h"
#include "ovChordTypeConstants.h"
#include <optional>

ChordSignatureIndex::ChordSignatureIndex(const QStringList& types) : myTypes(types) {
    myEntries.reserve(12 * types.size());
    for (int root = 1; root <= 12; ++root)
        for (const QString& type : types)
            myEntries.append({root, type, ovChord(root, type, 0, 4).getSignature()});
}

const ChordSignatureIndex& ChordSignatureIndex::current() {
    static std::optional<ChordSignatureIndex> index;
    const QStringList& types = ovChordTypeConstants::allTypes();
    if (!index || index->types() != types)
        index.emplace(types);
    return *index;
}

QList<const ChordSignatureIndex::Entry*>
ChordSignatureIndex::matches(const QString& signature) const {
    QList<const Entry*> found;
    // A chord without tones has the empty signature, but nothing marked finds nothing.
    if (signature.isEmpty())
        return found;
    for (const Entry& e : myEntries)
        if (e.signature == signature)
            found.append(&e);
    return found;
}
