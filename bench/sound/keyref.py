#!/usr/bin/python3
"""The reference client of the key latency: a stream of its own into the bench sink with a
5 ms buffer, kept full of silence, that presses a key or clicks the mouse through the X test
extension (as xdotool does) and writes its burst (analyze.burst) into the stream at that very
instant. Each burst's latency as the stream had it then (its buffer and the sink's latency,
from the sound server) is written to LATENCIES, one a line, in milliseconds.

  keyref.py keys LATENCIES COUNT MIN_S MAX_S   Space COUNT times, MIN_S to MAX_S apart
  keyref.py stops LATENCIES COUNT X Y          COUNT times: click at screen X, Y (Play), wait
                                               0.05 to 0.45 s, click again (Stop) with the burst
                                               and wait 0.55 s; the burst marks each Stop

The sink is the default one (PULSE_SERVER names the server); the display is DISPLAY's.
"""
import ctypes
import random
import sys
import time

import numpy as np

import analyze

RATE = analyze.RATE
BUFFER_MS = 5
CHUNK = RATE // 1000  # silence goes out 1 ms at a time, so the buffer never runs low


class SampleFormat(ctypes.Structure):
    _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]


class BufferAttr(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint32)
                for name in ("maxlength", "tlength", "prebuf", "minreq", "fragsize")]


class Reference:
    def __init__(self):
        self.pa = ctypes.CDLL("libpulse-simple.so.0")
        self.pa.pa_simple_new.restype = ctypes.c_void_p
        self.pa.pa_simple_new.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int,
                                          ctypes.c_char_p, ctypes.c_char_p,
                                          ctypes.POINTER(SampleFormat), ctypes.c_void_p,
                                          ctypes.POINTER(BufferAttr), ctypes.POINTER(ctypes.c_int)]
        self.pa.pa_simple_write.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                                            ctypes.POINTER(ctypes.c_int)]
        self.pa.pa_simple_get_latency.restype = ctypes.c_uint64
        self.pa.pa_simple_get_latency.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int)]
        self.pa.pa_simple_drain.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int)]
        self.pa.pa_simple_free.argtypes = [ctypes.c_void_p]
        frame = 8  # two channels of 32-bit float
        sample_format = SampleFormat(5, RATE, 2)  # 32-bit float, little-endian
        none = 0xFFFFFFFF
        attr = BufferAttr(none, BUFFER_MS * CHUNK * frame, none, CHUNK * frame, none)
        error = ctypes.c_int(0)
        self.stream = self.pa.pa_simple_new(None, b"bench-reference", 1, None, b"burst",
                                            ctypes.byref(sample_format), None,
                                            ctypes.byref(attr), ctypes.byref(error))
        if not self.stream:
            raise SystemExit(f"keyref: no stream (error {error.value})")
        self.silence = np.zeros((CHUNK, 2), dtype=np.float32).tobytes()
        self.burst = np.repeat(analyze.burst()[:, None], 2, axis=1).astype(np.float32).tobytes()

        self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        for name in ("XTestFakeKeyEvent", "XTestFakeButtonEvent"):
            getattr(self.xtst, name).argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("keyref: no X display")
        self.space = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(b"space"))
        self.latencies = []

    def write(self, data):
        error = ctypes.c_int(0)
        if self.pa.pa_simple_write(self.stream, data, len(data), ctypes.byref(error)) < 0:
            raise SystemExit(f"keyref: write failed (error {error.value})")

    def idle(self, seconds):
        """Keeps the stream full of silence for that long."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.write(self.silence)

    def marked(self, event):
        """Sends the X event and, the moment the X server has it, the burst."""
        event()
        self.x.XSync(self.display, 0)
        error = ctypes.c_int(0)
        self.latencies.append(self.pa.pa_simple_get_latency(self.stream, ctypes.byref(error)) / 1000.0)
        self.write(self.burst)

    def key_down(self):
        self.xtst.XTestFakeKeyEvent(self.display, self.space, 1, 0)

    def key_up(self):
        self.xtst.XTestFakeKeyEvent(self.display, self.space, 0, 0)
        self.x.XSync(self.display, 0)

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)

    def finish(self, path):
        self.idle(0.3)
        error = ctypes.c_int(0)
        self.pa.pa_simple_drain(self.stream, ctypes.byref(error))
        self.pa.pa_simple_free(self.stream)
        with open(path, "w") as f:
            f.writelines(f"{ms:.3f}\n" for ms in self.latencies)


def main(argv):
    if len(argv) != 6 or argv[1] not in ("keys", "stops"):
        sys.stderr.write(__doc__)
        return 2
    ref = Reference()
    ref.idle(1.0)  # the stream and the sink settle on their latency
    count = int(argv[3])
    if argv[1] == "keys":
        low, high = float(argv[4]), float(argv[5])
        for _ in range(count):
            ref.marked(ref.key_down)
            ref.idle(0.05)
            ref.key_up()
            ref.idle(random.uniform(low, high) - 0.05)
    else:
        x, y = int(argv[4]), int(argv[5])
        for _ in range(count):
            ref.click(x, y)
            ref.x.XSync(ref.display, 0)
            ref.idle(random.uniform(0.05, 0.45))
            ref.marked(lambda: ref.click(x, y))
            ref.idle(analyze.STOP_AFTER + analyze.STOP_WINDOW + 0.03)
    ref.finish(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
