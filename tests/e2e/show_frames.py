"""Pictures of a production at its chosen beats across the show (the production table's row),
drawn by the capture tool in the production's working folder and kept as PNG artifacts: none may
be blank, and no two in a row may be the same.

  show_frames.py ZORVANE_CAPTURE PRODUCTION WORKING_FOLDER ARTIFACT_FOLDER BEAT...

Exits 77 (skipped) while the working folder has no track files: the timeline is compiled once the
build has the production's list of registered tracks.
"""
import os
import sys

import numpy
from PIL import Image

import show_capture

# A picture is blank when it is one flat colour, or so dark that nothing shows.
MIN_SPREAD = 6.0
MIN_MEAN = 4.0
# Mean difference per channel (0 to 255) that two pictures must at least have.
MIN_CHANGE = 2.0


def main():
    capture, production, folder, out = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    beats = sys.argv[5:]
    if len(beats) < 2:
        raise AssertionError("the production table gives %d chosen beats; a show needs several" % len(beats))
    paths = show_capture.capture_beats(capture, production, folder, out, beats)
    files = [os.path.basename(path) for path in paths]
    pictures = [numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.float64) for path in paths]
    faults = []
    for name, picture in zip(files, pictures):
        spread, mean = picture.std(), picture.mean()
        print("%s: mean %.1f, spread %.1f" % (name, mean, spread))
        if spread < MIN_SPREAD or mean < MIN_MEAN:
            faults.append("%s is blank (mean %.1f, spread %.1f)" % (name, mean, spread))
    for (a, first), (b, second) in zip(zip(files, pictures), zip(files[1:], pictures[1:])):
        change = numpy.abs(first - second).mean()
        if change < MIN_CHANGE:
            faults.append("%s and %s are the same picture (mean difference %.2f)" % (a, b, change))
    if faults:
        raise AssertionError("\n".join(faults))


if __name__ == "__main__":
    main()
