// Chord.detect over every non-empty pitch-class set, notes ascending from C. Prints one JSON line:
// the best of several runs in microseconds and how many readings it found in all.
import { Chord } from "tonal";

const names = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"];
const sets = [];
for (let mask = 1; mask < 4096; ++mask) {
  const notes = [];
  for (let pc = 0; pc < 12; ++pc) if (mask & (1 << pc)) notes.push(names[pc]);
  sets.push(notes);
}
const runs = Number(process.argv[2] || 5);
let best = Infinity;
let readings = 0;
let withReadings = 0;
for (let r = 0; r < runs; ++r) {
  let found = 0;
  let nonEmpty = 0;
  const t0 = process.hrtime.bigint();
  for (const notes of sets) {
    const d = Chord.detect(notes);
    found += d.length;
    if (d.length > 0) ++nonEmpty;
  }
  const us = Number(process.hrtime.bigint() - t0) / 1000;
  best = Math.min(best, us);
  readings = found;
  withReadings = nonEmpty;
}
console.log(JSON.stringify({ us: best, readings, sets: sets.length, withReadings }));
