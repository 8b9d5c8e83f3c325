#!/usr/bin/python3
"""Checks the star-system production's timeline where the show's text meets the picture's edge.

Usage: star_system_timeline_test.py
"""
import os
import re
import sys
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools", "timeline"))
import compile_timeline  # noqa: E402

TIMELINE = os.path.join(SOURCE, "productions", "p8-star-system", "timeline.txt")
SCENES = 9
TEXT_SCENE = 0
SCENE_SLOTS = ("ActiveScene1st", "ActiveScene2nd", "ActiveScene3rd", "ActiveScene4th")
LAST_ROW = 512 * compile_timeline.ROWS_PER_BEAT
STEP = compile_timeline.INTERPOLATIONS["step"]
# A line's baseline sits this far up the text area (a fraction of its height) at face size 64: its
# descenders reach about a quarter of the size below it and must stay inside the picture.
LOWEST_BASELINE_AT_64 = 0.1
# The text scene's own values for its tracks that the timeline may leave without keys.
TEXT_DEFAULTS = {"textFade": 1.0, "textFade2": 1.0, "textY": 0.12, "textY2": 0.02, "textSize": 64.0}


def read_keys():
    with open(TIMELINE, encoding="utf-8") as stream:
        text = stream.read()
    # Every track the timeline names counts as registered: the build's own test checks the names.
    names = sorted({m.group(1) for m in re.finditer(r"^\s*[-0-9./]+\s+(\S+)\s", text, re.MULTILINE)})
    keys = compile_timeline.parse_timeline(TIMELINE, text, names, SCENES)
    for track, default in TEXT_DEFAULTS.items():
        keys.setdefault(track, [(0, default, STEP)])
    return keys


def key_around(keys, row):
    """The key in force on a row and the one after it (None past the last); the first key holds
    before it."""
    before = [k for k in keys if k[0] <= row]
    current = before[-1] if before else keys[0]
    later = [k for k in keys if k[0] > row]
    return current, later[0] if later else None


def value_range(keys, row):
    """The smallest and largest value a track takes on a row: a moving key heads for the next one."""
    current, following = key_around(keys, row)
    if current[2] == STEP or following is None:
        return current[1], current[1]
    return min(current[1], following[1]), max(current[1], following[1])


class TextLines(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.keys = read_keys()

    def test_shown_lines_keep_their_descenders_inside_the_picture(self):
        text_rows = [row for row in range(LAST_ROW)
                     if any(key_around(self.keys[slot], row)[0][1] == TEXT_SCENE
                            for slot in SCENE_SLOTS if slot in self.keys)]
        self.assertTrue(text_rows, "the show has text")
        for fade, height in (("textFade", "textY"), ("textFade2", "textY2")):
            with self.subTest(line=height):
                low = [row / compile_timeline.ROWS_PER_BEAT for row in text_rows
                       if value_range(self.keys[fade], row)[1] > 0
                       and value_range(self.keys[height], row)[0]
                       < LOWEST_BASELINE_AT_64 * value_range(self.keys["textSize"], row)[1] / 64]
                if low:
                    self.fail(f"{height} too near the bottom edge for its descenders from beat {low[0]} to {low[-1]}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
