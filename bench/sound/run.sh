#!/usr/bin/env bash
# Times the program's sound as it is heard, not the calls that make it: the real program plays
# into a null sink of a sound server of our own, the sink's monitor is recorded, and the onsets
# and dropouts are found in the recording (analyze.py). Cases: the metronome at 120 and 97 bpm
# and a looped progression of 16 one-beat chords at tempo 240, each on an idle machine and with
# 8 busy processes beside it, each with the immediate sound path (every note sent at once) and
# the scheduled one, side by side in one run, with the latency the server granted each path.
#
# usage: bench/sound/run.sh [SECONDS]  every case, SECONDS each (default 30: about 8 minutes)
#        bench/sound/run.sh check      the onset and gap finders on synthetic recordings only
# DURATION=seconds per case as well; CASES, LOADS and PATHS choose a subset (defaults
# "metronome-120 metronome-97 chords", "idle busy", "immediate scheduled"); ORVELLA names
# the program (default build/release/src/app/orvella, built in build-bench when missing);
# KEEP=1 keeps the recordings and logs in the printed work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
py=/usr/bin/python3
duration=${DURATION:-30}
case ${1:-} in
'' | check) ;;
*[!0-9]*) sed -n '9,15s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
*) duration=$1 ;;
esac
cases=${CASES:-metronome-120 metronome-97 chords}
loads=${LOADS:-idle busy}
paths=${PATHS:-immediate scheduled}
busy_count=8

have_tools() {
    local t
    for t in pulseaudio parec pactl Xvfb xdotool dbus-daemon; do
        command -v "$t" >/dev/null 2>&1 || return 1
    done
    "$py" -c 'import numpy' 2>/dev/null
}
if ! have_tools; then
    echo "bench/sound: installing what scripts/packages/bench-sound.txt lists" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' \
        "$top/scripts/packages/bench-sound.txt")
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q >&2
    $sudo apt-get install -y -q --no-install-recommends "${wanted[@]}" >&2
fi

if [ "${1:-}" = check ]; then
    exec "$py" "$here/analyze.py" check
fi
"$py" "$here/analyze.py" check >/dev/null || {
    echo "bench/sound: the onset finder fails its self-check: $py $here/analyze.py check" >&2
    exit 1
}

program=${ORVELLA:-$top/build/release/src/app/orvella}
if [ ! -x "$program" ]; then
    echo "bench/sound: building the program" >&2
    program=$("$top/bench/build-release.sh" orvella)/src/app/orvella
fi

work=$(mktemp -d /tmp/orvella-sound.XXXXXX)
started=() # every process this script started, ended on the way out
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        # Not children of this shell (dbus-daemon forks away): wait by polling.
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    if [ "${KEEP:-0}" = 1 ]; then
        echo "bench/sound: recordings and logs kept in $work" >&2
    else
        rm -rf "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
