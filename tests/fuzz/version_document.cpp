// Any answer to the version check and any pair of versions: reading never crashes, the result
// code is one of the documented ones, a version is never newer than itself and of two versions
// at most one is the newer.
#include "FuzzCheck.h"
#include "app/MacPADVersionCheckSocket.h"
#include "app/MacPADVersionDocument.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the status, the rest is the body; the body's first line is
    // also taken as the current version.
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    const QByteArray body(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QString current = QString::fromUtf8(body.left(body.indexOf('\n'))).toLower();
    const MacPADVersionDocument found = MacPADVersionDocument::read(status, body, current);
    fuzzCheck(found.code == 0 || (found.code >= 3 && found.code <= 5), "a documented code");
    for (const QString& v : {current, found.newVersion})
        fuzzCheck(!MacPADVersionCheckSocket::compareVersion(v, v), "never newer than itself",
                  [&] { return v; });
    fuzzCheck(!(MacPADVersionCheckSocket::compareVersion(found.newVersion, current) &&
                MacPADVersionCheckSocket::compareVersion(current, found.newVersion)),
              "not both newer than the other", [&] { return found.newVersion + " / " + current; });
    return 0;
}
