#!/usr/bin/python3
"""What a producer checks in a mixdown, section by section: where the energy sits (below 120 Hz,
120-1500 Hz, 1.5-6 kHz, above 6 kHz), how loud it sounds (integrated loudness with the K-weighting
of ITU BS.1770 and its gates), how high it peaks, and how hard the limiter works.

The song is a score rendered and mastered as make_music does it, or with --stream an encoded
stream as a player decodes it (then without the limiter's columns). The sections are those of a
timeline ("section NAME at BEAT" lines, names that share a beat joined by "/"), each up to the next
one and the last to the song's end.

Usage: band_report.py --score productions/<slug>/score.py [--timeline productions/<slug>/timeline.txt]
                      [--stream STREAM.mp3] [--spectrogram PNG FROM TO]...
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))

from tools.music import make_music, synth  # noqa: E402

BANDS = ((None, 120.0, "<120"), (120.0, 1500.0, "120-1.5k"), (1500.0, 6000.0, "1.5-6k"), (6000.0, None, ">6k"))
SECTION = re.compile(r"^\s*section\s+(\S+)(?:\s+at\s+(\S+))?\s*(?:#.*)?$")
BLOCK_S = 0.4
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0


def timeline_sections(path, length_beats):
    """(start, end, name) for each beat where a section of the timeline starts."""
    starts = {}
    with open(path, encoding="utf-8") as timeline:
        for line in timeline:
            match = SECTION.match(line)
            if match:
                beat = float(match.group(2) or 0)
                starts.setdefault(beat, []).append(match.group(1))
    beats = sorted(b for b in starts if b < length_beats)
    ends = beats[1:] + [float(length_beats)]
    return [(b, e, "/".join(starts[b])) for b, e in zip(beats, ends)]


def k_weighting(f, rate=synth.RATE):
    """The magnitude of BS.1770's K filter (its high shelf, then its high-pass) at frequencies f,
    from the filter's analogue prototype at any sample rate."""
    z = np.exp(-2j * np.pi * np.asarray(f, dtype=np.float64) / rate)

    def response(b, a):
        return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)

    k = np.tan(np.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10.0 ** (3.999843853973347 / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = response(((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0),
                     (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0))
    k = np.tan(np.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1.0 + k / q + k * k
    high_pass = response((1.0, -2.0, 1.0), (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0))
    return np.abs(shelf * high_pass)


def loudness(x):
    """Integrated loudness in LUFS of stereo x: K-weighted (as a zero-phase magnitude, which keeps
    the energy the filter would), 400 ms blocks every 100 ms, the absolute and the relative gate."""
    spectrum = np.fft.rfft(x, axis=0)
    weighted = np.fft.irfft(spectrum * k_weighting(np.fft.rfftfreq(x.shape[0], 1.0 / synth.RATE))[:, None],
                            n=x.shape[0], axis=0)
    block = int(BLOCK_S * synth.RATE)
    hop = block // 4
    power = np.cumsum(np.concatenate([[0.0], np.sum(weighted ** 2, axis=1)]))
    starts = np.arange(0, max(1, x.shape[0] - block + 1), hop)
    ends = np.minimum(starts + block, x.shape[0])
    blocks = (power[ends] - power[starts]) / np.maximum(1, ends - starts)
    levels = -0.691 + 10.0 * np.log10(blocks + 1e-30)
    kept = blocks[levels > ABSOLUTE_GATE]
    if kept.size == 0:
        return float("-inf")
    gate = -0.691 + 10.0 * np.log10(np.mean(kept)) + RELATIVE_GATE
    kept = blocks[(levels > ABSOLUTE_GATE) & (levels > gate)]
    return float(-0.691 + 10.0 * np.log10(np.mean(kept)))


def band_shares(x):
    """The share of the energy of both channels in each of BANDS, in order; brick-wall edges."""
    power = np.sum(np.abs(np.fft.rfft(x, axis=0)) ** 2, axis=1)
    f = np.fft.rfftfreq(x.shape[0], 1.0 / synth.RATE)
    total = np.sum(power) + 1e-30
    return [float(np.sum(power[(f >= (low or 0.0)) & (f < (high or np.inf))]) / total) for low, high, _ in BANDS]


def peak_db(x):
    return 20.0 * np.log10(max(float(np.max(np.abs(x))), 1e-10))


def limiter_columns(gain):
    """The limiter's deepest reduction in dB and the share of the time it takes more than 1 dB."""
    reduction = -20.0 * np.log10(np.maximum(gain, 1e-10))
    return float(np.max(reduction)), float(np.mean(reduction > 1.0))


def section_row(name, x, gain):
    shares = band_shares(x)
    row = [name] + [f"{100.0 * s:5.1f}" for s in shares] + [f"{loudness(x):6.1f}", f"{peak_db(x):6.2f}"]
    if gain is not None:
        deepest, busy = limiter_columns(gain)
        row += [f"{deepest:4.1f}", f"{100.0 * busy:5.1f}"]
    return row


def table(rows, limiter):
    head = ["section"] + [f"{label} %" for _, _, label in BANDS] + ["LUFS", "peak dBFS"]
    if limiter:
        head += ["lim max dB", "lim >1dB %"]
    widths = [max(len(str(r[i])) for r in [head] + rows) for i in range(len(head))]
    lines = [" | ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w) for i, (c, w) in enumerate(zip(r, widths)))
             for r in [head] + rows]
    lines.insert(1, "-+-".join("-" * w for w in widths))
    return "\n".join(lines)


def spectrogram(x, path, first, last, top_hz=18000.0, height=400):
    """A log-frequency spectrogram (30 Hz at the bottom to top_hz) of stereo x as a PNG, one column
    per 256 samples, 72 dB of range under the loudest cell from black through red and yellow to
    white, with the bands' edges marked by blue lines."""
    from PIL import Image

    mono = x[first:last].mean(axis=1)
    size, hop = 4096, 256
    frames = np.lib.stride_tricks.sliding_window_view(mono, size)[::hop] * np.hanning(size)
    power = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    f = np.fft.rfftfreq(size, 1.0 / synth.RATE)
    rows = np.geomspace(30.0, top_hz, height)[::-1]
    cells = np.stack([np.interp(rows, f, p) for p in power], axis=1)
    db = 10.0 * np.log10(cells + 1e-20)
    level = np.clip((db - (db.max() - 72.0)) / 72.0, 0.0, 1.0)
    rgb = np.stack([np.clip(3 * level, 0, 1), np.clip(3 * level - 1, 0, 1), np.clip(3 * level - 2, 0, 1)], axis=2)
    for edge in (120.0, 1500.0, 6000.0):
        rgb[np.argmin(np.abs(rows - edge)), :] = (0.2, 0.4, 1.0)
    Image.fromarray((255 * rgb).astype(np.uint8), "RGB").save(path)


def decoded_stream(path):
    """The stream as lame decodes it, as floats of full scale 1."""
    with tempfile.TemporaryDirectory() as folder:
        pcm = os.path.join(folder, "decoded.wav")
        if path.endswith(".wav"):
            pcm = path
        else:
            subprocess.run(["lame", "--quiet", "--decode", path, pcm], check=True)
        with wave.open(pcm, "rb") as decoded:
            samples = np.frombuffer(decoded.readframes(decoded.getnframes()), dtype="<i2")
    return samples.reshape(-1, 2).astype(np.float64) / 32768.0


def mastered(score):
    """The score's whole song as make_music masters it, and the limiter's gain over it."""
    pcm, gain = make_music.master_with_gain(make_music.render(score, score.compose(), None),
                                             *make_music.mastering(score))
    return pcm.reshape(-1, 2).astype(np.float64) / 32768.0, gain


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--score", required=True, help="the score module: tempo, length, and the song to render")
    parser.add_argument("--timeline", help="the timeline whose sections the table follows")
    parser.add_argument("--stream", help="an encoded stream of the score to read instead of rendering it")
    parser.add_argument("--spectrogram", nargs=3, action="append", default=[], metavar=("PNG", "FROM", "TO"),
                        help="also write a spectrogram of the beats FROM to TO")
    args = parser.parse_args()
    score = make_music.load_score(args.score)
    song, gain = (decoded_stream(args.stream), None) if args.stream else mastered(score)
    samples_per_beat = synth.RATE * 60.0 / score.BPM

    def frame(beat):
        return min(song.shape[0], int(round(beat * samples_per_beat)))

    sections = timeline_sections(args.timeline, score.LENGTH_BEATS) if args.timeline else []
    rows = []
    for start, end, name in sections + [(0.0, score.LENGTH_BEATS, "whole song")]:
        first, last = frame(start), frame(end)
        rows.append(section_row(f"{name} {start:g}-{end:g}", song[first:last],
                                None if gain is None else gain[first:last]))
    print(table(rows, gain is not None))
    for path, start, end in args.spectrogram:
        spectrogram(song, path, frame(float(start)), frame(float(end)))


if __name__ == "__main__":
    main()
