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
    # The surface normal from the topology's slopes (1 topology step = 0.2 height units per pixel), taken on
    # the topology softened over 3 x 3 pixels (its whole steps would stripe the light) and drawn three times
    # as steep, so that hills and ranges catch the light from high above; the topology value in blue.
    soft = [[0.0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            total = 0
            for qy in (max(y - 1, 0), y, min(y + 1, HEIGHT - 1)):
                for qx in (max(x - 1, 0), x, min(x + 1, WIDTH - 1)):
                    total += height[qy][qx]
            soft[y][x] = total / 9.0
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            dx = (soft[y][min(x + 1, WIDTH - 1)] - soft[y][max(x - 1, 0)]) * 0.3
            dz = (soft[min(y + 1, HEIGHT - 1)][x] - soft[max(y - 1, 0)][x]) * 0.3
            length = math.sqrt(dx * dx + dz * dz + 1.0)
            row.append((clamp_byte((-dx / length + 1.0) * 127.5), clamp_byte((-dz / length + 1.0) * 127.5),
                        height[y][x]))
        rows.append(row)
    return rows


# The colours of the land by terrain (plains, hills, forest, mountains), and of sand, snow and rivers.
PLAINS_COLOUR = (132, 170, 84)
HILLS_COLOUR = (164, 146, 96)
FOREST_COLOUR = (46, 98, 50)
ROCK_COLOUR = (128, 120, 112)
SNOW_COLOUR = (236, 238, 244)
SAND_COLOUR = (216, 200, 150)
RIVER_COLOUR = (64, 118, 178)
# The sea by depth: at the shore, in the shallows and in the deep; the still lake.
SHORE_WATER = (70, 150, 176)
SHALLOW_WATER_COLOUR = (44, 112, 160)
DEEP_WATER_COLOUR = (18, 44, 100)
LAKE_COLOUR = (52, 120, 168)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def land_colours(terrain, height, coast, rivers):
    """The colour of every land pixel (rows as the map: y = 0 first): its terrain's colour, varied by a soft
    noise, snow on the highest peaks, sand on the low shore, rivers drawn in; the edges between terrains
    softened over a pixel. Water pixels are None."""
    base = [[None] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            kind = terrain[y][x]
            if kind >= DEEP_WATER:
                continue
            variation = (geo.fractal(x, y, 18.0, 71, 2) - 0.5) * 0.35
            if kind == PEAKS:
                colour = mix(ROCK_COLOUR, SNOW_COLOUR, max(0.0, min(1.0, (height[y][x] - 196) / 24.0)))
            elif kind == HILLS:
                colour = HILLS_COLOUR
            elif kind == FOREST:
                colour = FOREST_COLOUR
            else:
                colour = mix(PLAINS_COLOUR, SAND_COLOUR, 0.8) if coast[y][x] <= 1 else PLAINS_COLOUR
            base[y][x] = tuple(c * (1.0 + variation) for c in colour)
    colours = [[None] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if base[y][x] is None:
                continue
            total, count = [0.0, 0.0, 0.0], 0
            for qy in (y - 1, y, y + 1):
                for qx in (x - 1, x, x + 1):
                    if 0 <= qx < WIDTH and 0 <= qy < HEIGHT and base[qy][qx] is not None:
                        for i in range(3):
                            total[i] += base[qy][qx][i]
                        count += 1
            colour = tuple(t / count for t in total)
            colours[y][x] = mix(colour, RIVER_COLOUR, 0.85) if (x, y) in rivers else colour
    return colours


def water_colour(grid, coast, x, y):
    # The sea lighter towards the shore, the lake a still blue.
    if grid[y][x] in geo.LAKES:
        return LAKE_COLOUR
    depth = min(1.0, coast[y][x] / 24.0)
    if depth < 0.25:
        return mix(SHORE_WATER, SHALLOW_WATER_COLOUR, depth / 0.25)
    return mix(SHALLOW_WATER_COLOUR, DEEP_WATER_COLOUR, (depth - 0.25) / 0.75)


def atlas_tile(index, x, y, tile):
    """The detail of terrain `index` (palette order) at (x, y) of its tile of `tile` pixels: a grey around
    the middle that the map's shader multiplies into the colour map; every tile repeats seamlessly."""
    u, v = x % tile, y % tile
    speckle = (noise(u, v, 20 + index) - 128) / 255.0
    wave = math.sin(2 * math.pi * u / tile) * math.cos(2 * math.pi * 2 * v / tile)
    if index == PLAINS:
        value = 0.5 + speckle * 0.18 + 0.04 * math.sin(2 * math.pi * 4 * (u + v) / tile)
    elif index == HILLS:
        value = 0.5 + 0.14 * wave + speckle * 0.12
    elif index == FOREST:
        # Round crowns of trees on a darker floor.
        crown = 0.0
        for k in range(9):
            cx = noise(k, index, 31) % tile
            cy = noise(k, index, 32) % tile
            dx = min(abs(u - cx), tile - abs(u - cx))
            dy = min(abs(v - cy), tile - abs(v - cy))
            crown = max(crown, 1.0 - math.sqrt(dx * dx + dy * dy) / 6.0)
        value = 0.34 + 0.36 * crown + speckle * 0.1
    elif index == PEAKS:
        value = 0.38 + 0.25 * abs(math.sin(2 * math.pi * (u * 2 + v * 3) / tile)) + speckle * 0.2
    else:
        value = 0.5 + 0.08 * wave + speckle * 0.05
    level = clamp_byte(value * 255)
    return (level, level, level, 255)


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
            return atlas_tile(index, x, y, tile) if index < 6 else (128, 128, 128, 255)
        return dds_bytes(edge, edge, pixel)

    write_binary(os.path.join("terrain", "atlas0.dds"), atlas(128))
    write_binary(os.path.join("terrain", "atlas_normal0.dds"),
                 dds_bytes(64, 64, lambda f, x, y: (128 + noise(x, y, 2) // 32, 128 + noise(x, y, 3) // 32, 255, 255)))

    # The colour maps, rows top to bottom (the bitmap's last row first): the land at the map's own size, so
    # that coasts, forests and rivers stay sharp, with no alpha over the water; the water at a quarter of it.
    land = land_colours(terrain, height, coast, rivers)

    def land_pixel(_, x, y):
        # Over the water the land's map holds sand, which the shore blends into where the coast runs
        # between two of its pixels; the shader draws the water itself from the water's map.
        colour = land[HEIGHT - 1 - y][x]
        if colour is None:
            return SAND_COLOUR + (0,)
        return (clamp_byte(colour[0]), clamp_byte(colour[1]), clamp_byte(colour[2]), 255)

    def water_pixel(_, x, y):
        r, g, b = water_colour(grid, coast, x * 4 + 2, HEIGHT - 1 - (y * 4 + 2))
        return (clamp_byte(r), clamp_byte(g), clamp_byte(b), 255)

    write_binary(os.path.join("terrain", "colormap.dds"), dds_bytes(WIDTH, HEIGHT, land_pixel))
    write_binary(os.path.join("terrain", "colormap_water.dds"), dds_bytes(WIDTH // 4, HEIGHT // 4, water_pixel))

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
