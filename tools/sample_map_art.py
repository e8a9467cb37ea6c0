"""The art of the sample map: the bitmap, DDS and TGA writers and the terrain textures of data/map/terrain/
(the terrain atlas and its normals, the land and water colour maps, the normal-and-height bitmap, water,
sky, border, tree and river textures), made from the map's terrain, heights, coasts and rivers. Used by
tools/gen_sample_map.py; Python 3 standard library only.
"""

import math
import os
import struct

import sample_geography as geo

WIDTH, HEIGHT = geo.WIDTH, geo.HEIGHT
PLAINS, HILLS, FOREST, PEAKS, DEEP_WATER, SHALLOW_WATER = 0, 1, 2, 3, 4, 5


def noise(x, y, seed=0):
    return geo.hash_noise(x, y, seed)


def bmp_bytes(rows, bits):
    # A bottom-up BMP: row 0 of `rows` is the first row in the file. 24-bit rows hold (r, g, b)
    # tuples; 8-bit rows hold indices and get a grey palette.
    width = len(rows[0])
    bytes_per_pixel = 3 if bits == 24 else 1
    row_size = (width * bytes_per_pixel + 3) & ~3
    palette = b"" if bits == 24 else b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    offset = 54 + len(palette)
    data = bytearray()
    for row in rows:
        line = bytearray()
        for value in row:
            if bits == 24:
                r, g, b = value
                line += bytes((b, g, r))
            else:
                line.append(value)
        line += b"\0" * (row_size - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, len(rows), 1, bits, 0, len(data), 2834, 2834,
                       0 if bits == 24 else 256, 0)
    return header + info + palette + bytes(data)


