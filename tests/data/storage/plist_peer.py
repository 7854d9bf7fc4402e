# Python's plistlib as a peer of our property-list text.
#   read FILE   load FILE with plistlib and print its values as JSON
#   write FILE  write a sample document of every kind to FILE and print its values as JSON
import base64
import datetime
import json
import plistlib
import sys


def values(v):
    if isinstance(v, bool):
        return {"t": "boolean", "v": v}
    if isinstance(v, int):
        return {"t": "integer", "v": v}
    if isinstance(v, float):
        return {"t": "real", "v": v}
    if isinstance(v, str):
        return {"t": "string", "v": v}
    if isinstance(v, bytes):
        return {"t": "data", "v": base64.b64encode(v).decode("ascii")}
    if isinstance(v, datetime.datetime):
        return {"t": "date", "v": "%04d-%02d-%02d %02d:%02d:%02d" % (
            v.year, v.month, v.day, v.hour, v.minute, v.second)}
    if isinstance(v, list):
        return {"t": "array", "v": [values(x) for x in v]}
    if isinstance(v, dict):
        return {"t": "dict", "v": [[k, values(x)] for k, x in v.items()]}
    raise TypeError(type(v))


def sample():
    chord = {"type": "Minor 7", "root": 3, "inversion": -1, "octavepos": 4, "beats": 1.5,
             "num": 1, "denom": 2, "whole": 1, "lyrics": "la & <la>"}
    return {
        "velocity": 110,
        "negative": -2147483648,
        "largest": 2147483647,
        "ratio": 0.1,
        "tiny": 2.5e-300,
        "whole real": 3.0,
        "on": True,
        "off": False,
        "empty": "",
        "unicode": "caf\u00e9 \u266d \U0001D11E",
        "spaces": "  padded  ",
        "multi\nline key": "first\nsecond",
        "when": datetime.datetime(2009, 3, 5, 7, 4, 9),
        "early": datetime.datetime(812, 1, 2, 3, 4, 5),
        "blob": bytes(range(256)) * 2,
        "no bytes": b"",
        "nothing": {},
        "none": [],
        "progressions": [{"title": "Blues", "tempo": 96, "composer": "", "playLooped": True,
                          "chords": [chord, dict(chord, root=8)]}],
    }


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "read":
        with open(path, "rb") as f:
            data = plistlib.load(f)
    else:
        data = sample()
        with open(path, "wb") as f:
            plistlib.dump(data, f, sort_keys=False)
    print(json.dumps(values(data)))


main()
