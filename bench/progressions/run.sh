#!/bin/sh
# Builds the progressions benchmark in release mode and runs it (mido writes the same MIDI file).
set -e
build=$("$(dirname "$0")/../build-release.sh" bench_progressions)
exec "$build/bench/progressions/bench_progressions"
