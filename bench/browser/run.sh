#!/usr/bin/env bash
# Builds and runs the chord browser benchmark under a virtual X server, then takes screenshots.
# usage: bench/browser/run.sh [build-dir] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-bench}
runs=${2:-9}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_browser bench_browser_peer >/dev/null
export XDG_CONFIG_HOME=$(mktemp -d)
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/browser/bench_browser" "$runs"
