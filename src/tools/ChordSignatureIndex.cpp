#include "ChordSignatureIndex.h"
#include "ovChord.h"
#include "ovChordTypeConstants.h"
#include <optional>

ChordSignatureIndex::ChordSignatureIndex(const QStringList& types) : myTypes(types) {
    myEntries.reserve(12 * types.size());
    for (int root = 1; root <= 12; ++root)
        for (const QString& type : types)
            myEntries.append({root, type, ovChord(root, type, 0, 4).getSignature()});
    for (qsizetype i = 0; i < myEntries.size(); ++i)
        myBySignature[myEntries[i].signature].append(i);
}

const ChordSignatureIndex& ChordSignatureIndex::current() {
    static std::optional<ChordSignatureIndex> index;
    // The catalogue's own list as last seen: while it is the same list, nothing is compared.
    static QStringList seen;
    const QStringList& types = ovChordTypeConstants::allTypes();
    if (index && seen.constData() == types.constData() && seen.size() == types.size())
        return *index;
    if (!index || index->types() != types)
        index.emplace(types);
    seen = types;
    return *index;
}

QList<const ChordSignatureIndex::Entry*>
ChordSignatureIndex::matches(const QString& signature) const {
    QList<const Entry*> found;
    // A chord without tones has the empty signature, but nothing marked finds nothing.
    if (signature.isEmpty())
        return found;
    const auto it = myBySignature.constFind(signature);
    if (it == myBySignature.constEnd())
        return found;
    found.reserve(it->size());
    for (qsizetype i : *it)
        found.append(&myEntries[i]);
    return found;
}
