"""Writes with mido the same block-chord MIDI file the program exports, for the benchmark.

Usage: write_midi.py OUT CHORDS REPEAT. Writes a progression of CHORDS C major chords of one
beat at tempo 120, REPEAT times, and prints the median seconds of one write.
"""
import sys
import time

import mido

out, chords, repeat = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
notes = (48, 52, 55)


def write():
    midi = mido.MidiFile(type=1, ticks_per_beat=96)
    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    midi.tracks.append(tempo)
    track = mido.MidiTrack()
    for _ in range(chords):
        for n in notes:
            track.append(mido.Message("note_on", note=n, velocity=62, time=0))
        for i, n in enumerate(notes):
            track.append(mido.Message("note_off", note=n, velocity=0, time=96 if i == 0 else 0))
    midi.tracks.append(track)
    midi.save(out)


times = []
for _ in range(repeat):
    start = time.perf_counter()
    write()
    times.append(time.perf_counter() - start)
print(sorted(times)[len(times) // 2])
