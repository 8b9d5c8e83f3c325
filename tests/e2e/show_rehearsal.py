"""The loading's rehearsal of the first frame leaves no trace in the show: a production drawn by the
capture tool with it and without it (--no-rehearsal) gives the same pictures, pixel for pixel, at
the first beats of the show and at its chosen beats (the production table's row). The capture tool
runs the millisecond counter on the show's clock, so two runs draw alike.

  show_rehearsal.py ZORVANE_CAPTURE PRODUCTION WORKING_FOLDER ARTIFACT_FOLDER BEAT...

Exits 77 (skipped) while the working folder has no track files. The pictures of both runs stay in
ARTIFACT_FOLDER/with and ARTIFACT_FOLDER/without.
"""
import os
import sys

import numpy
from PIL import Image

import show_capture

# Small: a trace shows in any picture, and both runs draw every beat. No lead-in: what the
# rehearsal leaves (a fire's history, a generator's state) stays in the show without it.
SIZE = "320x180"
LEAD_IN = "0"
FIRST_BEATS = ["0.5", "2", "8", "24"]


def main():
    capture, production, folder, out = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    beats = FIRST_BEATS + [beat for beat in sys.argv[5:] if beat not in FIRST_BEATS]
    runs = {}
    for name, options in (("with", ()), ("without", ("--no-rehearsal",))):
        runs[name] = show_capture.capture_beats(capture, production, folder, os.path.join(out, name), beats, SIZE,
                                                LEAD_IN, options)
    faults = []
    for beat, with_path, without_path in zip(beats, runs["with"], runs["without"]):
        shown = numpy.asarray(Image.open(with_path).convert("RGB"), dtype=numpy.int16)
        plain = numpy.asarray(Image.open(without_path).convert("RGB"), dtype=numpy.int16)
        difference = numpy.abs(shown - plain).max(axis=2)
        changed = int((difference > 0).sum())
        print("beat %s: %d pixels differ, by up to %d" % (beat, changed, difference.max()))
        if changed:
            faults.append("beat %s: %d pixels differ with the rehearsal, by up to %d of 255" %
                          (beat, changed, difference.max()))
    if faults:
        raise AssertionError("the rehearsal leaves a trace in the show:\n" + "\n".join(faults))


if __name__ == "__main__":
    main()
