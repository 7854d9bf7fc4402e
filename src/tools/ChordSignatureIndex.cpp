#include "ChordSignatureIndex.h"
#include "ovChord.h"
#include "ovChordTypeConstants.h"
#include <optional>

ChordSignatureIndex::ChordSignatureIndex(const QStringList& types) : myTypes(types) {
    myEntries.reserve(12 * types.size());
    for (int root = 1; root <= 12; ++root)
        for (const QString& type : types)
            myEntries.append({root, type, ovChord(root, type, 0, 4).getSignature()});
    // myEntries no longer changes, so pointers into it stay valid.
    for (const Entry& e : myEntries)
        myBySignature[e.signature].append(&e);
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

const QList<const ChordSignatureIndex::Entry*>&
ChordSignatureIndex::matches(const QString& signature) const {
    static const QList<const Entry*> none;
    // A chord without tones has the empty signature, but nothing marked finds nothing.
    if (signature.isEmpty())
        return none;
    const auto it = myBySignature.constFind(signature);
    return it == myBySignature.constEnd() ? none : *it;
}
