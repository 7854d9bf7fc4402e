/*
 * Builds the preference data in memory: one example progression is read, its chord array is
 * repeated up to sixteen entries, and the result is stored count times in a property list returned
 * as UTF-8 XML.
 */
#include "StoredProgressions.h"
#include "ovProgression.h"
#include "ovProgressionManager.h"
#include "plst_ArrayProperty.h"
#include "plst_PropertyList.h"
#include <QFile>

namespace benchData {

QByteArray prefsWithProgressions(int count) {
    QFile example(
        QStringLiteral(ORVELLA_SOURCE_DIR "/resources/examples/Jazz ii-V-I in Bb.ovprog"));
    example.open(QIODevice::ReadOnly);
    const ovProgressionPtr p = ovProgressionManager::nativeProgression(example.readAll());
    // Sixteen chords each: the example's chords over again.
    const std::shared_ptr<plst_DictProperty> dict = p->toDict();
    // Shares the array held in dict, so appending to it lengthens dict itself.
    const auto chords =
        std::dynamic_pointer_cast<plst_ArrayProperty>(dict->GetItem(QStringLiteral("chords")));
    while (chords && chords->Count() < 16) {
        // Fresh nodes: an array takes a node only once.
        const auto more = std::dynamic_pointer_cast<plst_ArrayProperty>(
            p->toDict()->GetItem(QStringLiteral("chords")));
        // Items count from 1, and the second bound cuts the last copy short: three chords would
        // grow to 6, 9, 12, 15, then 16.
        for (int i = 1; more && i <= more->Count() && chords->Count() < 16; ++i)
            chords->Append(more->GetItem(i));
    }
    const ovProgression sixteen(dict);
    auto list = std::make_shared<plst_ArrayProperty>();
    // Each pass calls toDict again, since one node cannot be appended twice.
    for (int i = 0; i < count; ++i)
        list->Append(plst_Node(sixteen.toDict()));
    plst_PropertyList prefs;
    prefs.Add(QStringLiteral("firstRun"), false);
    prefs.Add(QStringLiteral("progressions"), plst_Node(list));
    return prefs.GetXMLUtf8();
}

} // namespace benchData
