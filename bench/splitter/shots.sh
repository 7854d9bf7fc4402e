#!/usr/bin/env bash
# Screenshots of the splitter window in each grip style, in a metal window and with the debug
# overlay during a drag, on a virtual X server of its own.
# usage: bench/splitter/shots.sh OUTDIR [display]
set -euo pipefail
out=${1:?usage: shots.sh OUTDIR [display]}
display=${2:-:91}
build=$("$(dirname "$0")/../build-release.sh" bench_splitter)
mkdir -p "$out"
Xvfb "$display" -screen 0 1000x700x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
export DISPLAY=$display XDG_CONFIG_HOME=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
for style in 0 1 2 3 4 "0 metal" "2 overlay"; do
    name=$(echo "$style" | tr ' ' '_')
    # shellcheck disable=SC2086
    "$build/bench/splitter/bench_splitter" --window $style &
    pid=$!
    sleep 1.5
    import -window root "$out/style$name.png"
    # Drag the vertical bar from x 254 to the right, holding the button for one shot.
    xdotool mousemove 254 300 mousedown 1 sleep 0.2 mousemove 300 300 sleep 0.1 mousemove 380 300
    sleep 0.3
    import -window root "$out/style${name}_dragging.png"
    xdotool mouseup 1
    sleep 0.3
    import -window root "$out/style${name}_dragged.png"
    kill $pid
    wait $pid 2>/dev/null || true
done
