#!/usr/bin/env bash
# Builds and runs the memory and start-up benchmark on its own session bus (the program answers
# there when it has started): bench/memory/run.sh [build-dir] [runs]
# QT_QPA_PLATFORM chooses the platform (offscreen unless set; under xvfb-run, xcb).
set -euo pipefail
[ -n "${1:-}" ] && export BUILD_DIR=$1
runs=${2:-5}
build=$("$(dirname "$0")/../build-release.sh" bench_memory bench_memory_peer orvella)
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
dbus-run-session -- "$build/bench/memory/bench_memory" "$build" "$runs"
