"""Reads a Standard MIDI File with mido and prints what a sequencer would see.

Usage: read_midi.py FILE...  Prints, per file, a header line "file TYPE TICKS TRACKS" and one
line per event: "tempo TICK US", "on TICK NOTE VELOCITY", "off TICK NOTE VELOCITY", "end TICK".
A file mido cannot parse makes the script fail.
"""
import sys

import mido

for path in sys.argv[1:]:
    midi = mido.MidiFile(path)
    print("file", midi.type, midi.ticks_per_beat, len(midi.tracks))
    for track in midi.tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == "set_tempo":
                print("tempo", tick, msg.tempo)
            elif msg.type == "note_on" and msg.velocity > 0:
                print("on", tick, msg.note, msg.velocity)
            elif msg.type in ("note_off", "note_on"):
                print("off", tick, msg.note, msg.velocity)
            elif msg.type == "end_of_track":
                print("end", tick)
            else:
                print("other", tick, msg.type)
