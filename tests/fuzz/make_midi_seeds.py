#!/usr/bin/python3
"""Writes the seed corpus of the MIDI reader's fuzz target into corpus/midi_read/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "midi_read")


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def meta(delta, kind, data):
    return vlq(delta) + bytes([0xFF, kind]) + vlq(len(data)) + data


END = b"\x00\xff\x2f\x00"


def track(events):
    return b"MTrk" + struct.pack(">I", len(events)) + events


def midi(tracks, division=96, fmt=1):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(track(t) for t in tracks)


NOTES = bytes([0, 0x90, 60, 64, 48, 0x80, 60, 0, 0, 0x90, 64, 90, 0x60, 64, 0, 0, 67, 1, 24, 67, 0])
SEEDS = {
    "tempo_and_notes": midi([meta(0, 0x03, b"Tempo") + meta(0, 0x51, b"\x08\x64\x30")
                             + meta(0, 0x58, b"\x04\x02\x18\x08") + meta(0, 0x59, b"\x00\x00") + END,
                             meta(0, 0x03, b"Lead") + NOTES + END]),
    "format_0": midi([meta(0, 0x51, b"\x07\xa1\x20") + NOTES + END], fmt=0),
    "controllers_and_skips": midi([bytes([0, 0x90, 50, 1, 0, 0xB0, 1, 64, 10, 74, 3, 0, 0xB1, 7, 100,
                                          0, 0xE0, 0, 64, 0, 0xA0, 50, 9, 0, 0xD0, 5, 96, 0x80, 50, 0]) + END]),
    "texts_and_smpte": midi([meta(0, 0x01, b"t" * 200) + meta(0, 0x02, b"(c)") + meta(0, 0x04, b"Piano")
                             + meta(0, 0x54, b"\x60\x00\x00\x00\x00") + NOTES + END]),
    "long_delta": midi([bytes([0xFF, 0xFF, 0xFF, 0x7F, 0x90, 1, 1]) + END]),
    "empty_and_trailing": midi([b"", NOTES + END]) + b"junk",
    "sysex": midi([bytes([0, 0xF0, 1, 0xF7]) + END]),
}

os.makedirs(OUT, exist_ok=True)
for name, contents in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(contents)
