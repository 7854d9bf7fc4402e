#!/usr/bin/python3
"""Prints the table of run.sh's measurements: for each case the program under test and the
peer (and, for the silence, the minimal window) in rows of their own, the measurement, the goal
and a verdict; then the ratio of the program's main figure to the peer's.

usage: report.py SECONDS_PER_CASE < results   (one line of name=value fields per case)
"""
import sys

STRICT_CLICKS = (80, 97, 128, 140)  # the tempi held to the sample-exact goal


def parse(line):
    fields = dict(item.split("=", 1) for item in line.split())
    for key, value in fields.items():
        try:
            fields[key] = float(value) if "." in value else int(value)
        except ValueError:
            pass
    return fields


def bpm(r):
    return 120 if r["case"] == "instrument" else int(r["case"].split("-")[1])


def num(r, key, digits=2):
    value = r.get(key)
    return f"{value:.{digits}f}" if isinstance(value, (int, float)) else "-"


def clicks(r, seconds):
    """(measurement, goal, problems) of a metronome case."""
    measured = (f"{r.get('onsets', 0)} clicks, {r.get('gaps', 0)} gaps, sd {num(r, 'sd_ms', 3)}"
                f" worst {num(r, 'worst_ms', 3)} ms")
    why = []
    wanted = seconds * bpm(r) / 60.0
    if r.get("onsets", 0) < 0.9 * wanted or "worst_ms" not in r:
        return measured, "clicks heard", [f"{r.get('onsets', 0)} of about {wanted:.0f} clicks"]
    if r.get("missed", 0):
        why.append(f"{r['missed']} missed")
    if r["load"] == "busy":
        allowed = int(2 * max(seconds, 30) / 30)
        if r["gaps"] > allowed:
            why.append(f"{r['gaps']} gaps")
        if r["worst_ms"] >= 10.0:
            why.append("worst >= 10 ms")
        return measured, f"<= {allowed} gaps, worst < 10 ms", why
    if r["gaps"]:
        why.append(f"{r['gaps']} gaps")
    if r["case"] == "instrument" or bpm(r) in STRICT_CLICKS:
        sd, worst = 0.05, 0.1
    else:
        sd, worst = 0.6, 1.5
    if r["sd_ms"] > sd:
        why.append(f"sd > {sd} ms")
    if r["worst_ms"] > worst:
        why.append(f"worst > {worst} ms")
    return measured, f"no gap, sd <= {sd}, worst <= {worst} ms", why


def steps(r, seconds):
    measured = (f"{r.get('onsets', 0)} steps, {r.get('gaps', 0)} gaps, median "
                f"{num(r, 'median_ms')} worst {num(r, 'worst_ms')} ms")
    seconds = r.get("seconds", seconds)
    wanted = seconds / 0.25
    if r.get("onsets", 0) < 0.9 * wanted or "worst_ms" not in r:
        return measured, "steps heard", [f"{r.get('onsets', 0)} of about {wanted:.0f} steps"]
    why = [f"{r['missed']} lost"] if r.get("missed", 0) else []
    if r["load"] == "busy":
        measured += f", most in 30 s {r.get('gaps30', 0)}, {r.get('moved', 0)} moved"
        if r.get("gaps30", 0) > 2:
            why.append(f"{r['gaps30']} gaps in 30 s")
        if r.get("moved", 0):
            why.append(f"{r['moved']} moved > 1.5 ms")
        return measured, "<= 2 gaps in any 30 s, no step lost or moved", why
    if r["load"] == "stalls":
        # The program is held up on purpose: its dropouts are the stalls', the steps after
        # them must still be on their places.
        measured += (f", {r.get('moved', 0)} moved, {r.get('moved_clear', 0)} of them"
                     " outside a dropout")
        if r.get("moved_clear", 0):
            why.append(f"{r['moved_clear']} moved > 1.5 ms outside a dropout")
        return measured, "no step moved outside a dropout", why
    if r["gaps"]:
        why.append(f"{r['gaps']} gaps")
    if r["median_ms"] >= 1.0:
        why.append("median >= 1 ms")
    if r["worst_ms"] >= 1.5:
        why.append("worst >= 1.5 ms")
    return measured, "no gap, median < 1, worst < 1.5 ms", why


def keys(r, seconds):
    measured = (f"{r.get('heard', 0)} of {r.get('keys', 0)} heard, median {num(r, 'median_ms', 1)}"
                f" worst {num(r, 'worst_ms', 1)} ms (reference {num(r, 'ref_ms', 1)} ms)")
    if r.get("bursts", 0) != r.get("keys", 0) or not r.get("keys"):
        return measured, "median <= 15 ms", [f"{r.get('bursts', 0)} bursts found"]
    why = []
    if r.get("heard", 0) < r.get("keys", 0):
        why.append(f"{r['keys'] - r.get('heard', 0)} keys not heard")
    if r.get("median_ms", 1e9) > 15.0:
        why.append("median > 15 ms")
    return measured, "median <= 15 ms", why


def stops(r, seconds):
    measured = (f"{r.get('checked', 0)} of {r.get('stops', 0)} checked, {r.get('sounding', '-')}"
                f" sounding; loudest after {num(r, 'after_db', 1)} dBFS, playing "
                f"{num(r, 'playing_db', 1)} dBFS")
    if r.get("checked", 0) != r.get("stops", 0) or not r.get("stops"):
        return measured, "silence 0.5 s after every Stop", [f"{r.get('marked', 0)} Stops found"]
    why = [f"{r['sounding']} left sounding"] if r["sounding"] else []
    return measured, "< -40 dBFS 0.5 s after every Stop", why


