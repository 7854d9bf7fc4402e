#!/usr/bin/python3
"""Finds the onsets and the dropouts in a recording of the program's sound.

The recording is raw 32-bit float stereo at 48 kHz, as parec writes it from the null sink's
monitor. The commands:

  analyze.py clicks FILE BPM     metronome clicks: interval error against 60/BPM seconds
  analyze.py steps FILE STEP_MS  progression steps: onset k against first onset + k * STEP_MS
  analyze.py keys FILE LATENCIES  key press to sound: the program's onset after each burst of
                                 the reference client (keyref.py), plus the reference's latency
  analyze.py stops FILE LATENCIES  the level 0.5 s after each Stop that the reference marked
  analyze.py check               the finders on synthetic recordings with known onsets and gaps
  analyze.py gapcheck FILE STEP_MS  a 5 ms dropout written into a real recording is found

LATENCIES is the file keyref.py writes: the reference stream's latency in ms at each burst, one
a line. Every command but check prints one line of name=value fields for run.sh to collect.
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


def load_frames(path):
    data = np.fromfile(path, dtype="<f4")
    return data[: len(data) // 2 * 2].reshape(-1, 2)


def load(path):
    return np.abs(load_frames(path)).max(axis=1)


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


# The reference client's burst (keyref.py writes it, the finder below looks for it): 5 ms of
# noise, the same on both channels. Noise correlates with itself only at one lag and hardly with
# the tones of the program, so its place is found to the sample under a sounding chord, and as
# the sink's float mix is a plain sum it can be taken out of the recording exactly.
BURST_FRAMES = 240
BURST_AMPLITUDE = 0.5
BURST_FOUND = 0.5  # a lag whose correlation reaches half the burst's energy holds a burst


def burst():
    rng = np.random.default_rng(20261224)
    return (BURST_AMPLITUDE * rng.uniform(-1.0, 1.0, BURST_FRAMES)).astype(np.float32)


def find_bursts(channel):
    """Sample positions of the reference's bursts in one channel of a recording."""
    pattern = burst().astype(np.float64)
    n = len(channel) + len(pattern)
    size = 1 << (n - 1).bit_length()
    corr = np.fft.irfft(np.fft.rfft(channel.astype(np.float64), size)
                        * np.conj(np.fft.rfft(pattern, size)), size)[: len(channel)]
    above = np.nonzero(corr >= BURST_FOUND * np.dot(pattern, pattern))[0]
    found = []
    for k in above:
        if found and k - found[-1] < BURST_FRAMES:
            if corr[k] > corr[found[-1]]:
                found[-1] = int(k)
            continue
        found.append(int(k))
    return found


def without_bursts(frames, positions):
    rest = frames.astype(np.float64)
    pattern = burst()
    for p in positions:
        end = min(len(rest), p + BURST_FRAMES)
        rest[p:end] -= pattern[: end - p, None]
    return rest


def read_latencies(path):
    with open(path) as f:
        return [float(line) for line in f if line.strip()]


