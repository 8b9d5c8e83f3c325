#!/usr/bin/python3
"""Writes the seed corpus of the packed data file reader's fuzz target into corpus/data_read/."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "data_read")


def chunk(name, data, magic=b"QMKDFC"):
    return magic + struct.pack("<II", len(name), len(data)) + name + data


def packed(sequence, size=None, version=b"\x02\x00"):
    size = len(sequence) if size is None else size
    return b"Quelmark Data File" + version + struct.pack("<I", size) + zlib.compress(sequence)


SEEDS = {
    "two_entries": packed(chunk(b"a.txt", b"abc") + chunk(b"b", b"")),
    "shader_and_image": packed(chunk(b"data/common/shaders/quad.vert", b"void main() {}\n\0")
                               + chunk(b"data/img/x.png", bytes(range(256)) * 2)),
    "no_entries": packed(b""),
    "header_only": b"Quelmark Data File\x02\x00\x00\x00\x00\x00",
    "version_2_1": packed(chunk(b"a", b"1"), version=b"\x02\x01"),
    "damaged_second_chunk": packed(chunk(b"a", b"1") + chunk(b"b", b"2", b"QMKDFX")),
    "chunk_past_end": packed(b"QMKDFC" + struct.pack("<II", 100, 0) + b"abc"),
    "size_too_large": packed(chunk(b"a", b"1"), size=1000),
}

os.makedirs(OUT, exist_ok=True)
for name, contents in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(contents)
