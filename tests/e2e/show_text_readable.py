"""Pictures of a production at the moments its words stand to be read (titles, greetings), drawn by
the capture tool in the production's working folder and kept as PNG artifacts. In each picture the
letters are the bright pixels; they must lie inside the picture with a margin on every side, stand
out from the background between and around them, and leave room between them (a slab lit all over
is no lettering).

  show_text_readable.py ZORVANE_CAPTURE PRODUCTION WORKING_FOLDER ARTIFACT_FOLDER TEXT_LIST

TEXT_LIST holds one moment a line: a beat and what is shown then; '#' starts a comment.
Exits 77 (skipped) while the working folder has no track files.
"""
import os
import sys

import numpy
from PIL import Image

import show_capture
# A pixel belongs to the letters from this luminance (0 to 255) up.
LETTER_LUMINANCE = 150.0
# A row or column is part of the lettering when it holds at least this many letter pixels; a lone
# spark is not.
MIN_LINE_PIXELS = 3
# The free border the letters must leave, as a fraction of the picture's width and height.
MARGIN = 0.03
# Letter against background: the Michelson contrast of their median luminances (0.45: the letters
# at about 2.6 times the luminance of what lies between them).
MIN_CONTRAST = 0.45
# The longest unbroken run of letter pixels along a row, as a fraction of the picture's width: a
# word's letters stand apart, so a run this long is a lit slab or letters melted into one.
MAX_RUN = 0.25


def read_moments(path):
    moments = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            beat, _, label = line.partition(" ")
            try:
                float(beat)
            except ValueError:
                raise AssertionError("%s:%d: '%s' is not a beat" % (path, number, beat))
            if not label.strip():
                raise AssertionError("%s:%d: beat %s says nothing about what is shown" % (path, number, beat))
            moments.append((beat, label.strip()))
    if not moments:
        raise AssertionError("%s lists no moments" % path)
    return moments


def luminance(picture):
    return picture @ numpy.array([0.2126, 0.7152, 0.0722])


def longest_run(mask):
    """The longest run of set pixels along any row."""
    edges = numpy.diff(numpy.pad(mask.astype(numpy.int8), ((0, 0), (1, 1))), axis=1)
    starts, ends = numpy.nonzero(edges == 1), numpy.nonzero(edges == -1)
    return int((ends[1] - starts[1]).max()) if starts[1].size else 0


def lettering_faults(y):
    """What keeps the letters of one picture (its luminance) from reading; empty when they read."""
    letters = y >= LETTER_LUMINANCE
    rows = numpy.flatnonzero(letters.sum(axis=1) >= MIN_LINE_PIXELS)
    columns = numpy.flatnonzero(letters.sum(axis=0) >= MIN_LINE_PIXELS)
    if rows.size == 0 or columns.size == 0:
        return ["no letters (no pixel reaches luminance %.0f)" % LETTER_LUMINANCE]
    height, width = y.shape
    top, bottom, left, right = rows[0], rows[-1], columns[0], columns[-1]
    faults = []
    margin_x, margin_y = MARGIN * width, MARGIN * height
    if left < margin_x or right >= width - margin_x or top < margin_y or bottom >= height - margin_y:
        faults.append("letters span x %d..%d, y %d..%d of %dx%d: closer than %.0f%% to an edge"
                      % (left, right, top, bottom, width, height, 100 * MARGIN))
    run = longest_run(letters)
    if run > MAX_RUN * width:
        faults.append("an unbroken run of %d letter pixels along a row: a lit slab or letters run together" % run)
    box = (slice(top, bottom + 1), slice(left, right + 1))
    inside, lit = y[box], letters[box]
    if lit.all():
        return faults + ["no background between the letters"]
    fore, back = numpy.median(inside[lit]), numpy.median(inside[~lit])
    contrast = (fore - back) / (fore + back)
    if contrast < MIN_CONTRAST:
        faults.append("letters at luminance %.0f against %.0f around them: contrast %.2f, below %.2f"
                      % (fore, back, contrast, MIN_CONTRAST))
    return faults


def main():
    capture, production, folder, out, listing = sys.argv[1:6]
    moments = read_moments(listing)
    paths = show_capture.capture_beats(capture, production, folder, out, [beat for beat, _ in moments])
    faults = []
    for path, (beat, label) in zip(paths, moments):
        name = os.path.basename(path)
        picture = numpy.asarray(Image.open(path).convert("RGB"), dtype=numpy.float64)
        found = lettering_faults(luminance(picture))
        print("%s (%s): %s" % (name, label, "; ".join(found) if found else "reads"))
        faults += ["beat %s, %s: %s" % (beat, label, fault) for fault in found]
    if faults:
        raise AssertionError("\n".join(faults))


if __name__ == "__main__":
    main()
