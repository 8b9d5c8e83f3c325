#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets: corpus/data_read/ (packed data file reader),
corpus/track_file/ (track-file reader) and corpus/sync_command/ (editor commands)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(name, data, magic=b"QMKDFC"):
    return magic + struct.pack("<II", len(name), len(data)) + name + data


def packed(sequence, size=None, version=b"\x02\x00"):
    size = len(sequence) if size is None else size
    return b"Quelmark Data File" + version + struct.pack("<I", size) + zlib.compress(sequence)


DATA_READ_SEEDS = {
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



def key(row, value, kind):
    return struct.pack("<ifb", row, value, kind)


TRACK_FILE_SEEDS = {
    "one_key": struct.pack("<i", 1) + key(16, 2.5, 1),
    "every_type": struct.pack("<i", 4) + key(-8, 1.0, 0) + key(0, 0.0, 1) + key(8, -3.5, 2) + key(64, 1e6, 3),
    "no_keys": struct.pack("<i", 0),
    "count_too_large": struct.pack("<i", 3) + key(0, 1.0, 1),
    "bad_type": struct.pack("<i", 1) + key(0, 1.0, 9),
}


def set_key(track, row, value, kind):
    return b"\x00" + struct.pack(">IifB", track, row, value, kind)


SYNC_COMMAND_SEEDS = {
    "edit_session": set_key(0, 0, 0.0, 1) + set_key(1, 8, 1.0, 0) + b"\x01" + struct.pack(">Ii", 0, 0)
                    + b"\x03" + struct.pack(">i", 77) + b"\x04\x01" + b"\x04\x00" + b"\x05",
    "bad_track": set_key(9, 0, 1.0, 1),
    "unknown_code": b"\x03" + struct.pack(">i", 4) + b"\x06",
    "cut_short": set_key(0, 0, 1.0, 1)[:6],
}

for folder, seeds in (("data_read", DATA_READ_SEEDS), ("track_file", TRACK_FILE_SEEDS),
                      ("sync_command", SYNC_COMMAND_SEEDS)):
    out = os.path.join(HERE, "corpus", folder)
    os.makedirs(out, exist_ok=True)
    for name, contents in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(contents)
