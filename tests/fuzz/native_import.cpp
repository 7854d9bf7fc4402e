// Any bytes as a native progression document: importing never crashes, and a progression that
// imports is exported to a document that imports to the same document again.
#include "FuzzCheck.h"
#include "progressions/ovProgression.h"
#include "progressions/ovProgressionManager.h"
#include "theory/ovChordTypeConstants.h"
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ovChordTypeConstants::loadAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const ovProgressionPtr progression = ovProgressionManager::nativeProgression(bytes, &error);
    fuzzCheck(progression || !error.isEmpty(), "a refused document says why");
    if (!progression)
        return 0;
    const QByteArray document = ovProgressionManager::nativeDocument(*progression);
    const ovProgressionPtr again = ovProgressionManager::nativeProgression(document, &error);
    fuzzCheck(again != nullptr, "an exported document imports", [&] { return error; });
    const QByteArray second = ovProgressionManager::nativeDocument(*again);
    fuzzCheck(second == document || second == whiteSpaceStringsEmptied(document),
              "the exported document is exported the same again",
              [&] { return firstDifference(whiteSpaceStringsEmptied(document), second); });
    return 0;
}
