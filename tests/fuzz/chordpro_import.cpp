// Any bytes as a ChordPro song sheet: importing never crashes, keeps its texts within the limit,
// and the progression it gives survives the native document unchanged.
#include "FuzzCheck.h"
#include "progressions/ovProgression.h"
#include "progressions/ovProgressionManager.h"
#include "theory/ovChordTypeConstants.h"
#include <cstdint>

// libFuzzer calls this once before the first input, so the chord types are loaded a single time
// for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ovChordTypeConstants::loadAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = ovProgressionManager::chordProText(bytes);
    const ovProgressionPtr progression = ovProgressionManager::chordProProgression(text);
    // Input that gives no progression is an accepted outcome, with nothing further to check.
    if (!progression)
        return 0;
    // Length is counted in code points, not UTF-16 units: a character outside the basic plane
    // counts as 1, though QString::size() would count 2.
    for (const QString& field : {progression->getTitle(), progression->getComposer()})
        fuzzCheck(field.toUcs4().size() <= ovProgressionManager::kMaxChordProFieldChars,
                  "an imported title or composer is cut to the limit",
                  [&] { return QString::number(field.toUcs4().size()); });
    const QByteArray document = ovProgressionManager::nativeDocument(*progression);
    QString error;
    const ovProgressionPtr again = ovProgressionManager::nativeProgression(document, &error);
    // Must come before the next export, which dereferences the pointer; a failed check aborts the
    // run.
    fuzzCheck(again != nullptr, "an imported song sheet exports to a readable document",
              [&] { return error; });
    const QByteArray second = ovProgressionManager::nativeDocument(*again);
    // The second form allows for the reader's one known change: "<string>  </string>" comes back
    // as "<string></string>".
    fuzzCheck(second == document || second == whiteSpaceStringsEmptied(document),
              "the song's document is exported the same again",
              [&] { return firstDifference(whiteSpaceStringsEmptied(document), second); });
    return 0;
}
