#!/bin/sh
# Builds the progressions benchmark in release mode and runs it (mido writes the same MIDI file).
set -e
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target bench_progressions >/dev/null
exec "$build/bench/progressions/bench_progressions"
