#!/usr/bin/python3
"""Finds the onsets and the dropouts in a recording of the program's sound.

The recording is raw 32-bit float stereo at 48 kHz, as parec writes it from the null sink's
monitor. The commands:

  analyze.py clicks FILE BPM     metronome clicks: interval error against 60/BPM seconds
  analyze.py steps FILE STEP_MS  progression steps: onset k against first onset + k * STEP_MS
  analyze.py check               the finders on synthetic recordings with known onsets and gaps
  analyze.py gapcheck FILE STEP_MS  a 5 ms dropout written into a real recording is found

clicks, steps and gapcheck print one line of name=value fields for run.sh to collect.
"""
import sys

import numpy as np

RATE = 48000
BLOCK = 24  # 0.5 ms: the coarse envelope the onset search runs on
LOOKBACK_BLOCKS = 20  # 10 ms of what sounded before a candidate onset ...
GUARD_BLOCKS = 4  # ... up to 2 ms before it, so that an attack rising over a few blocks counts
# An onset is a block this many times louder than that: the ring of a chord swells to twice
# its level now and then without a new note.
RISE = 3.0
PEAK_FRACTION = 0.1  # ... and at least this part of the loudest block
QUIET = 1e-3  # nothing quieter than -60 dBFS is an onset, however silent the rest
# A dropout is a run of exactly zero samples on both channels. The synthesizer's own silence is
# never digital zero while a note or its reverb sounds; a sound fading out through the last bits
# of a 16-bit output reaches zero only from below 1e-4, so a run must be that loud just before it.
GAP_MIN_SAMPLES = 16
GAP_LEVEL = 1e-4
GAP_LOOK = 96  # 2 ms before the run


