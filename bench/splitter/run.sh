#!/usr/bin/env bash
# Builds and runs the splitter drag benchmark under a virtual X server.
# usage: bench/splitter/run.sh [build-dir] [moves]
set -euo pipefail
[ -n "${1:-}" ] && export BUILD_DIR=$1
moves=${2:-400}
build=$("$(dirname "$0")/../build-release.sh" bench_splitter)
export XDG_CONFIG_HOME=$(mktemp -d)
xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$build/bench/splitter/bench_splitter" "$moves"
