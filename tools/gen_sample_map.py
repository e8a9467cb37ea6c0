#!/usr/bin/env python3
# Generates the map of the sample world in data/map/.
#
# Run from anywhere after editing the geography below (Python 3 standard library only):
#     python3 tools/gen_sample_map.py
# It rewrites data/map/: default.map, the province colour table (definition.csv), the province,
# terrain, topology and river bitmaps (512 x 256), the terrain definition file, continents,
# regions, climate, the adjacency table, the map graphics' files (the placement of the land
# provinces' icons in positions.txt, one static object, a placeholder tree file, the normal-and-height
# bitmap and the terrain textures of terrain/ and terrain/legacy/) and the adjacency cache
# (cache/adjacencies.bin, then cache/time, written last so that the cache counts as fresh).
#
# The terrain textures are small and plain: A8R8G8B8 DDS files (one level; the reflection a cube),
# 24-bit BMPs and 32-bit TGAs. world_normal_height.bmp has the map's size and holds per pixel the
# surface normal's x and z (0..255 for -1..1) in red and green and the topology value in blue. The
# atlas holds the six terrain types as 32 x 32 tiles, four a row, in palette order.
#
# The world: the Akitsu isles, an invented island chain. The main island Akitsu holds eight
# provinces around the impassable Kurogane peaks and Lake Kagami; the western island Minase holds
# three and lies across the narrow Minase strait; the small northern island Tsukishima is one
# province. Four sea provinces surround them. A river runs from the north coast of Akitsu into the
# lake.
#
# Pixel coordinates: x is the column, y the row in the order rows are stored in the bitmap files
# (the files are bottom-up, so y = 0 is the bottom row of the picture), as the game reads them.

import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAP_DIR = os.path.join(ROOT, "data", "map")

WIDTH = 512
HEIGHT = 256

# Province ids: 1..13 land (13 impassable), 14..18 sea (18 is a lake).
SEA_STARTS = 14
MAX_PROVINCES = 19

# id: (name, (red, green, blue))
PROVINCES = {
    1: ("Asahara", (200, 60, 40)),
    2: ("Kiriyama", (60, 160, 60)),
    3: ("Mizuho", (220, 200, 60)),
    4: ("Takase", (140, 80, 180)),
    5: ("Hinokuni", (230, 120, 40)),
    6: ("Sakaori", (60, 120, 200)),
    7: ("Isonami", (180, 40, 120)),
    8: ("Yomogi", (100, 200, 160)),
    9: ("Minase", (160, 100, 60)),
    10: ("Kazahaya", (90, 60, 140)),
    11: ("Shiokaze", (200, 160, 140)),
    12: ("Tsukishima", (120, 140, 40)),
    13: ("Kurogane Peaks", (90, 90, 90)),
    14: ("Minase Strait", (40, 80, 160)),
    15: ("Inner Sea", (30, 60, 130)),
    16: ("Northern Sea", (20, 50, 110)),
    17: ("Eastern Ocean", (10, 40, 100)),
    18: ("Lake Kagami", (70, 130, 220)),
}

# Islands: (centre x, centre y, radius x, radius y).
AKITSU = (320, 120, 150, 70)
MINASE = (110, 132, 52, 50)
TSUKISHIMA = (300, 226, 50, 16)
KUROGANE = (262, 128, 20, 18)
KAGAMI = (362, 108, 14, 9)

AKITSU_SEEDS = {1: (195, 120), 2: (245, 80), 3: (240, 168), 4: (305, 165), 5: (310, 70),
                6: (385, 150), 7: (405, 85), 8: (450, 122)}
MINASE_SEEDS = {9: (140, 140), 10: (90, 165), 11: (92, 105)}
SEA_SEEDS = {15: (220, 20), 16: (220, 240), 17: (500, 130)}
# The strait: water between the two islands.
STRAIT_BOX = (150, 98, 185, 166)

# Terrain palette indices of the terrain bitmap.
PLAINS, HILLS, FOREST, PEAKS, DEEP_WATER, SHALLOW_WATER = 0, 1, 2, 3, 4, 5