def silence(r, seconds, minimal):
    measured = (f"cpu {num(r, 'cpu_pct', 3)} %, {num(r, 'wakeups', 1)} wake-ups/s; server "
                f"{num(r, 'server_pct', 3)} %, {num(r, 'server_wakeups', 1)}/s")
    if r["program"] == "minimal":
        return measured, "the yardstick", []
    measured += f"; key after it {num(r, 'first_ms', 1)} ms"
    goal = "cpu and wake-ups within 0.2 % and 20/s of the minimal window, key <= 50 ms"
    if not minimal or "cpu_pct" not in r:
        return measured, goal, ["not measured"]
    why = []
    if r["cpu_pct"] > minimal["cpu_pct"] + 0.2:
        why.append("cpu")
    if r["wakeups"] > minimal["wakeups"] + 20:
        why.append("wake-ups")
    if r.get("first_ms", 1e9) > 50:
        why.append("key not heard within 50 ms")
    return measured, goal, why


RSS_FLAT_KIB = 1024  # two more returns of the server may not cost more than this


def reconnect(r, seconds):
    back = [r.get(f"back{i}", "never") for i in range(1, 10) if f"back{i}" in r]
    shown = ", ".join(f"{b:.2f}" if isinstance(b, float) else str(b) for b in back)
    growth = r.get("rss_last", 0) - r.get("rss_first", 0)
    measured = (f"clicks back after {shown} s; RSS {r.get('rss_start', 0) // 1024} MiB, "
                f"+{growth} KiB over the later returns")
    why = []
    if not back or any(not isinstance(b, float) or b > 2.0 for b in back):
        why.append("clicks not back within 2 s")
    if growth > RSS_FLAT_KIB:
        why.append("RSS grows")
    return measured, f"clicks back <= 2 s, RSS +<= {RSS_FLAT_KIB} KiB", why


# The figure that compares the two programs in each case (lower is better).
MAIN = {"metronome": "sd_ms", "instrument": "worst_ms", "chords": "median_ms",
        "key": "median_ms", "stops": "after_db", "silence": "cpu_pct"}


def main(argv):
    seconds = float(argv[1]) if len(argv) > 1 else 30.0
    rows = [parse(line) for line in sys.stdin if line.strip()]
    print()
    print(f"The sound as heard, recorded from a null sink at 48 kHz, {seconds:g} s a case.")
    print("test: the program under test; peer: the earlier build. Clicks: each interval against")
    print("60/bpm (sd about the ideal, worst); steps: step k against the first + k x 250 ms;")
    print("gaps: runs of digital silence inside the sound. key: from the key event to the sound,")
    print("the reference client's burst beside it plus the latency its stream had then.")
    print("granted: the stream's buffer and the sink's latency as the server gave them (ms);")
    print("logged: what the program's log says it asked for; loadavg: before the case.")
    print()
    header = (f"{'case':<14}{'load':<7}{'program':<8}{'granted':>8}{'logged':>7}{'loadavg':>8}  "
              "measurement | goal | verdict")
    print(header)
    print("-" * len(header))
    minimal = next((r for r in rows if r["program"] == "minimal"), None)
    for r in rows:
        kind = r["case"].split("-")[0]
        if kind == "metronome" or kind == "instrument":
            measured, goal, why = clicks(r, seconds)
        elif kind == "chords":
            measured, goal, why = steps(r, seconds)
        elif kind == "key":
            measured, goal, why = keys(r, seconds)
        elif kind == "stops":
            measured, goal, why = stops(r, seconds)
        elif kind == "silence":
            measured, goal, why = silence(r, seconds, minimal)
        else:
            measured, goal, why = reconnect(r, seconds)
        if kind in ("metronome", "instrument", "chords") and r.get("gapcheck") != "ok":
            why.append(f"gap finder unproved ({r.get('gapcheck', 'not checked')})")
        verdict = "-" if r["program"] == "minimal" else ("PASS" if not why else
                                                         "FAIL (" + "; ".join(why) + ")")
        print(f"{r['case']:<14}{r['load']:<7}{r['program']:<8}{str(r.get('granted_ms', '-')):>8}"
              f"{str(r.get('logged_ms', '-')):>7}{num(r, 'loadavg'):>8}  "
              f"{measured} | {goal} | {verdict}")
    print()
    for case in dict.fromkeys(r["case"] for r in rows):
        key = MAIN.get(case.split("-")[0])
        for load in dict.fromkeys(r["load"] for r in rows):
            by = {r["program"]: r for r in rows if r["case"] == case and r["load"] == load}
            test, peer = by.get("test", {}), by.get("peer", {})
            if not key or key not in test or key not in peer:
                continue
            if key == "after_db":
                print(f"{case}, {load}: loudest 0.5 s after a Stop, test {test[key]:.1f} dBFS, "
                      f"peer {peer[key]:.1f} dBFS")
            elif peer[key] > 0:
                print(f"ratio test/peer of {key}, {case}, {load}: {test[key] / peer[key]:.2f} "
                      f"({test[key]:.3f} / {peer[key]:.3f})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
