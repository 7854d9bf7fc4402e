// Standard MIDI File export: format 1, a tempo track and a note track, 96 ticks per quarter.
#include "DocumentFiles.h"
#include "NumberText.h"
#include "ovGlobalToolbox_midi.h"
#include "ovProgression.h"
#include <algorithm>
#include <cmath>

namespace {

constexpr int kTicksPerQuarter = 96;
constexpr char kVelocity = 0x3E;

void put32(QByteArray& out, std::uint32_t v) {
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void put16(QByteArray& out, std::uint16_t v) {
    out.append(char(v >> 8)).append(char(v));
}

void patchLength(QByteArray& out, qsizetype lengthAt) {
    const std::uint32_t length = std::uint32_t(out.size() - lengthAt - 4);
    for (int i = 0; i < 4; ++i)
        out[lengthAt + i] = char(length >> (8 * (3 - i)));
}

// Microseconds per quarter note; the tempo event holds 24 bits and a zero would stop time.
std::uint32_t tempoValue(std::int32_t tempo) {
    const double us = (1.0 / (double(tempo) / 60.0)) * 1000000.0;
    return std::uint32_t(std::clamp(us, 1.0, double(0xFFFFFF)));
}

// A MIDI note number; tones beyond 0..127 (from an unusual stored octave) move by octaves.
char noteNumber(int key, int octave) {
    std::int64_t n = std::int64_t(key) + 12 * std::int64_t(octave) - 1;
    if (n < 0)
        n += (-n + 11) / 12 * 12;
    if (n > 127)
        n -= (n - 127 + 11) / 12 * 12;
    return char(n);
}

// Rounded to the nearest tick: thirds are not exact in binary, and 2 1/3 beats must give 224
// ticks, not 223.
std::uint32_t ticks(double beats) {
    const double t = std::round(beats * kTicksPerQuarter);
    if (!(t > 0.0))
        return 0;
    return std::uint32_t(std::min(t, double(ovGlobalToolbox::kMaxVarLen)));
}

} // namespace

QByteArray ovProgression::toMIDIBytes() const {
    QByteArray out;
    out.reserve(64 + myChords.size() * 24);
    out.append("MThd", 4);
    put32(out, 6);
    put16(out, 1);
    put16(out, 2);
    put16(out, kTicksPerQuarter);

    out.append("MTrk", 4);
    qsizetype lengthAt = out.size();
    put32(out, 0);
    put32(out, 0x00FF5103);
    const std::uint32_t tempo = tempoValue(playableTempo());
    out.append(char(tempo >> 16)).append(char(tempo >> 8)).append(char(tempo));
    put32(out, 0x00FF2F00);
    patchLength(out, lengthAt);

    out.append("MTrk", 4);
    lengthAt = out.size();
    put32(out, 0);
    // Time of chords without tones, carried to the next event so that later chords keep time.
    std::uint64_t pending = 0;
    for (const ovProgressionChordPtr& chord : myChords) {
        if (!chord)
            continue;
        const std::uint32_t t = ticks(chord->getBeats());
        const int last = chord->countNotes();
        if (last < 0) {
            pending = std::min<std::uint64_t>(pending + t, ovGlobalToolbox::kMaxVarLen);
            continue;
        }
        const int octave = chord->getOctave();
        for (int j = 0; j <= last; ++j) {
            if (j == 0) {
                ovGlobalToolbox::writeVarLen(std::uint32_t(pending), out);
                pending = 0;
                out.append(char(0x90));
            } else {
                out.append('\0');
            }
            out.append(noteNumber(chord->note(j)->getKey(), octave)).append(kVelocity);
        }
        for (int j = 0; j <= last; ++j) {
            if (j == 0) {
                ovGlobalToolbox::writeVarLen(t, out);
                out.append(char(0x80));
            } else {
                out.append('\0');
            }
            out.append(noteNumber(chord->note(j)->getKey(), octave)).append('\0');
        }
    }
    ovGlobalToolbox::writeVarLen(std::uint32_t(pending), out);
    out.append(char(0xFF)).append(char(0x2F)).append('\0');
    patchLength(out, lengthAt);
    return out;
}

bool ovProgression::toMIDIFile(const QString& path) const {
    return DocumentFiles::writeFile(path, toMIDIBytes());
}