# The river: a line of pixels from the north coast of Akitsu to Lake Kagami.
RIVER_POINTS = [(340, 192), (346, 170), (352, 150), (356, 132), (360, 117)]


def wobble(x, y):
    # A small deterministic wave that makes the coasts less regular.
    return 0.06 * math.sin(x * 0.11) * math.cos(y * 0.13) + 0.04 * math.sin((x + y) * 0.05)


def inside(shape, x, y, rough=True):
    cx, cy, rx, ry = shape
    d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
    return d + (wobble(x, y) if rough else 0.0) <= 1.0


def nearest(seeds, x, y):
    best_id, best_d = None, None
    for pid in sorted(seeds):
        sx, sy = seeds[pid]
        d = (sx - x) ** 2 + (sy - y) ** 2
        if best_d is None or d < best_d:
            best_id, best_d = pid, d
    return best_id


def province_at(x, y):
    if inside(KAGAMI, x, y, rough=False):
        return 18
    if inside(KUROGANE, x, y):
        return 13
    if inside(AKITSU, x, y):
        return nearest(AKITSU_SEEDS, x, y)
    if inside(MINASE, x, y):
        return nearest(MINASE_SEEDS, x, y)
    if inside(TSUKISHIMA, x, y):
        return 12
    x0, y0, x1, y1 = STRAIT_BOX
    if x0 <= x <= x1 and y0 <= y <= y1:
        return 14
    return nearest(SEA_SEEDS, x, y)