forget() { # forget PID: it has ended and must not be signalled again (its number may be reused)
    local keep=() pid
    for pid in "${started[@]}"; do
        [ "$pid" = "$1" ] || keep+=("$pid")
    done
    started=("${keep[@]}")
}
wait_until() { # wait_until SECONDS COMMAND...: true once the command succeeds
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The sound server: a user daemon in folders of its own, no configuration read (-n), one null
# sink at 48 kHz in 32-bit float so the recording holds the program's samples as they are, and
# the native protocol on a socket the clients are pointed at. Root may run it; it warns.
mkdir -m 700 "$work/pulse" "$work/pulse/home"
export PULSE_SERVER=unix:$work/pulse/native
HOME=$work/pulse/home XDG_RUNTIME_DIR=$work/pulse PULSE_RUNTIME_PATH=$work/pulse/run \
    PULSE_STATE_PATH=$work/pulse/state DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=stderr \
    -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    -L "module-null-sink sink_name=bench rate=48000 format=float32le channels=2" \
    >"$work/pulse.log" 2>&1 &
started+=($!)
wait_until 10 pactl info || { cat "$work/pulse.log" >&2; echo "bench/sound: no sound server" >&2; exit 1; }
pactl set-default-sink bench

# A virtual X server on a free display, and a session bus of our own (the program publishes
# its scripting name there; a desktop always has one).
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
wait_until 10 test -s "$work/display" || { echo "bench/sound: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus"
started+=("$(sed -n 2p "$work/bus")")
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")

# The progression: 16 one-beat major chords a fourth apart, tempo 240, looped.
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
    printf '<key>savedProgression</key>\n<dict>\n<key>title</key><string>Steps</string>\n'
    printf '<key>tempo</key><integer>240</integer>\n<key>composer</key><string>bench</string>\n'
    printf '<key>playLooped</key><true/>\n<key>chords</key>\n<array>\n'
    for i in $(seq 0 15); do
        printf '<dict><key>type</key><string>Major</string><key>root</key><integer>%d</integer>' \
            $((i * 5 % 12 + 1))
        printf '<key>inversion</key><integer>0</integer><key>octavepos</key><integer>4</integer>'
        printf '<key>beats</key><real>1</real><key>num</key><integer>0</integer>'
        printf '<key>denom</key><integer>1</integer><key>whole</key><integer>1</integer>'
        printf '<key>lyrics</key><string></string></dict>\n'
    done
    printf '</array>\n</dict>\n<key>versionMadeFrom</key><string>1.0.0</string>\n</dict>\n</plist>\n'
} >"$work/steps.ovprog"

# Preferences of a normal start (not the first run), the windows where the clicks below expect
# them, and for the chords an instrument with a sharp attack and a short ring (13 Xylophone)
# so that every onset stands out of the chord before.
write_prefs() { # write_prefs FOLDER INSTRUMENT
    cat >"$1/org.orvella.Orvella.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>firstRun</key>
	<false/>
	<key>instrument</key>
	<integer>$2</integer>
	<key>w-metronome-p</key>
	<string>40/500</string>
	<key>w-progressions-p</key>
	<string>400/40</string>
</dict>
</plist>
EOF
}

window() { # window TITLE: the id of the program's top-level window of that title
    xdotool search --onlyvisible --name "^$1\$" | head -n1
}
window_open() {
    [ -n "$(window "$1")" ]
}
sound_connected() {
    [ -n "$(pactl list short sink-inputs)" ]
}
program_ended() {
    ! kill -0 "$1" 2>/dev/null
}

# Clicks at offsets inside a window: the windows lay out their controls at fixed positions.
click_at() { # click_at WINDOW X Y
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

drive_metronome() { # drive_metronome BPM
    local browser metro
    browser=$(window "Chord Browser")
    xdotool windowfocus --sync "$browser"
    xdotool key --clearmodifiers ctrl+g # Tools > Metronome
    wait_until 10 window_open Metronome || return 1
    metro=$(window Metronome)
    click_at "$metro" 83 50 # the tempo field
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.3
    click_at "$metro" 175 49 # Play
}

drive_chords() {
    local editor
    wait_until 10 window_open Progressions || return 1
    editor=$(window Progressions)
    click_at "$editor" 38 81 # the imported progression, first in the list
    sleep 0.5
    click_at "$editor" 24 45 # Play on the toolbar
}

results=$work/results
: >"$results"
run=0
run_case() { # run_case CASE LOAD PATH
    local case=$1 load=$2 path=$3 folder prog parec busy=() pid instrument=1 args=() line
    run=$((run + 1))
    folder=$work/run$run
    mkdir -p -m 700 "$folder" "$folder/config"
    [ "$case" = chords ] && instrument=14 && args=("$work/steps.ovprog")
    write_prefs "$folder/config" "$instrument"
    (
        export XDG_CONFIG_HOME=$folder/config XDG_RUNTIME_DIR=$folder QT_QPA_PLATFORM=xcb
        if [ "$path" = immediate ]; then export ORVELLA_SOUND_PATH=immediate; else unset ORVELLA_SOUND_PATH; fi
        exec "$program" "${args[@]}"
    ) >"$folder/program.log" 2>&1 &
    prog=$!
    started+=("$prog")
    if ! wait_until 20 window_open "Chord Browser" || ! wait_until 20 sound_connected; then
        echo "bench/sound: $case: the program did not start with sound (log: $folder/program.log)" >&2
        KEEP=1
        return 1
    fi
    sleep 1 # the first events after the start settle
    # What else the machine runs shows in the figures; the table prints it beside them.
    local background
    background=$(cut -d' ' -f1 /proc/loadavg)
    if [ "$load" = busy ]; then
        for _ in $(seq "$busy_count"); do
            sh -c 'while :; do :; done' &
            busy+=($!)
            started+=($!)
        done
    fi
    parec -d bench.monitor --format=float32le --rate=48000 --channels=2 --raw \
        --latency-msec=100 >"$folder/sound.raw" &
    parec=$!
    started+=("$parec")
    sleep 0.5
    case $case in
    metronome-*) drive_metronome "${case#metronome-}" ;;
    chords) drive_chords ;;
    esac || { echo "bench/sound: $case: the window did not open" >&2; KEEP=1; return 1; }
    # In the background, so that a signal to this script ends the wait at once.
    sleep "$duration" &
    started+=($!)
    wait $!
    forget $!
    # The latency a key press meets, as the server granted it while the case played: the
    # stream's buffer and the sink's own latency (a key also waits for the next period).
    local granted
    granted=$(pactl list sink-inputs | awk '/Buffer Latency:/ { b += $3 } /Sink Latency:/ { s += $3 }
        END { if (b + s > 0) printf "%.1f", (b + s) / 1000; else print "-" }')
    for pid in "$parec" "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        forget "$pid"
    done
    kill "$prog" 2>/dev/null || true
    wait_until 10 program_ended "$prog" || kill -KILL "$prog" 2>/dev/null || true
    wait "$prog" 2>/dev/null || true
    forget "$prog"
    local step=250
    case $case in
    metronome-*)
        step=$("$py" -c "print(60000 / ${case#metronome-})")
        line=$("$py" "$here/analyze.py" clicks "$folder/sound.raw" "${case#metronome-}")
        ;;
    chords) line=$("$py" "$here/analyze.py" steps "$folder/sound.raw" 250) ;;
    esac
    # The gap finder, proved on this very recording: a dropout written into it is found.
    line="$line $("$py" "$here/analyze.py" gapcheck "$folder/sound.raw" "$step" || true)"
    echo "case=$case load=$load path=$path $line loadavg=$background granted_ms=$granted" >>"$results"
    echo "bench/sound: $case, $load, $path: $line" >&2
    [ "${KEEP:-0}" = 1 ] || rm -f "$folder/sound.raw"
}

echo "bench/sound: $duration s a case; the program: $program" >&2
# The paths take turns at going first, so that neither always meets the machine as the case
# before left it.
turn=0
for case in $cases; do
    for load in $loads; do
        order=$paths
        [ $((turn % 2)) -eq 1 ] && order=$(printf '%s\n' $paths | tac | tr '\n' ' ')
        turn=$((turn + 1))
        for path in $order; do
            run_case "$case" "$load" "$path"
        done
    done
done
"$py" "$here/report.py" "$duration" <"$results"