def key_fields(frames, latencies):
    """The latency from each key press to the program's sound: the reference wrote its burst
    at the instant of the key event, so the program's onset minus the burst's onset plus the
    latency the reference's stream had at that instant (its buffer and the sink's) is the time
    from the key to the program's sound as heard."""
    positions = find_bursts(frames[:, 0])
    fields = {"keys": len(latencies), "bursts": len(positions)}
    if len(positions) != len(latencies):
        return fields
    level = np.abs(without_bursts(frames, positions)).max(axis=1)
    found = onsets(level, int(0.3 * RATE))
    heard = []
    for p, reference_ms in zip(positions, latencies):
        after = found[(found >= p - RATE // 20) & (found < p + RATE // 2)]
        if len(after):
            heard.append(1000.0 * (after[0] - p) / RATE + reference_ms)
    fields["heard"] = len(heard)
    fields["ref_ms"] = float(np.median(latencies))
    if heard:
        fields.update(median_ms=float(np.median(heard)), worst_ms=float(np.max(heard)),
                      first_ms=float(heard[0]))
    return fields


# After a Stop the last notes end and the reverb rings out: in the program's recordings of the
# organ the tail of ended notes has fallen to -50 dBFS by 0.4 s and to about -60 dBFS at 0.5 s,
# while a note left sounding holds the organ's level (about -18 dBFS for one chord). Halfway,
# -40 dBFS, is 20 dB clear of both: anything louder at 0.5 s is a note the Stop left on.
STOP_AFTER = 0.5
STOP_WINDOW = 0.02
STOP_SILENT = 1e-2


def stop_fields(frames, latencies):
    positions = find_bursts(frames[:, 0])
    fields = {"stops": len(latencies), "marked": len(positions)}
    if len(positions) != len(latencies) or not positions:
        return fields
    level = np.abs(without_bursts(frames, positions)).max(axis=1)
    after, playing = [], []
    for p, reference_ms in zip(positions, latencies):
        stop = p - int(round(reference_ms * RATE / 1000.0))
        first = stop + int(STOP_AFTER * RATE)
        window = level[first : first + int(STOP_WINDOW * RATE)]
        if len(window) == 0:
            break
        after.append(float(window.max()))
        playing.append(float(level[max(0, stop - RATE // 10) : stop].max(initial=0.0)))
    after = np.array(after)
    fields["checked"] = len(after)
    fields["sounding"] = int(np.sum(after >= STOP_SILENT))
    fields["after_db"] = float(20 * np.log10(max(after.max(), 1e-9)))
    fields["playing_db"] = float(20 * np.log10(max(np.median(playing), 1e-9)))
    return fields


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
    if len(found):
        fields["first_s"] = float(found[0] / RATE)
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
    # A step whose place fell in a dropout (or just after it) could not be heard there: it
    # counts apart, so that what is measured after a dropout is whether the grid held.
    dropouts = gaps(level, int(found[0]), len(level))
    places = found[0] + index[1:] * step * RATE
    in_dropout = np.zeros(len(places), dtype=bool)
    for start, length in dropouts:
        in_dropout |= (places >= start - RATE // 1000) & (places <= start + length + RATE // 100)
    fields.update(
        missed=int(index[-1] + 1 - len(np.unique(index))),  # steps with no onset found
        moved=int(np.sum(error > MOVED_MS)),
        moved_clear=int(np.sum((error > MOVED_MS) & ~in_dropout)),
        median_ms=float(np.median(error)),
        worst_ms=float(np.max(error)),
    )
    # The most dropouts within any 30 s of the recording.
    starts = np.array([s for s, _ in dropouts], dtype=np.int64)
    fields["gaps30"] = int(max((np.sum((starts >= s) & (starts < s + 30 * RATE)) for s in starts),
                               default=0))
    return fields


MOVED_MS = 1.5  # a step heard farther than this from its place has moved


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
    # A repeated identical click, as the metronome renders it, at known samples: every onset is
    # found at the same offset from its click, whatever the click's place within a block (the
    # spacing at these tempi is no whole number of blocks, nor of samples), so the intervals
    # are measured to the sample.
    t = np.arange(int(0.3 * RATE)) / RATE
    click = (0.4 * np.minimum(1.0, t / 2e-4) * (np.exp(-t / 0.015) + 0.01 * np.exp(-t / 0.2))
             * np.sin(2 * np.pi * 1500.0 * t))
    for bpm in (80, 97, 128, 140):
        spacing = 60.0 * RATE / bpm
        made = np.rint(0.2 * RATE + 1.37 + np.arange(24) * spacing).astype(int)
        out = np.zeros(made[-1] + len(click))
        for m in made:
            out[m : m + len(click)] += click
        level = np.abs(out).astype(np.float32)
        found = onsets(level, int(0.5 * spacing))
        same = len(found) == len(made) and len(set((found - made).tolist())) == 1
        expect(same, f"clicks at {bpm} bpm: every onset at one offset from its click")
        measured = click_fields(level, bpm)
        error = (np.diff(made) - spacing) / RATE * 1000.0
        expect(abs(measured.get("worst_ms", -1) - np.abs(error).max()) < 1e-6
               and abs(measured.get("sd_ms", -1) - np.sqrt(np.mean(error**2))) < 1e-6,
               f"clicks at {bpm} bpm: sd and worst as made ({np.abs(error).max():.4f} ms)")

    # Key presses: a burst of the reference at each press, under the ringing of the chords,
    # and the program's sound a known time after it.
    presses = np.rint(RATE * (0.3 + np.cumsum(rng.uniform(0.5, 0.9, 12)))).astype(int)
    delays = rng.uniform(0.002, 0.03, len(presses))
    sounds = presses + np.rint(delays * RATE).astype(int)
    level = synthetic(sounds, presses[-1] / RATE + 0.6, rng, 440.0, 0.12, 0.0)
    frames = np.stack([level, level], axis=1).astype(np.float64)
    frames[:, 1] *= -1.0  # the level's sign is lost; the other channel shows it need not agree
    for p in presses:
        frames[p : p + BURST_FRAMES] += burst()[:, None]
    expect(find_bursts(frames[:, 0]) == presses.tolist(), "keys: every burst found to the sample")
    references = rng.uniform(4.0, 6.0, len(presses))
    measured = key_fields(frames, references.tolist())
    made = delays * 1000.0 + references
    expect(measured.get("heard") == len(presses)
           and abs(measured.get("median_ms", 0) - np.median(made)) < 0.5
           and abs(measured.get("worst_ms", 0) - made.max()) < 0.5,
           f"keys: median {measured.get('median_ms', 0):.2f} ms and worst "
           f"{measured.get('worst_ms', 0):.2f} ms, made {np.median(made):.2f} and {made.max():.2f}")

    # Stops: a held tone ended by each Stop rings out in 0.1 s; one that a Stop leaves on is found.
    stops = np.rint(RATE * (0.5 + np.arange(8) * 1.0)).astype(int)
    n = stops[-1] + RATE
    held = np.zeros(n)
    tone = 0.2 * np.sin(2 * np.pi * 330.0 * np.arange(n) / RATE)
    for i, stop in enumerate(stops):
        start = stop - RATE * 3 // 10
        end = stop + RATE if i == 5 else stop
        held[start:end] = 1.0
        held[end : end + RATE // 10] = np.linspace(1.0, 0.0, RATE // 10)
    frames = np.stack([tone * held] * 2, axis=1)
    for stop in stops:
        frames[stop + 240 : stop + 240 + BURST_FRAMES] += burst()[:, None]
    measured = stop_fields(frames, [5.0] * len(stops))
    expect(measured.get("checked") == len(stops) and measured.get("sounding") == 1,
           f"stops: {measured.get('sounding')} of {len(stops)} left sounding, made 1")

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
    if len(argv) == 4 and argv[1] in ("keys", "stops"):
        measure = key_fields if argv[1] == "keys" else stop_fields
        print_fields(measure(load_frames(argv[2]), read_latencies(argv[3])))
        return 0
    if len(argv) == 4 and argv[1] == "steps":
        print_fields(step_fields(load(argv[2]), float(argv[3])))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
