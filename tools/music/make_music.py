#!/usr/bin/python3
"""Renders one score into a production's music stream (MP3) and, for a song with note data, its
note data (MIDI).

A score is a Python module with STREAM (the stream's data-relative path), compose() (what the song
plays) and render(tracks, seconds) (the stereo mix of exactly that, 44.1 kHz; with seconds given,
only the song's first seconds), and may set DRIVE_DB and CEILING_DB. A song with note data also has NOTES (its data-relative path) and
write_notes(path, tracks); a plain stream has neither. The mix is mastered here: DC removed, peaks
limited to -2 dBFS or the score's own ceiling (the decoded MP3 keeps below -1 dBFS), 16-bit, then encoded by lame with fixed
settings and without tags, and the stream is decoded again to check what the player will get:
stereo, 16-bit, 44.1 kHz, as long as the mix and with peaks at or below -1 dBFS.

Usage: make_music.py --out ROOT --score productions/<slug>/score.py [--excerpt SECONDS]

--excerpt renders and encodes only the song's first SECONDS through the same code (the note data
stays whole): a short run for the reproducibility test.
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
# What the decoded stream may reach: the encoder's overshoot stays within the dB between.
STREAM_CEILING_DB = -1.0
# Loudest peaks go this far into the limiter.
DRIVE_DB = 3.0
LAME = ["lame", "--quiet", "-m", "j", "-b", "224", "-q", "5", "--noreplaygain", "--nohist"]


def load_score(path):
    spec = importlib.util.spec_from_file_location("score", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    if not module.STREAM.endswith(".mp3"):
        raise SystemExit(f"{path}: STREAM must name an .mp3 file, not {module.STREAM}")
    if (notes_path(module) is None) != (getattr(module, "write_notes", None) is None):
        raise SystemExit(f"{path}: a score has both NOTES and write_notes() or neither")
    return module


def mastering(score):
    """(drive_db, ceiling_db) for master: the score's DRIVE_DB (for a mix that keeps its own peaks
    in check) and CEILING_DB (for a bright mix, whose stream comes back from the encoder with more
    overshoot), or those here."""
    return getattr(score, "DRIVE_DB", DRIVE_DB), getattr(score, "CEILING_DB", CEILING_DB)


def notes_path(score):
    """The data-relative path of the score's note data; None for a plain stream."""
    return getattr(score, "NOTES", None)


def master(mix, drive_db=DRIVE_DB, ceiling_db=CEILING_DB):
    """Float stereo to interleaved 16-bit samples: no DC, peaks at the ceiling, the loudest of them
    drive_db dB into the limiter. Works in place."""
    return master_with_gain(mix, drive_db, ceiling_db)[0]


def master_with_gain(mix, drive_db=DRIVE_DB, ceiling_db=CEILING_DB):
    """master, and the limiter's gain curve over the song (1 where it leaves the mix alone)."""
    ceiling = 10.0 ** (ceiling_db / 20.0)
    mix -= mix.mean(axis=0, dtype=np.float64).astype(mix.dtype)
    mix *= ceiling * 10.0 ** (drive_db / 20.0) / np.max(np.abs(mix))
    gain = synth.limit(mix, ceiling)
    mix -= mix.mean(axis=0, dtype=np.float64).astype(mix.dtype)
    mix *= min(1.0, ceiling / np.max(np.abs(mix)))
    mix *= 32767.0
    return np.rint(mix, out=mix).astype("<i2"), gain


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


def check_stream(path, frames):
    """Decodes the stream as a player would and raises SystemExit when it breaks a rule the
    production relies on."""
    pcm_path = path + ".decoded.wav"
    try:
        subprocess.run(["lame", "--quiet", "--decode", path, pcm_path], check=True)
        with wave.open(pcm_path, "rb") as decoded:
            layout = (decoded.getnchannels(), decoded.getsampwidth(), decoded.getframerate())
            count = decoded.getnframes()
            samples = np.frombuffer(decoded.readframes(count), dtype="<i2")
    finally:
        if os.path.exists(pcm_path):
            os.remove(pcm_path)
    if layout != (2, 2, synth.RATE):
        raise SystemExit(f"{path}: {layout[0]} channels of {8 * layout[1]} bits at {layout[2]} Hz, "
                         f"not stereo 16-bit at {synth.RATE} Hz")
    if count != frames:
        raise SystemExit(f"{path}: {count} frames decoded, {frames} encoded")
    peak_db = 20.0 * np.log10(max(1, int(np.max(np.abs(samples.astype(np.int32))))) / 32768.0)
    if peak_db > STREAM_CEILING_DB:
        raise SystemExit(f"{path}: peaks at {peak_db:.2f} dBFS, above {STREAM_CEILING_DB} dBFS")


def render(score, tracks, seconds):
    """The score's mix, cut to exactly the excerpt's length when there is one."""
    mix = score.render(tracks, seconds)
    if mix.ndim != 2 or mix.shape[1] != 2:
        raise SystemExit(f"the score rendered shape {mix.shape}, not stereo")
    if seconds is not None:
        mix = mix[:int(round(seconds * synth.RATE))]
    return mix


def positive_seconds(text):
    value = float(text)
    if not value > 0:
        raise ValueError(text)
    return value


def main():
    def options(parser):
        parser.add_argument("--score", required=True, help="the score module's path")
        parser.add_argument("--excerpt", type=positive_seconds, metavar="SECONDS",
                            help="render only the song's first SECONDS")
    args = parse_out_root(__doc__, options)
    score = load_score(args.score)
    tracks = score.compose()
    pcm = master(render(score, tracks, args.excerpt), *mastering(score))
    stream = output_path(args.out, score.STREAM)
    encode_mp3(pcm, stream)
    check_stream(stream, pcm.shape[0])
    if notes_path(score) is not None:
        notes = output_path(args.out, notes_path(score))
        score.write_notes(notes + ".partial", tracks)
        os.replace(notes + ".partial", notes)


if __name__ == "__main__":
    main()
