// The stored form of a chord: a dictionary of "type", "root", "inversion" and "octavepos".
#include "ovChord.h"
#include "platform/Exceptions.h"
#include "storage/plst_DictProperty.h"
#include "storage/plst_IntegerProperty.h"
#include "storage/plst_StringProperty.h"
#include <cstdlib>

namespace {

// No chord takes more than 11 steps either way before a shift is refused, and the browser never
// stores a refused step. A count far past that comes from a damaged file and would show one
// message box per step, so it is refused instead.
constexpr int maxStoredInversion = 24;

template <typename Node>
std::shared_ptr<Node> storedNode(const plst_DictProperty& dict, const QString& key) {
    const plst_Node node = dict.GetItem(key);
    if (!node)
        throw platform::NilObjectException("stored chord has no \"" + key.toStdString() + "\"");
    auto typed = std::dynamic_pointer_cast<Node>(node);
    if (!typed)
        throw platform::IllegalCastException("stored chord's \"" + key.toStdString() + "\" is a " +
                                             node->GetTypeAsString().toStdString());
    return typed;
}

} // namespace

ovChord::ovChord(const std::shared_ptr<plst_DictProperty>& dict) {
    if (!dict)
        throw platform::NilObjectException("stored chord is missing");
    // Literal keys: a stored list of thousands of chords reads them without making any text.
    const int root = storedNode<plst_IntegerProperty>(*dict, QStringLiteral("root"))->GetValue();
    const QString type =
        storedNode<plst_StringProperty>(*dict, QStringLiteral("type"))->GetValueAsString();
    const int inversion =
        storedNode<plst_IntegerProperty>(*dict, QStringLiteral("inversion"))->GetValue();
    const int octave =
        dict->HasKey(QStringLiteral("octavepos"))
            ? storedNode<plst_IntegerProperty>(*dict, QStringLiteral("octavepos"))->GetValue()
            : 4;
    // Refused like a missing key: a root off 1..12 would put keys off the keyboard.
    if (root < 1 || root > 12)
        throw platform::NilObjectException("stored chord's root " + std::to_string(root) +
                                           " is outside 1..12");
    if (std::abs(static_cast<long long>(inversion)) > maxStoredInversion)
        throw platform::NilObjectException("stored chord's inversion " + std::to_string(inversion) +
                                           " is beyond the keyboard");
    build(root, type, inversion, octave);
}

std::shared_ptr<plst_DictProperty> ovChord::toDict() const {
    auto dict = std::make_shared<plst_DictProperty>();
    dict->Add(QStringLiteral("type"), myType);
    dict->Add(QStringLiteral("root"), myRoot);
    dict->Add(QStringLiteral("inversion"), myInversion);
    dict->Add(QStringLiteral("octavepos"), myOctaveStart);
    return dict;
}
