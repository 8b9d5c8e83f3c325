#!/usr/bin/python3
"""Renders one score into a production's music stream (MP3) and its note data (MIDI).

A score is a Python module with STREAM and NOTES (data-relative output paths), compose() (the MIDI
tracks), render(tracks) (the stereo mix of exactly those tracks, 44.1 kHz) and write_notes(path,
tracks). The mix is mastered here: DC removed, peaks limited to -2 dBFS (the decoded MP3 keeps
below -1 dBFS), 16-bit, then encoded by lame with fixed settings and without tags.

Usage: make_music.py --out ROOT --score productions/<slug>/score.py
"""
import importlib.util
import os
import subprocess
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))

from tools.common.generator_cli import output_path, parse_out_root  # noqa: E402
from tools.music import synth  # noqa: E402

CEILING_DB = -2.0
# Loudest peaks go this far into the limiter.
DRIVE_DB = 3.0
LAME = ["lame", "--quiet", "-m", "j", "-b", "224", "-q", "5", "--noreplaygain", "--nohist"]


def load_score(path):
    spec = importlib.util.spec_from_file_location("score", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def master(mix):
    """Float stereo to interleaved 16-bit samples: no DC, peaks at the ceiling. Works in place."""
    ceiling = 10.0 ** (CEILING_DB / 20.0)
    mix -= mix.mean(axis=0, dtype=np.float64).astype(mix.dtype)
    mix *= ceiling * 10.0 ** (DRIVE_DB / 20.0) / np.max(np.abs(mix))
    synth.limit(mix, ceiling)
    mix -= mix.mean(axis=0, dtype=np.float64).astype(mix.dtype)
    mix *= min(1.0, ceiling / np.max(np.abs(mix)))
    mix *= 32767.0
    return np.rint(mix, out=mix).astype("<i2")


def encode_mp3(pcm, path):
    """Through a WAV file beside the output: lame reads its format from the header."""
    pcm_path = path + ".wav"
    with wave.open(pcm_path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(synth.RATE)
        out.writeframes(pcm.tobytes())
    partial = path + ".partial"
    try:
        subprocess.run(LAME + [pcm_path, partial], check=True)
    finally:
        os.remove(pcm_path)
    os.replace(partial, path)


def main():
    args = parse_out_root(__doc__, lambda p: p.add_argument("--score", required=True,
                                                            help="the score module's path"))
    score = load_score(args.score)
    tracks = score.compose()
    pcm = master(score.render(tracks))
    encode_mp3(pcm, output_path(args.out, score.STREAM))
    notes = output_path(args.out, score.NOTES)
    score.write_notes(notes + ".partial", tracks)
    os.replace(notes + ".partial", notes)


if __name__ == "__main__":
    main()
