#!/usr/bin/env python3
"""Writes the sample world's mouse cursors to data/gfx/cursors: ten small 32x32 cursors of our own, the
".cur" files as single 32-bit images and the ".ani" files as animated cursors of two such frames.

Run from the repository root: python3 tools/gen_cursors.py
"""
import math
import os
import struct

SIZE = 32
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gfx", "cursors")

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (220, 40, 30)
GREEN = (40, 190, 60)
BLUE = (40, 90, 220)
GREY = (150, 150, 150)
ORANGE = (240, 150, 20)
GOLD = (230, 200, 60)


def arrow(x, y, phase):
    """The ordinary pointer: a triangle from the top-left corner."""
    return WHITE if y < 20 and x <= y * 0.6 else None


def hourglass(x, y, phase):
    """Two triangles meeting in the middle; the sand moves between the frames."""
    cx, dy = 15.5, abs(y - 15.5)
    if y < 3 or y > 28 or abs(x - cx) > dy + 1 or abs(x - cx) > 11:
        return None
    sand_top = y < 15.5 and (y > 8 if phase == 0 else y > 12)
    sand_bottom = y > 15.5 and (y > 24 if phase == 0 else y > 20)
    return GOLD if sand_top or sand_bottom else WHITE


def ring(colour, inner, outer):
    def draw(x, y, phase):
        r = math.hypot(x - 15.5, y - 15.5)
        return colour if inner <= r <= outer else None
    return draw


def forbidden(x, y, phase):
    """A ring with a slash."""
    r = math.hypot(x - 15.5, y - 15.5)
    if 10 <= r <= 13 or (r < 10 and abs(x - y) <= 1.5):
        return RED
    return None


def dashed_square(x, y, phase):
    edge = x in (4, 27) or y in (4, 27)
    inside = 4 <= x <= 27 and 4 <= y <= 27
    return WHITE if edge and inside and ((x + y + phase * 2) // 3) % 2 == 0 else None


def cross(colour):
    def draw(x, y, phase):
        grow = 1 if phase else 0
        d1, d2 = abs(x - y), abs(x + y - 31)
        return colour if (d1 <= 1 + grow or d2 <= 1 + grow) and 5 <= x <= 26 else None
    return draw


def move_arrow(colour):
    """A triangle pointing right that steps forward in the second frame."""
    def draw(x, y, phase):
        x -= 2 * phase
        return colour if 6 <= x <= 24 and abs(y - 15.5) <= (24 - x) * 0.6 else None
    return draw


def crosshair(colour):
    def draw(x, y, phase):
        r = math.hypot(x - 15.5, y - 15.5)
        radius = 10 if phase == 0 else 8
        if radius - 1.5 <= r <= radius + 0.5:
            return colour
        if (abs(x - 15.5) <= 1 or abs(y - 15.5) <= 1) and r <= 14:
            return colour
        return None
    return draw


def anchor(x, y, phase):
    r = math.hypot(x - 15.5, y - 12)
    if abs(x - 15.5) <= 1 and 4 <= y <= 26:
        return BLUE
    if abs(y - 8) <= 1 and 10 <= x <= 21:
        return BLUE
    if 10 <= r <= 12 and y >= 19:
        return BLUE
    return None


def render(draw, phase):
    """BGRA rows, top-down, with a black outline around the drawn pixels."""
    colours = [[draw(x, y, phase) for x in range(SIZE)] for y in range(SIZE)]
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            c = colours[y][x]
            if c is not None:
                row.append((c[2], c[1], c[0], 255))
                continue
            near = any(0 <= y + dy < SIZE and 0 <= x + dx < SIZE and colours[y + dy][x + dx] is not None
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1))
            row.append((0, 0, 0, 255) if near else (0, 0, 0, 0))
        pixels.append(row)
    return pixels


def cursor_file(pixels, hotspot):
    """A ".cur" file of one 32-bit image with its AND mask (set where the pixel is transparent)."""
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b""
    mask = b""
    for row in reversed(pixels):
        colour += b"".join(struct.pack("<BBBB", *p) for p in row)
        bits = 0
        for x, p in enumerate(row):
            if p[3] == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def chunk(tag, body):
    data = tag + struct.pack("<I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def animated_file(frames, rate):
    """An animated cursor: the "anih" header (frames are cursor files) and the "fram" list."""
    anih = struct.pack("<IIIIIIIII", 36, len(frames), len(frames), 0, 0, 0, 0, rate, 1)
    fram = b"fram" + b"".join(chunk(b"icon", f) for f in frames)
    body = b"ACON" + chunk(b"anih", anih) + chunk(b"LIST", fram)
    return b"RIFF" + struct.pack("<I", len(body)) + body


CURSORS = [
    ("normal.cur", arrow, (0, 0)),
    ("busy.ani", hourglass, (15, 15)),
    ("cant_move.cur", forbidden, (15, 15)),
    ("dragselect.ani", dashed_square, (4, 4)),
    ("selected.cur", ring(GREEN, 9, 12), (15, 15)),
    ("no_move.ani", cross(GREY), (15, 15)),
    ("friendly_move.ani", move_arrow(GREEN), (15, 15)),
    ("attack_move.ani", crosshair(RED), (15, 15)),
    ("embark.cur", anchor, (15, 15)),
    ("move_to_enemy_province.cur", crosshair(ORANGE), (15, 15)),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw, hotspot in CURSORS:
        if name.endswith(".ani"):
            data = animated_file([cursor_file(render(draw, phase), hotspot) for phase in (0, 1)], 20)
        else:
            data = cursor_file(render(draw, 0), hotspot)
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
