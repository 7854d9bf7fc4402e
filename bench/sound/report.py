#!/usr/bin/python3
"""Prints the table of run.sh's measurements, a verdict on each against the goals, and the
ratio of the scheduled path's median error to the immediate path's.

usage: report.py SECONDS_PER_CASE < results   (one line of name=value fields per case)
"""
import sys

BPM = {"metronome-120": 120, "metronome-97": 97}


def parse(line):
    fields = dict(item.split("=", 1) for item in line.split())
    for key, value in fields.items():
        try:
            fields[key] = float(value) if "." in value else int(value)
        except ValueError:
            pass
    return fields


def expected_onsets(case, seconds):
    return seconds * BPM[case] / 60.0 if case in BPM else seconds / 0.25


def verdict(r, seconds):
    """(passed, why not) against the goals for the case and the load."""
    why = []
    wanted = expected_onsets(r["case"], seconds)
    if r.get("onsets", 0) < 0.9 * wanted or "worst_ms" not in r:
        return False, f"{r.get('onsets', 0)} onsets of about {wanted:.0f}"
    if r.get("missed", 0) > 0:
        why.append(f"{r['missed']} missed")
    if r["load"] == "idle":
        if r["gaps"] > 0:
            why.append(f"{r['gaps']} gaps")
        if r["case"] in BPM:
            if r["sd_ms"] > 0.6:
                why.append("sd > 0.6 ms")
            if r["worst_ms"] > 1.5:
                why.append("worst > 1.5 ms")
        else:
            if r["median_ms"] >= 1.0:
                why.append("median >= 1 ms")
            if r["worst_ms"] >= 1.5:
                why.append("worst >= 1.5 ms")
    else:
        # At most 2 gaps in 30 s; shorter quick runs are held to the same 2.
        allowed = int(2 * max(seconds, 30) / 30)
        if r["gaps"] > allowed:
            why.append(f"{r['gaps']} gaps > {allowed}")
        if r["worst_ms"] >= 10.0:
            why.append("worst >= 10 ms")
    return not why, "; ".join(why)


def number(r, key):
    return f"{r[key]:.2f}" if key in r else "-"


def main(argv):
    seconds = float(argv[1]) if len(argv) > 1 else 30.0
    rows = [parse(line) for line in sys.stdin if line.strip()]
    print()
    print(f"The sound as heard, recorded from a null sink at 48 kHz, {seconds:g} s a case.")
    print("metronome: error of each click interval against 60/bpm (sd about the ideal, worst,")
    print("median); chords: error of step k against the first onset + k x 250 ms (median, worst).")
    print("gaps: runs of digital silence inside the sound (count, total ms). loadavg: the")
    print("machine's 1-minute load average before the case, without the busy processes.")
    print()
    header = (f"{'case':<14}{'load':<6}{'path':<11}{'onsets':>7}{'gaps':>6}{'gap ms':>8}"
              f"{'sd ms':>8}{'median':>8}{'worst':>8}{'loadavg':>8}  verdict")
    print(header)
    print("-" * len(header))
    for r in rows:
        passed, why = verdict(r, seconds)
        sd = number(r, "sd_ms") if r["case"] in BPM else ""
        print(f"{r['case']:<14}{r['load']:<6}{r['path']:<11}{r.get('onsets', 0):>7}"
              f"{r.get('gaps', 0):>6}{r.get('gap_ms', 0.0):>8.1f}{sd:>8}"
              f"{number(r, 'median_ms'):>8}{number(r, 'worst_ms'):>8}{number(r, 'loadavg'):>8}  "
              + ("PASS" if passed else "FAIL (" + why + ")"))
    print()
    print("Goals, idle: no gap; clicks sd <= 0.6 ms and worst <= 1.5 ms; chord steps median < 1 ms")
    print("and worst < 1.5 ms. With 8 busy processes: at most 2 gaps in 30 s and worst < 10 ms.")
    unproved = [r for r in rows if r.get("gapcheck") != "ok"]
    for r in unproved:
        print(f"gap finder unproved on {r['case']}, {r['load']}, {r['path']}: "
              f"a dropout written into the recording: {r.get('gapcheck', 'not checked')}")
    print()
    print("key press latency as the server granted it (the stream's buffer and the sink's latency,")
    print("median over the cases; a key also waits up to one period of the synthesizer):")
    for path in dict.fromkeys(r["path"] for r in rows):
        granted = sorted(r["granted_ms"] for r in rows
                         if r["path"] == path and isinstance(r.get("granted_ms"), float))
        shown = f"{granted[len(granted) // 2]:.1f} ms" if granted else "not known"
        print(f"  {path}: {shown}")
    print("  (the old path's buffer was configured as 2 x 240 frames, 10 ms)")
    print()
    for case in dict.fromkeys(r["case"] for r in rows):
        for load in dict.fromkeys(r["load"] for r in rows):
            by_path = {r["path"]: r for r in rows if r["case"] == case and r["load"] == load}
            old, new = by_path.get("immediate"), by_path.get("scheduled")
            if not old or not new or "median_ms" not in old or "median_ms" not in new:
                continue
            if old["median_ms"] > 0:
                print(f"ratio scheduled/immediate of the median error, {case}, {load}: "
                      f"{new['median_ms'] / old['median_ms']:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
