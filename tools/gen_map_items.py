#!/usr/bin/env python3
"""Writes the sample world's map item textures, our own:

- data/gfx/mapitems/strait.dds: the band drawn across a strait, 32 x 32 pixels of 32-bit BGRA; the
  texture repeats along the band (v) and spans its width once (u): a pale dashed line with soft edges.

Run from the repository root: python3 tools/gen_map_items.py
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def dds32(width, height, pixels):
    """An uncompressed DDS: 32-bit RGB with alpha, one level; pixels are (r, g, b, a) rows from the top."""
    masks = (0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    pixel_format = struct.pack("<IIIIIIII", 32, 0x41, 0, 32, *masks)
    header = (b"DDS " + struct.pack("<IIIIIII", 124, 0x1007, height, width, 0, 0, 1) + b"\0" * 44 +
              pixel_format + struct.pack("<IIIII", 0x1000, 0, 0, 0, 0))
    body = b"".join(struct.pack("<BBBB", b, g, r, a) for (r, g, b, a) in pixels)
    return header + body


def strait_pixel(x, y, size):
    # Distance from the band's middle across (u), 0 at the centre, 1 at the edges.
    across = abs((x + 0.5) / size * 2.0 - 1.0)
    dash = (y // 8) % 2 == 0
    alpha = max(0.0, 1.0 - across) ** 0.5 * (0.9 if dash else 0.25)
    return (235, 225, 190, int(round(alpha * 255)))


def main():
    size = 32
    pixels = [strait_pixel(x, y, size) for y in range(size) for x in range(size)]
    path = os.path.join(ROOT, "gfx", "mapitems", "strait.dds")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(dds32(size, size, pixels))


if __name__ == "__main__":
    main()
