// Chord.detect over every non-empty pitch-class set, notes ascending from C. Runs once over all
// the sets for every line it reads and prints one JSON line: that run's time in microseconds
// and how many readings it found in all.
import { Chord } from "tonal";
import { createInterface } from "node:readline";

const names = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"];
const sets = [];
for (let mask = 1; mask < 4096; ++mask) {
  const notes = [];
  for (let pc = 0; pc < 12; ++pc) if (mask & (1 << pc)) notes.push(names[pc]);
  sets.push(notes);
}
for await (const _ of createInterface({ input: process.stdin })) {
  let readings = 0;
  let withReadings = 0;
  const t0 = process.hrtime.bigint();
  for (const notes of sets) {
    const d = Chord.detect(notes);
    readings += d.length;
    if (d.length > 0) ++withReadings;
  }
  const us = Number(process.hrtime.bigint() - t0) / 1000;
  console.log(JSON.stringify({ us, readings, sets: sets.length, withReadings }));
}
