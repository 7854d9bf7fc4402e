// Any packet from a MIDI source: the rule never reads past the packet and lets through exactly
// a first message that is a complete Note On with a velocity above 0.
#include "FuzzCheck.h"
#include "app/ovMidiPort.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the packet's size, so that AddressSanitizer sees any read past it.
    const QByteArray packet(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<MidiNote> note = noteOnOfPacket(packet);
    const bool noteOn = size >= 3 && data[0] >= 0x90 && data[0] <= 0x9F && data[1] < 0x80 &&
                        data[2] > 0 && data[2] < 0x80;
    fuzzCheck(note.has_value() == noteOn, "exactly a complete Note On passes");
    if (note)
        fuzzCheck(note->note == data[1] && note->velocity == data[2], "the packet's note");
    return 0;
}
