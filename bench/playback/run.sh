#!/bin/sh
# Builds the playback benchmark in release mode and runs it against FluidSynth used directly.
set -e
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$src/build-bench}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j8 --target bench_playback >/dev/null
exec "$build/bench/playback/bench_playback"