def dds_bytes(width, height, pixels, faces=1):
    # An uncompressed A8R8G8B8 DDS of one level: `pixels` gives (r, g, b, a) for (face, x, y), rows
    # top to bottom. Six faces make a cube texture.
    header = bytearray(128)
    header[0:4] = b"DDS "
    struct.pack_into("<7I", header, 4, 124, 0x100F, height, width, width * 4, 0, 1)
    struct.pack_into("<8I", header, 76, 32, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    struct.pack_into("<2I", header, 108, 0x1008 if faces == 6 else 0x1000, 0xFE00 if faces == 6 else 0)
    data = bytearray()
    for face in range(faces):
        for y in range(height):
            for x in range(width):
                r, g, b, a = pixels(face, x, y)
                data += bytes((b, g, r, a))
    return bytes(header) + bytes(data)


def tga_bytes(width, height, pixels):
    # An uncompressed 32-bit true-colour TGA, top row first: `pixels` gives (r, g, b, a) for (x, y).
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    data = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels(x, y)
            data += bytes((b, g, r, a))
    return header + bytes(data)


def clamp_byte(value):
    return max(0, min(255, int(value)))


def normal_rows(height):
    # The surface normal from the topology's slopes (1 topology step = 0.2 height units per pixel).
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            dx = (height[y][min(x + 1, WIDTH - 1)] - height[y][max(x - 1, 0)]) * 0.1
            dz = (height[min(y + 1, HEIGHT - 1)][x] - height[max(y - 1, 0)][x]) * 0.1
            length = math.sqrt(dx * dx + dz * dz + 1.0)
            row.append((clamp_byte((-dx / length + 1.0) * 127.5), clamp_byte((-dz / length + 1.0) * 127.5),
                        height[y][x]))
        rows.append(row)
    return rows


# Colours of the terrain types in palette order: plains, hills, forest, peaks, deep and shallow water.
TERRAIN_COLOURS = [(120, 170, 80), (140, 125, 80), (50, 110, 50), (120, 115, 110), (25, 60, 130),
                   (50, 110, 150)]


def terrain_files(grid, terrain, height, coast, rivers):
    # The (name under data/map, bytes) of every texture file.
    files = []

    def write_binary(name, data):
        files.append((name, data))

    write_binary("world_normal_height.bmp", bmp_bytes(normal_rows(height), 24))

    def atlas(edge):
        tile = edge // 4

        def pixel(_, x, y):
            index = (y // tile) * 4 + x // tile
            r, g, b = TERRAIN_COLOURS[index] if index < len(TERRAIN_COLOURS) else (128, 128, 128)
            shade = noise(x, y, 1) // 16 - 8
            return (clamp_byte(r + shade), clamp_byte(g + shade), clamp_byte(b + shade), 255)
        return dds_bytes(edge, edge, pixel)

    write_binary(os.path.join("terrain", "atlas0.dds"), atlas(128))
    write_binary(os.path.join("terrain", "atlas_normal0.dds"),
                 dds_bytes(64, 64, lambda f, x, y: (128 + noise(x, y, 2) // 32, 128 + noise(x, y, 3) // 32, 255, 255)))

    # The colour maps at a quarter of the map's size (rows top to bottom: the bitmap's last row first).
    def sampled(x, y):
        mx, my = x * 4, HEIGHT - 1 - y * 4
        return terrain[my][mx], height[my][mx]

    def land_tint(_, x, y):
        kind, value = sampled(x, y)
        if kind >= DEEP_WATER:
            return (128, 128, 128, 255)
        lift = (value - 100) // 2
        return (clamp_byte(150 + lift), clamp_byte(160 + lift), clamp_byte(120 + lift // 2), 255)

    def water_tint(_, x, y):
        kind, value = sampled(x, y)
        depth = 0 if kind == SHALLOW_WATER else 30
        return (clamp_byte(30 + value // 8 - depth), clamp_byte(80 + value // 6 - depth), 150, 255)

    write_binary(os.path.join("terrain", "colormap.dds"), dds_bytes(WIDTH // 4, HEIGHT // 4, land_tint))
    write_binary(os.path.join("terrain", "colormap_water.dds"), dds_bytes(WIDTH // 4, HEIGHT // 4, water_tint))

    def ripple(x, y, scale):
        nx = math.sin((x + y * 0.5) * scale) * 0.3
        nz = math.cos((y - x * 0.3) * scale) * 0.3
        return (clamp_byte((nx + 1.0) * 127.5), clamp_byte((nz + 1.0) * 127.5), 230)

    write_binary(os.path.join("terrain", "waternormal.bmp"),
                 bmp_bytes([[ripple(x, y, 0.4) for x in range(64)] for y in range(64)], 24))

    def sky(face, x, y):
        # Brighter toward the top faces' horizon; the lower face is dark sea.
        if face == 3:
            return (20, 40, 70, 255)
        top = 1.0 if face == 2 else 1.0 - y / 16.0
        return (clamp_byte(120 + 100 * top), clamp_byte(160 + 80 * top), 235, 255)

    write_binary(os.path.join("terrain", "reflection.dds"), dds_bytes(16, 16, sky, faces=6))
    write_binary(os.path.join("terrain", "fractal_noise.tga"),
                 tga_bytes(64, 64, lambda x, y: (noise(x, y, 4), noise(x, y, 5), noise(x, y, 6), noise(x, y, 7))))
    # The border stripe: dark in the middle, fading to transparent at the sides.
    write_binary(os.path.join("terrain", "Boarder.tga"),
                 tga_bytes(64, 8, lambda x, y: (40, 30, 20, clamp_byte(255 - abs(y * 2 - 7) * 36))))
    write_binary(os.path.join("terrain", "Tree_tint.bmp"),
                 bmp_bytes([[(clamp_byte(90 + noise(x, y, 8) // 4), clamp_byte(130 + noise(x, y, 9) // 4), 70)
                             for x in range(64)] for y in range(64)], 24))
    write_binary(os.path.join("terrain", "RiverSurface_diffuse.dds"),
                 dds_bytes(32, 32, lambda f, x, y: (60, 110, clamp_byte(170 + noise(x, y, 10) // 8), 160)))
    write_binary(os.path.join("terrain", "River_normal.bmp"),
                 bmp_bytes([[ripple(x, y, 0.8) for x in range(32)] for y in range(32)], 24))
    write_binary(os.path.join("terrain", "Riverbottom_Diffuse.dds"),
                 dds_bytes(32, 32, lambda f, x, y: (clamp_byte(110 + noise(x, y, 11) // 8), 90, 60, 255)))
    write_binary(os.path.join("terrain", "RiverSurface_normal.bmp"),
                 bmp_bytes([[ripple(x, y, 1.3) for x in range(32)] for y in range(32)], 24))
    # No province is western at the start: the mask is clear.
    write_binary(os.path.join("terrain", "WesternizationMask.tga"),
                 tga_bytes(WIDTH // 4, HEIGHT // 4, lambda x, y: (0, 0, 0, 0)))
    # The legacy renderer's atlas (smaller) and the blank texture that stands in for the atlas normal
    # map and the colour map.
    write_binary(os.path.join("terrain", "legacy", "atlas0.dds"), atlas(64))
    write_binary(os.path.join("terrain", "legacy", "blank.dds"), dds_bytes(4, 4, lambda f, x, y: (255, 255, 255, 255)))
    return files
