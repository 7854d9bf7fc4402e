#pragma once
// Standard MIDI File helpers of the shared toolbox.
#include <QByteArray>
#include <cstdint>

namespace ovGlobalToolbox {

// The largest value a variable-length quantity may hold (four bytes).
constexpr std::uint32_t kMaxVarLen = 0x0FFFFFFF;

// Appends value as a MIDI variable-length quantity: 7-bit groups, most significant first, bit 7
// set on every byte but the last. Values beyond four bytes are clamped to kMaxVarLen, so the
// file stays readable.
void writeVarLen(std::uint32_t value, QByteArray& stream);

} // namespace ovGlobalToolbox
