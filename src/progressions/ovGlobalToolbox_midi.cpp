/*
 * Splits a number into 7-bit groups from the low end, then appends them in reverse.
 */
#include "ovGlobalToolbox_midi.h"
#include <algorithm>

namespace ovGlobalToolbox {

void writeVarLen(std::uint32_t value, QByteArray& stream) {
    value = std::min(value, kMaxVarLen);
    if (value == 0) {
        stream.append('\0');
        return;
    }
    char buffer[5];
    int count = 0;
    while (value != 0) {
        char group = static_cast<char>(value & 0x7F);
        // The first group extracted is written last, so it stays unmarked: 200 becomes 0x81 0x48.
        if (count > 0)
            group = static_cast<char>(group | 0x80);
        buffer[count++] = group;
        value >>= 7;
    }
    while (count > 0)
        stream.append(buffer[--count]);
}

} // namespace ovGlobalToolbox
