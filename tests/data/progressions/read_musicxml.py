"""Reads a MusicXML partwise score as a notation program does: by each note's type.

Usage: read_musicxml.py FILE.  Prints one line per measure: its number, then the steps of its
notes (or "rest"), then the notes' type.  Fails when a note has no type right after its
duration, or when a measure's notes do not make one chord: the first note without <chord/>,
every other with it, all of one duration and type.
"""
import sys
import xml.etree.ElementTree as ET


def fail(message):
    sys.exit(message)


root = ET.parse(sys.argv[1]).getroot()
for measure in root.iter("measure"):
    notes = measure.findall("note")
    if not notes:
        fail("measure %s has no notes" % measure.get("number"))
    steps, types, durations = [], set(), set()
    for index, note in enumerate(notes):
        children = [child.tag for child in note]
        if "duration" not in children:
            fail("a note of measure %s has no duration" % measure.get("number"))
        after = children.index("duration") + 1
        if after >= len(children) or children[after] != "type":
            fail("a note of measure %s has no type after its duration" % measure.get("number"))
        if ("chord" in children) != (index > 0):
            fail("the notes of measure %s are no single chord" % measure.get("number"))
        types.add(note.find("type").text)
        durations.add(note.find("duration").text)
        steps.append("rest" if note.find("rest") is not None else note.find("pitch/step").text)
    if len(types) != 1 or len(durations) != 1:
        fail("the notes of measure %s differ in length" % measure.get("number"))
    print(measure.get("number"), " ".join(steps), types.pop())