def load(path):
    data = np.fromfile(path, dtype="<f4")
    data = data[: len(data) // 2 * 2].reshape(-1, 2)
    return np.abs(data).max(axis=1)


def sliding_max(values, width):
    """out[i] = max(values[i - width:i]); 0 where nothing lies before i."""
    out = np.zeros(len(values), dtype=values.dtype)
    if len(values) > width:
        windows = np.lib.stride_tricks.sliding_window_view(values, width).max(axis=1)
        out[width:] = windows[: len(values) - width]
    for i in range(min(width, len(values))):
        out[i] = values[:i].max() if i else 0.0
    return out


def onsets(level, min_spacing):
    """Sample positions where a sound starts: a sharp rise of the envelope above the loudest
    tenth, at least min_spacing samples after the one before, refined to the first sample that
    crosses a tenth of the way from what sounded before to the new sound's peak."""
    blocks = len(level) // BLOCK
    if blocks <= LOOKBACK_BLOCKS:
        return np.array([], dtype=np.int64)
    peaks = level[: blocks * BLOCK].reshape(blocks, BLOCK).max(axis=1)
    # The sound after a dropout goes on where it stopped: over the dropout the envelope holds
    # the loudest of the 10 ms before it, so that the return is not taken for a new onset.
    held = peaks.copy()
    for start, length in gaps(level, 0, len(level)):
        first, last = -(-start // BLOCK), (start + length) // BLOCK
        if 0 < first < last:
            held[first:last] = held[max(0, first - LOOKBACK_BLOCKS) : first].max()
    before = np.zeros_like(held)
    before[GUARD_BLOCKS:] = sliding_max(held, LOOKBACK_BLOCKS)[: len(held) - GUARD_BLOCKS]
    floor = max(PEAK_FRACTION * peaks.max(), QUIET)
    candidates = np.nonzero((peaks >= floor) & (peaks >= RISE * before))[0]
    found = []
    last = -min_spacing
    for k in candidates:
        start = max(0, (k - GUARD_BLOCKS) * BLOCK)
        if start - last < min_spacing:
            continue
        prior = before[k]
        window = level[start : start + (GUARD_BLOCKS + 12) * BLOCK]
        peak = window.max()
        crossing = np.nonzero(window >= prior + 0.1 * (peak - prior))[0]
        position = start + int(crossing[0])
        found.append(position)
        last = position
    return np.array(found, dtype=np.int64)


def gaps(level, first, last):
    """(start, length) of every dropout between samples first and last."""
    part = level[first:last]
    zero = np.concatenate(([0], (part == 0).astype(np.int8), [0]))
    edges = np.diff(zero)
    starts = np.nonzero(edges == 1)[0]
    ends = np.nonzero(edges == -1)[0]
    result = []
    for s, e in zip(starts, ends):
        if e - s < GAP_MIN_SAMPLES:
            continue
        before = part[max(0, s - GAP_LOOK) : s]
        if len(before) and before.max() >= GAP_LEVEL:
            result.append((first + int(s), int(e - s)))
    return result


def gap_fields(level, found):
    if len(found) == 0:
        return {"gaps": 0, "gap_ms": 0.0}
    # From the first onset to 50 ms after the last: the stretch where something always sounds.
    found_gaps = gaps(level, int(found[0]), min(len(level), int(found[-1]) + RATE // 20))
    return {"gaps": len(found_gaps), "gap_ms": 1000.0 * sum(n for _, n in found_gaps) / RATE}


def click_fields(level, bpm):
    ideal = 60.0 / bpm
    found = onsets(level, int(0.5 * ideal * RATE))
    fields = {"onsets": len(found)}
    fields.update(gap_fields(level, found))
    if len(found) < 3:
        return fields
    intervals = np.diff(found) / RATE
    beats = np.rint(intervals / ideal).astype(int)
    single = beats == 1
    if not single.any():
        return fields
    error = (intervals[single] - ideal) * 1000.0
    fields.update(
        missed=int(np.sum(np.maximum(beats - 1, 0))),  # beats with no onset found
        # The spread about the ideal interval, not about the mean: a steady bias counts too.
        sd_ms=float(np.sqrt(np.mean(error**2))),
        worst_ms=float(np.max(np.abs(error))),
        median_ms=float(np.median(np.abs(error))),
    )
    return fields


def step_fields(level, step_ms):
    step = step_ms / 1000.0
    found = onsets(level, int(0.5 * step * RATE))
    fields = {"onsets": len(found)}
    fields.update(gap_fields(level, found))
    if len(found) < 3:
        return fields
    times = (found - found[0]) / RATE
    index = np.rint(times / step).astype(int)
    error = np.abs(times - index * step)[1:] * 1000.0
    fields.update(
        missed=int(index[-1] + 1 - len(np.unique(index))),  # steps with no onset found
        median_ms=float(np.median(error)),
        worst_ms=float(np.max(error)),
    )
    return fields


def print_fields(fields):
    print(" ".join(f"{k}={v:.3f}" if isinstance(v, float) else f"{k}={v}" for k, v in fields.items()))


# ---- the self-check ---------------------------------------------------------------------------


def synthetic(onset_samples, seconds, rng, tone_hz, decay_s, ring_level):
    """A recording with a struck tone at each onset over a faint noise floor and, when ring_level
    is given, a previous note still ringing at that level (as a chord's tail under the next)."""
    n = int(seconds * RATE)
    out = rng.normal(0.0, 1e-6, n)
    t = np.arange(int(4 * decay_s * RATE)) / RATE
    attack = np.minimum(1.0, t / 0.0015)  # 1.5 ms attack, as slow as a chord's
    note = 0.3 * attack * np.exp(-t / decay_s) * np.sin(2 * np.pi * tone_hz * t)
    for i, s in enumerate(onset_samples):
        part = note * (1.0 + 0.2 * rng.uniform(-1, 1))
        end = min(n, s + len(part))
        out[s:end] += part[: end - s]
    if ring_level:
        out += ring_level * np.sin(2 * np.pi * 220.0 * np.arange(n) / RATE)
    return np.abs(np.stack([out, out * 0.9], axis=1)).max(axis=1).astype(np.float32)


def check():
    rng = np.random.default_rng(7)
    problems = []

    def expect(condition, text):
        print(("ok   " if condition else "FAIL ") + text)
        if not condition:
            problems.append(text)

    # Clicks at 97 bpm whose intervals wander by a known amount.
    ideal = 60.0 / 97
    jitter = rng.uniform(-2e-3, 2e-3, 40)
    times = 0.3 + np.arange(40) * ideal + jitter
    samples = np.rint(times * RATE).astype(int)
    level = synthetic(samples, times[-1] + 0.7, rng, 1800.0, 0.03, 0.0)
    found = onsets(level, int(0.5 * ideal * RATE))
    expect(len(found) == len(samples), f"clicks: {len(found)} of {len(samples)} onsets found")
    if len(found) == len(samples):
        off = np.abs(found - samples)
        expect(off.max() <= 24, f"clicks: every onset within 0.5 ms (worst {off.max()} samples)")
        measured = click_fields(level, 97)
        true_error = np.abs(np.diff(samples) / RATE - ideal) * 1000
        expect(abs(measured["worst_ms"] - true_error.max()) < 0.1,
               f"clicks: worst {measured['worst_ms']:.3f} ms, made {true_error.max():.3f} ms")
        expect(measured["gaps"] == 0, "clicks: no gap where none was made")

    # Steps every 250 ms over the ringing of the ones before, each 1 ms late or early.
    step = 0.25
    shift = np.where(np.arange(32) % 2 == 0, 1e-3, -1e-3)
    shift[0] = 0
    times = 0.2 + np.arange(32) * step + shift
    samples = np.rint(times * RATE).astype(int)
    level = synthetic(samples, times[-1] + 0.5, rng, 440.0, 0.12, 0.02)
    measured = step_fields(level, 250)
    expect(measured["onsets"] == 32, f"steps: {measured['onsets']} of 32 onsets found")
    expect(abs(measured.get("median_ms", 0) - 1.0) < 0.1,
           f"steps: median error {measured.get('median_ms', 0):.3f} ms, made 1 ms")
    # A long dropout in the ring of a step, past the shortest spacing of onsets: the sound's
    # return is no onset.
    found = onsets(level, int(0.5 * step * RATE))
    cut = level.copy()
    cut[samples[10] + RATE * 15 // 100 : samples[10] + RATE * 175 // 1000] = 0.0
    again = onsets(cut, int(0.5 * step * RATE))
    expect(np.array_equal(again, found), "steps: the return after a 25 ms dropout is no onset")

    # Dropouts: zeros written into a sounding stretch are found with their length; the same
    # number of zeros where the sound has faded to nothing are not.
    cut = level.copy()
    made = [(int(1.03 * RATE), 240), (int(3.51 * RATE), 60), (int(6.2 * RATE), 1000)]
    for s, n in made:
        cut[s : s + n] = 0.0
    faded = np.zeros(RATE, dtype=np.float32)
    faded[:RATE // 2] = 5e-5  # the last bit of a tail, then digital silence
    with_silence = np.concatenate((cut, faded, cut[: RATE]))
    found_gaps = gaps(with_silence, 0, len(with_silence))
    expect(found_gaps == made, f"gaps: found {found_gaps}, made {made}")
    short = level.copy()
    short[RATE : RATE + GAP_MIN_SAMPLES - 1] = 0.0
    expect(gaps(short, 0, len(short)) == [], "gaps: a run shorter than the minimum is no gap")
    expect(len(onsets(np.zeros(RATE, dtype=np.float32), RATE // 10)) == 0,
           "silence: no onset in a recording of digital silence")
    print("self-check " + ("passed" if not problems else f"FAILED ({len(problems)})"))
    return 0 if not problems else 1


def gap_check(path, step_ms):
    """Writes 5 ms of digital silence into the sounding part of a real recording, 20 to 80 ms
    after an onset and clear of every dropout already there, and checks that exactly that one
    more dropout is found, at its place and with its length."""
    level = load(path)
    found = onsets(level, int(0.5 * step_ms / 1000.0 * RATE))
    if len(found) < 3:
        print("gapcheck=no-onsets")
        return 1
    last = min(len(level), int(found[-1]) + RATE // 20)
    before = gaps(level, int(found[0]), last)
    length = RATE // 200
    margin = RATE // 100  # 10 ms clear of every dropout already there
    places = (int(onset) + RATE * ms // 1000 for onset in found[1:-1] for ms in (20, 40, 60, 80))
    for start in places:
        if all(start + length + margin < s or s + n + margin < start for s, n in before):
            break
    else:
        print("gapcheck=no-clear-place")
        return 1
    cut = level.copy()
    cut[start : start + length] = 0.0
    after = gaps(cut, int(found[0]), last)
    added = sorted(set(after) - set(before))
    ok = len(after) == len(before) + 1 and added == [(start, length)]
    print("gapcheck=" + ("ok" if ok else f"FAIL:{len(added)}-found"))
    return 0 if ok else 1


def main(argv):
    if len(argv) == 2 and argv[1] == "check":
        return check()
    if len(argv) == 4 and argv[1] == "clicks":
        print_fields(click_fields(load(argv[2]), float(argv[3])))
        return 0
    if len(argv) == 4 and argv[1] == "gapcheck":
        return gap_check(argv[2], float(argv[3]))
    if len(argv) == 4 and argv[1] == "steps":
        print_fields(step_fields(load(argv[2]), float(argv[3])))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
