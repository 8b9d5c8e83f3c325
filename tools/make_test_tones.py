#!/usr/bin/python3
"""Makes the audio test tones.

Default: the small fixtures under tests/data/audio (committed). With --long DIR: three-minute
MP3 and Ogg files for the decode benchmark, written into DIR.

Every encoder setting is fixed (including the Ogg serial number) so that the outputs are the same
on every run with the same encoder versions.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
OGG_SERIAL = "20260614"


def sine(seconds, freq, amplitude, channels):
    t = np.arange(int(round(seconds * RATE))) / RATE
    mono = amplitude * np.sin(2.0 * np.pi * freq * t)
    return np.repeat(mono[:, None], channels, axis=1)


def music_like(seconds):
    """A chord with a slow sweep and beats, so the encoders work as hard as on real music."""
    t = np.arange(int(round(seconds * RATE))) / RATE
    left = np.zeros_like(t)
    right = np.zeros_like(t)
    for i, freq in enumerate((110.0, 220.0, 277.18, 329.63, 440.0, 880.0)):
        wobble = 1.0 + 0.002 * np.sin(2.0 * np.pi * 0.1 * (i + 1) * t)
        phase = 2.0 * np.pi * freq * t * wobble
        left += np.sin(phase) / (i + 2)
        right += np.sin(phase + i) / (i + 2)
    rng = np.random.default_rng(1338)
    beat = (np.mod(t, 0.5) < 0.05) * rng.uniform(-1.0, 1.0, t.size)
    left = 0.4 * left + 0.2 * beat
    right = 0.4 * right + 0.2 * beat
    return np.stack([left, right], axis=1)


def write_wav(path, samples):
    pcm = np.clip(np.round(samples * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as out:
        out.setnchannels(samples.shape[1])
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def encode(wav, base, mp3_bitrate, ogg_quality, make_ogg=True):
    subprocess.run(["lame", "--quiet", "--noreplaygain", "--cbr", "-b", str(mp3_bitrate),
                    "--resample", "44.1", wav, base + ".mp3"], check=True)
    if make_ogg:
        subprocess.run(["oggenc", "--quiet", "--serial", OGG_SERIAL, "-q", str(ogg_quality),
                        "-o", base + ".ogg", wav], check=True)


def make_fixtures(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "tone.wav")
        # 1 kHz at half scale, 2 seconds, stereo.
        write_wav(wav, sine(2.0, 1000.0, 0.5, 2))
        encode(wav, os.path.join(out_dir, "tone_1k_2s"), 64, -1)
        # A mono file, which the music loader refuses.
        write_wav(wav, sine(0.5, 440.0, 0.5, 1))
        encode(wav, os.path.join(out_dir, "tone_mono"), 64, -1, make_ogg=False)
        # Music-like Ogg of several audio pages, so that damage can hit one page and spare others.
        write_wav(wav, music_like(3.0))
        subprocess.run(["oggenc", "--quiet", "--serial", OGG_SERIAL, "-q", "-1",
                        "-o", os.path.join(out_dir, "music_like_3s.ogg"), wav], check=True)


def make_long(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "long.wav")
        write_wav(wav, music_like(180.0))
        encode(wav, os.path.join(out_dir, "music_3min"), 192, 5)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--long", metavar="DIR", help="write the three-minute benchmark files into DIR")
    args = parser.parse_args()
    if args.long:
        make_long(args.long)
    else:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        make_fixtures(os.path.join(root, "tests", "data", "audio"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
