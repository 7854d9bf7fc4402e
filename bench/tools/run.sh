#!/bin/sh
# Builds the tool benchmarks in release mode and runs them: the reverse lookup through its window
# against tonal's chord detection (installed here with npm when missing; the target is 100x),
# then the metronome's click timing where the clicks enter the synthesizer (bench/sound times
# them in the sound itself).
# usage: bench/tools/run.sh [clicks]
set -e
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$here/tonal/node_modules/tonal" ]; then
    command -v npm >/dev/null || { echo "bench/tools: npm is needed to install the peer" >&2; exit 1; }
    (cd "$here/tonal" && npm install --no-audit --no-fund --silent)
fi
build=$("$here/../build-release.sh" bench_lookup bench_metronome)
"$build/bench/tools/bench_lookup" "$here/tonal/detect.mjs" 9
"$build/bench/tools/bench_metronome" "${1:-200}"