def build_grid():
    return [[province_at(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]


def river_pixels():
    pixels = set()
    for (ax, ay), (bx, by) in zip(RIVER_POINTS, RIVER_POINTS[1:]):
        steps = max(abs(bx - ax), abs(by - ay))
        for k in range(steps + 1):
            x = round(ax + (bx - ax) * k / steps)
            y = round(ay + (by - ay) * k / steps)
            pixels.add((x, y))
    return pixels


def terrain_and_height(grid):
    terrain = [[0] * WIDTH for _ in range(HEIGHT)]
    height = [[0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pid = grid[y][x]
            if pid == 18:
                terrain[y][x], height[y][x] = SHALLOW_WATER, 85
            elif pid >= SEA_STARTS:
                terrain[y][x], height[y][x] = DEEP_WATER, 60
            elif pid == 13:
                terrain[y][x], height[y][x] = PEAKS, 230
            else:
                # Higher towards the centre of the island, with gentle waves.
                wave = math.sin(x * 0.07) + math.cos(y * 0.09)
                value = 110 + int(25 * wave)
                if pid in (2, 3, 10):
                    kind = HILLS
                    value += 30
                elif wave > 0.9:
                    kind = FOREST
                else:
                    kind = PLAINS
                terrain[y][x], height[y][x] = kind, max(100, min(200, value))
    return terrain, height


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


def noise(x, y, seed=0):
    # A repeatable hash noise in 0..255.
    n = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) & 0xFF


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


def write_terrain_textures(terrain, height):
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


# Placement of the land provinces' icons: anchor 0 (shield, castle) at the seed, anchor 1 (armies)
# beside it, anchor 2 (action icons) behind it, anchor 3 (the name) below it; Tsukishima's name runs
# straight along its long island.
def positions_text():
    seeds = dict(AKITSU_SEEDS)
    seeds.update(MINASE_SEEDS)
    seeds[12] = (TSUKISHIMA[0], TSUKISHIMA[1])
    seeds[13] = (KUROGANE[0], KUROGANE[1])

    def number(value):
        return "%.3f" % value

    lines = []
    for pid in range(1, SEA_STARTS):
        x, y = seeds[pid]
        anchors = [(x, y), (x + 10, y - 6), (x, y + 4), (x, y - 8)]
        rotations = [0.0, 0.0, 0.0, 0.1 if pid == 12 else 0.0]
        heights = [0.0, 0.0, 0.0, 20.0]
        lines.append("#%s" % PROVINCES[pid][0])
        lines.append("%d = {" % pid)
        lines.append("\tposition = { %s }" % " ".join(number(v) for point in anchors for v in point))
        lines.append("\trotation = { %s }" % " ".join(number(v) for v in rotations))
        lines.append("\theight = { %s }" % " ".join(number(v) for v in heights))
        lines.append("}")
    return "\n".join(lines) + "\n"


def bitmap_adjacencies(grid):
    # The neighbour rule of the game, in its order: for each province from 1, its pixels row by row,
    # the four directions (+x, -x, +y, -y), no wrapping; each pair recorded once on both sides.
    pixels = {pid: [] for pid in range(MAX_PROVINCES)}
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels[grid[y][x]].append((x, y))
    lists = {pid: [] for pid in range(MAX_PROVINCES)}
    for i in range(1, MAX_PROVINCES):
        handled = []
        for (x, y) in pixels[i]:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                qx, qy = x + dx, y + dy
                if not (0 <= qx < WIDTH and 0 <= qy < HEIGHT):
                    continue
                n = grid[qy][qx]
                if n == 0 or n == i or n in handled:
                    continue
                if i not in lists[n]:
                    lists[n].append(i)
                    lists[i].append(n)
                handled.append(n)
    return lists


def crossing_points(grid):
    # The Minase crossing: on a row through the strait, the east edge of Minase (9) and the west
    # edge of Asahara (1).
    y = 132
    east_of_minase = max(x for x in range(WIDTH) if grid[y][x] == 9)
    west_of_asahara = min(x for x in range(WIDTH) if grid[y][x] == 1)
    return (east_of_minase, y), (west_of_asahara, y)


def write_text(name, text, crlf=False):
    path = os.path.join(MAP_DIR, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = text.replace("\n", "\r\n") if crlf else text
    with open(path, "wb") as f:
        f.write(data.encode("cp1252"))


def write_binary(name, data):
    path = os.path.join(MAP_DIR, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    grid = build_grid()
    missing = [pid for pid in range(1, MAX_PROVINCES) if not any(pid in row for row in grid)]
    if missing:
        raise SystemExit("provinces without pixels: %s" % missing)

    write_text("default.map",
               "# The map of the Akitsu isles. Generated by tools/gen_sample_map.py.\n"
               "max_provinces = %d\n"
               "sea_starts = %d\n"
               "definitions = \"definition.csv\"\n"
               "provinces = \"provinces.bmp\"\n"
               "positions = \"positions.txt\"\n"
               "terrain = \"terrain.bmp\"\n"
               "rivers = \"rivers.bmp\"\n"
               "terrain_definition = \"terrain.txt\"\n"
               "tree_definition = \"trees.txt\"\n"
               "continent = \"continent.txt\"\n"
               "region = \"region.txt\"\n"
               "adjacencies = \"adjacencies.csv\"\n"
               "climate = \"climate.txt\"\n"
               "static = \"static.txt\"\n"
               "terrain_topology = \"topology.bmp\"\n" % (MAX_PROVINCES, SEA_STARTS))

    lines = ["province;red;green;blue;name;x"]
    for pid in range(1, MAX_PROVINCES):
        name, (r, g, b) = PROVINCES[pid]
        lines.append("%d;%d;%d;%d;%s;x" % (pid, r, g, b, name))
    write_text("definition.csv", "\n".join(lines) + "\n", crlf=True)

    write_binary("provinces.bmp", bmp_bytes([[PROVINCES[pid][1] for pid in row] for row in grid], 24))
    terrain, height = terrain_and_height(grid)
    write_binary("terrain.bmp", bmp_bytes(terrain, 8))
    write_binary("topology.bmp", bmp_bytes(height, 8))
    river = river_pixels()
    write_binary("rivers.bmp", bmp_bytes(
        [[(0 if (x, y) in river else 255) for x in range(WIDTH)] for y in range(HEIGHT)], 8))

    write_text("terrain.txt",
               "# Terrain types and the terrain bitmap's palette. Generated by tools/gen_sample_map.py.\n"
               "terrain = 6\n"
               "categories = {\n"
               "\tplains = { color = { 0.60 0.78 0.40 } movement_cost = 1.0 }\n"
               "\thills = { color = { 0.55 0.50 0.30 } movement_cost = 1.5 defence = 1 combat_width = 24 }\n"
               "\tforest = { color = { 0.20 0.45 0.20 } movement_cost = 1.25 defence = 1 combat_width = 20 }\n"
               "\tmountain = { color = { 0.45 0.42 0.40 } movement_cost = 3.0 defence = 2 combat_width = 12 }\n"
               "\tocean = { color = { 0.10 0.25 0.60 } movement_cost = 1.0 is_water = yes }\n"
               "}\n"
               "meadow = { type = plains color = { %d } }\n"
               "upland = { type = hills color = { %d } }\n"
               "woodland = { type = forest color = { %d } }\n"
               "peaks = { type = mountain color = { %d } }\n"
               "deep_water = { type = ocean color = { %d } }\n"
               "shallow_water = { type = ocean color = { %d } }\n"
               % (PLAINS, HILLS, FOREST, PEAKS, DEEP_WATER, SHALLOW_WATER))

    write_text("continent.txt",
               "# Continents of the Akitsu isles. Generated by tools/gen_sample_map.py.\n"
               "akitsu = { 1 2 3 4 5 6 7 8 12 13 }\n"
               "minase = { 9 10 11 }\n")
    write_text("region.txt",
               "# Regions of the Akitsu isles. Generated by tools/gen_sample_map.py.\n"
               "western_akitsu = { provinces = { 1 2 3 13 } }\n"
               "eastern_akitsu = { provinces = { 4 5 6 7 8 } }\n"
               "minase_isle = { provinces = { 9 10 11 } }\n"
               "northern_reach = { provinces = { 4 12 } }\n")
    write_text("climate.txt",
               "# Winters and the tropical south. Generated by tools/gen_sample_map.py.\n"
               "tropical = { 5 7 }\n"
               "mild_winter = { 1 2 5 6 7 8 9 10 11 }\n"
               "normal_winter = { 3 4 }\n"
               "severe_winter = { 12 13 }\n")

    lists = bitmap_adjacencies(grid)
    (x1, y1), (x2, y2) = crossing_points(grid)
    rows = ["From;To;Type;Through;x1;y1;x2;y2;Comment",
            "9;1;sea;14;%d;%d;%d;%d;Minase crossing" % (x1, y1, x2, y2)]
    for n in lists[13]:
        if n < SEA_STARTS:
            rows.append("13;%d;impassable;0;0;0;0;0;Kurogane peaks" % n)
    if 7 in lists[5]:
        rows.append("5;7;river;0;0;0;0;0;Hino river")
    rows.append("-1;-1;;-1;-1;-1;-1;-1;end of table")
    write_text("adjacencies.csv", "\n".join(rows) + "\n", crlf=True)

    write_text("positions.txt", positions_text())
    write_text("trees.txt", "# Tree placement for the map graphics: none yet.\n")
    # A static object names a mesh type of the ".gfx" files; the sample world has none yet.
    write_text("static.txt", "# Static map objects of the map graphics: none yet.\n")
    write_terrain_textures(terrain, height)

    cache = bytearray()
    for pid in range(MAX_PROVINCES):
        cache += struct.pack("<i", len(lists[pid]))
        for n in lists[pid]:
            # type, neighbour, through, crossing x, y, cost, border x, y
            cache += struct.pack("<8i", 0, n, 0, 0, 0, 0, -1, -1)
    write_binary(os.path.join("cache", "adjacencies.bin"), bytes(cache))
    # Written last: the cache is fresh while no map file is newer than this file.
    write_text(os.path.join("cache", "time"), "")

    for pid in range(MAX_PROVINCES):
        print("%2d %-15s %s" % (pid, PROVINCES.get(pid, ("-",))[0], " ".join(map(str, lists[pid]))))


if __name__ == "__main__":
    main()
