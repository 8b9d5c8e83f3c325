"""Deterministic 8-bit image files: PNG without ancillary chunks (no time, gamma or text) and baseline JPEG
with fixed settings and no metadata, so the same pixels always give the same bytes."""
import io
import struct
import zlib

import numpy
from PIL import Image

_COLOUR_TYPES = {1: 0, 3: 2, 4: 6}


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode_png(pixels):
    """PNG bytes of an 8-bit image: a uint8 array of shape (height, width) or (height, width, 3 or 4).

    Every row uses the Sub filter, which suits the smooth generated pictures and keeps the output a pure
    function of the pixels.
    """
    pixels = numpy.asarray(pixels)
    if pixels.dtype != numpy.uint8:
        raise ValueError(f"PNG pixels must be uint8, not {pixels.dtype}")
    if pixels.ndim == 2:
        pixels = pixels[:, :, None]
    height, width, channels = pixels.shape
    if channels not in _COLOUR_TYPES:
        raise ValueError(f"PNG pixels must have 1, 3 or 4 channels, not {channels}")
    rows = pixels.reshape(height, width * channels)
    filtered = rows.copy()
    filtered[:, channels:] = rows[:, channels:] - rows[:, :-channels]
    raw = numpy.concatenate([numpy.ones((height, 1), numpy.uint8), filtered], axis=1).tobytes()
    header = struct.pack(">IIBBBBB", width, height, 8, _COLOUR_TYPES[channels], 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def encode_jpeg(pixels, quality=92):
    """Baseline JPEG bytes of an 8-bit RGB image (uint8, shape (height, width, 3)), 4:4:4, no EXIF."""
    pixels = numpy.asarray(pixels)
    if pixels.dtype != numpy.uint8 or pixels.ndim != 3 or pixels.shape[2] != 3:
        raise ValueError("JPEG pixels must be uint8 RGB")
    out = io.BytesIO()
    Image.fromarray(pixels, "RGB").save(out, "JPEG", quality=quality, subsampling=0, optimize=False,
                                         progressive=False)
    return out.getvalue()
