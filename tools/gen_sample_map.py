#!/usr/bin/env python3
# Generates the map of the sample world in data/map/ from the geography of tools/sample_geography.py.
#
# Run from anywhere after editing the geography (Python 3 standard library only; about a minute):
#     python3 tools/gen_sample_map.py
# It rewrites data/map/: default.map, the province colour table (definition.csv), the province,
# terrain, topology and river bitmaps (768 x 384), the terrain definition file, continents, regions,
# climate, the adjacency table (the sea crossings, the impassable peaks and the Hino river), the map
# graphics' files (the placement of the land provinces' icons in positions.txt, no static object, the
# tree bitmap trees.bmp (a quarter of the map's size; values 1 and 2 name the tree types "mapobject_1"
# and "mapobject_2" of tools/gen_sample_models.py), the normal-and-height bitmap and the terrain textures of terrain/ and
# terrain/legacy/, made by tools/sample_map_art.py) and the adjacency cache (cache/adjacencies.bin, then
# cache/time, written last so that the cache counts as fresh). It stops with a message when the
# geography breaks a rule the game or the sample world relies on (a province without pixels or in two
# pieces, a unit point outside its province, a sea that is a lake, a crossing over land, a border the
# story needs missing).
#
# The world: the Akitsu isles, an invented island chain. The main island Akitsu (36 provinces, among
# them the impassable Kurogane and Shirane peaks, around Lake Kagami) lies between the western isle of
# Minase (13) across the Minase strait, the long northern isle of Tsukishima (9) across the Tsukishima
# sound and the southern isle of Amagiri (6) across the Amagiri channel; ten seas surround them.

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_geography as geo  # noqa: E402
import sample_map_art as art  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAP_DIR = os.path.join(ROOT, "data", "map")
WIDTH, HEIGHT = geo.WIDTH, geo.HEIGHT

# Terrain palette indices of the terrain bitmap.
PLAINS, HILLS, FOREST, PEAKS, DEEP_WATER, SHALLOW_WATER = 0, 1, 2, 3, 4, 5

# Colours of the colour table kept from the first map; the other provinces get hues of their own.
KEPT_COLOURS = {
    1: (200, 60, 40), 2: (60, 160, 60), 3: (220, 200, 60), 4: (140, 80, 180), 5: (230, 120, 40),
    6: (60, 120, 200), 7: (180, 40, 120), 8: (100, 200, 160), 9: (160, 100, 60), 10: (90, 60, 140),
    11: (200, 160, 140), 12: (120, 140, 40), 13: (90, 90, 90),
    65: (40, 80, 160), 66: (30, 60, 130), 67: (20, 50, 110), 68: (10, 40, 100), 69: (70, 130, 220),
}

# Borders the sample world's story and fixtures rely on: (a, b) must be neighbours on the bitmap.
REQUIRED_BORDERS = [(1, 2), (2, 5), (5, 7), (4, 22), (27, 31), (28, 31), (35, 4), (57, 58), (45, 9)]


def province_colour(pid):
    if pid in KEPT_COLOURS:
        return KEPT_COLOURS[pid]
    hue = (pid * 0.6180339887) % 1.0
    sat, val = (0.55, 0.85) if pid < geo.SEA_STARTS else (0.7, 0.55)
    i = int(hue * 6)
    f = hue * 6 - i
    p, q, t = val * (1 - sat), val * (1 - sat * f), val * (1 - sat * (1 - f))
    r, g, b = [(val, t, p), (q, val, p), (p, val, t), (p, q, val), (t, p, val), (val, p, q)][i % 6]
    return (int(r * 255) | 1, int(g * 255), int(b * 255))


def name_of(pid):
    return geo.LAND[pid][0] if pid in geo.LAND else geo.SEAS[pid][0]


def distance_fields(grid):
    # For every pixel the 4-step distance to the nearest pixel of the other kind (land to water, water
    # to land); the lake counts as water.
    def is_land(v):
        return v < geo.SEA_STARTS

    dist = [[-1] * WIDTH for _ in range(HEIGHT)]
    frontier = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            here = is_land(grid[y][x])
            for qx, qy in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= qx < WIDTH and 0 <= qy < HEIGHT and is_land(grid[qy][qx]) != here:
                    dist[y][x] = 1
                    frontier.append((x, y))
                    break
    while frontier:
        following = []
        for (x, y) in frontier:
            here = is_land(grid[y][x])
            for qx, qy in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= qx < WIDTH and 0 <= qy < HEIGHT and dist[qy][qx] < 0 and is_land(grid[qy][qx]) == here:
                    dist[qy][qx] = dist[y][x] + 1
                    following.append((qx, qy))
        frontier = following
    return dist


def river_paths(grid):
    # The rivers of the geography, meandering a little, drawn 4-connected (a path stepping diagonally
    # cannot slip through) and only over land and the lake: per river its pixels from its first point on.
    paths = []
    for name, points in geo.RIVERS:
        fine = []
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            steps = max(2, int(math.hypot(bx - ax, by - ay) / 3))
            nx, ny = -(by - ay), bx - ax
            norm = math.hypot(nx, ny) or 1.0
            for k in range(steps):
                t = k / steps
                px, py = ax + (bx - ax) * t, ay + (by - ay) * t
                bend = (geo.fractal(px, py, 20.0, 61, 2) - 0.5) * 10.0
                fine.append((px + nx / norm * bend, py + ny / norm * bend))
        fine.append(points[-1])
        x, y = int(round(fine[0][0])), int(round(fine[0][1]))
        path = [(x, y)]
        for (tx, ty) in fine[1:]:
            tx, ty = int(round(tx)), int(round(ty))
            while (x, y) != (tx, ty):
                if abs(tx - x) >= abs(ty - y):
                    x += 1 if tx > x else -1
                else:
                    y += 1 if ty > y else -1
                if (x, y) not in path:
                    path.append((x, y))
        paths.append((name, [(x, y) for (x, y) in path
                             if 0 <= x < WIDTH and 0 <= y < HEIGHT
                             and (grid[y][x] < geo.SEA_STARTS or grid[y][x] in geo.LAKES)]))
    return paths


def river_pixels(grid):
    pixels = set()
    for _, path in river_paths(grid):
        pixels.update(path)
    return pixels


# Junction markers of the river bitmap: (river, share of its length, marker type). A marker splits its
# river: the part after it is drawn in a later layer (type 1 in layer 1 and 3, type 2 in layer 2, the
# second marker of a river waiting for the sweep after the first).
RIVER_MARKERS = [("Hino", 0.5, 1), ("Hino", 0.75, 1), ("Asa", 0.5, 2)]


def river_values(grid):
    # The river bitmap's values on the river pixels: 0 at each river's first pixel (its source), the
    # junction markers, and else the width class, 3 at the source growing to 6 at the mouth. Every river
    # pixel keeps a river value (below 254), so the map's own use of the bitmap is unchanged. Stops when a
    # river is not one clean line (a pixel touching another river's or its own beyond its two neighbours).
    paths = river_paths(grid)
    owner = {}
    for r, (_, path) in enumerate(paths):
        for i, pixel in enumerate(path):
            owner[pixel] = (r, i)
    for r, (name, path) in enumerate(paths):
        for i, (x, y) in enumerate(path):
            for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if q in owner and (owner[q][0] != r or abs(owner[q][1] - i) != 1):
                    raise SystemExit("river %s touches a river at %s" % (name, q))
            if i > 0 and abs(path[i - 1][0] - x) + abs(path[i - 1][1] - y) != 1:
                raise SystemExit("river %s breaks off at %s" % (name, (x, y)))
    values = {}
    for name, path in paths:
        for i, pixel in enumerate(path):
            values[pixel] = 0 if i == 0 else 3 + (4 * i) // len(path)
    for name, share, kind in RIVER_MARKERS:
        path = dict(paths)[name]
        values[path[int(len(path) * share)]] = kind
    return values


def river_distances(rivers, reach):
    # The 4-step distance of every pixel within `reach` of a river pixel to the nearest one.
    distances = {pixel: 0 for pixel in rivers}
    frontier = sorted(rivers)
    for step in range(1, reach + 1):
        following = []
        for (x, y) in frontier:
            for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if q not in distances and 0 <= q[0] < WIDTH and 0 <= q[1] < HEIGHT:
                    distances[q] = step
                    following.append(q)
        frontier = following
    return distances


def elevation(grid, coast, rivers):
    # 0..1 for every land pixel: rising inland, raised along the mountain ranges, sinking gently into the
    # river valleys, with a rolling noise; the lowlands flatten softly towards 0.
    near_river = river_distances(rivers, 6)
    height = [[0.0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pid = grid[y][x]
            if pid >= geo.SEA_STARTS:
                continue
            e = 0.3 * min(1.0, coast[y][x] / 28.0) + (geo.fractal(x, y, 45.0, 31, 3) - 0.5) * 0.8
            for points, radius, amount in geo.RANGES:
                d = geo.polyline_distance(points, x, y)
                if d < radius:
                    e += amount * (1.0 - d / radius) ** 1.3
            if (x, y) in near_river:
                e -= 0.1 * (1.0 - near_river[(x, y)] / 7.0)
            e = 0.5 * (e + math.sqrt(e * e + 0.004))
            if pid in geo.IMPASSABLE:
                e = max(e, 0.82)
            height[y][x] = max(0.0, min(1.0, e))
    return height


def terrain_and_height(grid, coast, rivers):
    land_height = elevation(grid, coast, rivers)
    terrain = [[0] * WIDTH for _ in range(HEIGHT)]
    topology = [[0] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pid = grid[y][x]
            if pid in geo.LAKES:
                terrain[y][x], topology[y][x] = SHALLOW_WATER, 92 - min(coast[y][x], 8) * 2
            elif pid >= geo.SEA_STARTS:
                shallow = coast[y][x] <= 6
                terrain[y][x] = SHALLOW_WATER if shallow else DEEP_WATER
                topology[y][x] = 94 - min(coast[y][x], 28) * 2
            else:
                e = land_height[y][x]
                woods = geo.fractal(x, y, 22.0, 41, 3)
                if pid in geo.IMPASSABLE or e > 0.86:
                    kind = PEAKS
                elif e > 0.5:
                    kind = HILLS
                elif woods > 0.57 and coast[y][x] > 2:
                    kind = FOREST
                else:
                    kind = PLAINS
                terrain[y][x] = kind
                topology[y][x] = max(98, min(240, 100 + int(e * 135)))
    return terrain, topology


# The tree bitmap is a quarter of the map's size: each of its pixels stands for 4 x 4 map pixels.
TREE_STEP = 4


def tree_pixels(terrain):
    """The tree bitmap: a tree where most of a 4 x 4 block is forest, every block of a forest filled
    except a sparse fractal gap; 1 (a pine, "mapobject_1") where the block borders hills or peaks, else 2
    (a broadleaf, "mapobject_2")."""
    rows = []
    for ty in range(HEIGHT // TREE_STEP):
        row = []
        for tx in range(WIDTH // TREE_STEP):
            block = [terrain[ty * TREE_STEP + j][tx * TREE_STEP + i]
                     for j in range(TREE_STEP) for i in range(TREE_STEP)]
            value = 0
            if block.count(FOREST) * 4 >= len(block) * 3 and geo.fractal(tx, ty, 6.0, 77, 2) > 0.3:
                near = [terrain[min(max(ty * TREE_STEP + dy, 0), HEIGHT - 1)][min(max(tx * TREE_STEP + dx, 0), WIDTH - 1)]
                        for dy in (-8, 0, 12) for dx in (-8, 0, 12)]
                value = 1 if any(k in (HILLS, PEAKS) for k in near) else 2
            row.append(value)
        rows.append(row)
    return rows


def crossing(grid, a, b):
    # The nearest pair of coast pixels of provinces a and b; the sea under the middle of the line between
    # them; stops when the line passes over other land.
    def coast_of(pid):
        found = []
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if grid[y][x] != pid:
                    continue
                for qx, qy in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= qx < WIDTH and 0 <= qy < HEIGHT and grid[qy][qx] >= geo.SEA_STARTS:
                        found.append((x, y))
                        break
        return found

    best = None
    for (ax, ay) in coast_of(a):
        for (bx, by) in coast_of(b):
            d = (ax - bx) ** 2 + (ay - by) ** 2
            if best is None or d < best[0]:
                best = (d, (ax, ay), (bx, by))
    _, (ax, ay), (bx, by) = best
    steps = max(abs(bx - ax), abs(by - ay))
    for k in range(1, steps):
        x = round(ax + (bx - ax) * k / steps)
        y = round(ay + (by - ay) * k / steps)
        if grid[y][x] < geo.SEA_STARTS and grid[y][x] not in (a, b):
            raise SystemExit("the crossing %d-%d passes over %s" % (a, b, name_of(grid[y][x])))
    through = grid[(ay + by) // 2][(ax + bx) // 2]
    if through < geo.SEA_STARTS:
        through = next(grid[round(ay + (by - ay) * k / steps)][round(ax + (bx - ax) * k / steps)]
                       for k in range(steps) if grid[round(ay + (by - ay) * k / steps)][
                           round(ax + (bx - ax) * k / steps)] >= geo.SEA_STARTS)
    return (ax, ay), (bx, by), through


def check(grid, lists, points):
    sizes = {}
    for row in grid:
        for v in row:
            sizes[v] = sizes.get(v, 0) + 1
    for pid in range(1, geo.MAX_PROVINCES):
        if sizes.get(pid, 0) < 200:
            raise SystemExit("%s has %d pixels" % (name_of(pid), sizes.get(pid, 0)))
        if pid < geo.SEA_STARTS:
            x, y = points[pid]
            if grid[y][x] != pid:
                raise SystemExit("the unit point of %s lies in %s" % (name_of(pid), name_of(grid[y][x])))
        elif pid not in geo.LAKES and all(n < geo.SEA_STARTS for n in lists[pid]):
            raise SystemExit("the sea %s borders no other sea: it would be a lake" % name_of(pid))
    for a, b in REQUIRED_BORDERS:
        if b not in lists[a]:
            raise SystemExit("%s and %s are no neighbours" % (name_of(a), name_of(b)))


def climate_lists(points):
    tropical, mild, normal, severe = [], [], [], []
    for pid in sorted(geo.LAND):
        island = geo.LAND[pid][1]
        x, y = points[pid]
        if island == "tsukishima" or pid in geo.IMPASSABLE:
            severe.append(pid)
        elif island == "amagiri":
            tropical.append(pid)
        elif y > 236 or pid in (31, 32, 33, 34):
            normal.append(pid)
        else:
            mild.append(pid)
            if y < 110 and island == "akitsu" or pid in (5, 7):
                tropical.append(pid)
    return tropical, mild, normal, severe


def positions_text(points):
    # Placement of the land provinces' icons: anchor 0 (shield, castle) at the unit point, anchor 1
    # (armies) beside it, anchor 2 (action icons) behind it, anchor 3 (the name) below it; the names on
    # the long northern and southern isles run along them.
    def number(value):
        return "%.3f" % value

    lines = []
    for pid in range(1, geo.SEA_STARTS):
        x, y = points[pid]
        anchors = [(x, y), (x + 8, y - 5), (x, y + 4), (x, y - 8)]
        along = geo.LAND[pid][1] in ("tsukishima", "amagiri")
        rotations = [0.0, 0.0, 0.0, 0.1 if along else 0.0]
        heights = [0.0, 0.0, 0.0, 20.0]
        lines.append("#%s" % name_of(pid))
        lines.append("%d = {" % pid)
        lines.append("\tposition = { %s }" % " ".join(number(v) for point in anchors for v in point))
        lines.append("\trotation = { %s }" % " ".join(number(v) for v in rotations))
        lines.append("\theight = { %s }" % " ".join(number(v) for v in heights))
        lines.append("}")
    return "\n".join(lines) + "\n"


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


def group_line(key, ids):
    return "%s = { %s }" % (key, " ".join(str(i) for i in ids))


def main():
    grid = geo.build_grid()
    lists = geo.bitmap_adjacencies(grid)
    points = geo.unit_points(grid)
    check(grid, lists, points)
    coast = distance_fields(grid)
    rivers = river_pixels(grid)
    terrain, topology = terrain_and_height(grid, coast, rivers)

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
               "tree_definition = \"trees.bmp\"\n"
               "continent = \"continent.txt\"\n"
               "region = \"region.txt\"\n"
               "adjacencies = \"adjacencies.csv\"\n"
               "climate = \"climate.txt\"\n"
               "static = \"static.txt\"\n"
               "terrain_topology = \"topology.bmp\"\n" % (geo.MAX_PROVINCES, geo.SEA_STARTS))

    lines = ["province;red;green;blue;name;x"]
    for pid in range(1, geo.MAX_PROVINCES):
        r, g, b = province_colour(pid)
        lines.append("%d;%d;%d;%d;%s;x" % (pid, r, g, b, name_of(pid)))
    write_text("definition.csv", "\n".join(lines) + "\n", crlf=True)
    colours = [province_colour(pid) for pid in range(1, geo.MAX_PROVINCES)]
    if len(set(colours)) != len(colours) or (0, 0, 0) in colours or (255, 255, 255) in colours:
        raise SystemExit("two provinces share a colour")

    write_binary("provinces.bmp", art.bmp_bytes([[province_colour(pid) for pid in row] for row in grid], 24))
    write_binary("terrain.bmp", art.bmp_bytes(terrain, 8))
    write_binary("topology.bmp", art.bmp_bytes(topology, 8))
    values = river_values(grid)
    write_binary("rivers.bmp", art.bmp_bytes(
        [[values.get((x, y), 255) for x in range(WIDTH)] for y in range(HEIGHT)], 8))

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
               "# Continents of the Akitsu isles. Generated by tools/gen_sample_map.py.\n" +
               "".join(group_line(key, [pid for pid in sorted(geo.LAND) if belongs(pid)]) + "\n"
                       for key, belongs in geo.CONTINENTS))
    write_text("region.txt",
               "# Regions of the Akitsu isles. Generated by tools/gen_sample_map.py.\n" +
               "".join("%s = { provinces = { %s } }\n" % (key, " ".join(str(i) for i in ids))
                       for key, ids in geo.REGIONS))
    tropical, mild, normal, severe = climate_lists(points)
    write_text("climate.txt",
               "# Winters and the tropical south. Generated by tools/gen_sample_map.py.\n" +
               group_line("tropical", tropical) + "\n" + group_line("mild_winter", mild) + "\n" +
               group_line("normal_winter", normal) + "\n" + group_line("severe_winter", severe) + "\n")

    rows = ["From;To;Type;Through;x1;y1;x2;y2;Comment"]
    for a, b, comment in geo.CROSSINGS:
        (x1, y1), (x2, y2), through = crossing(grid, a, b)
        rows.append("%d;%d;sea;%d;%d;%d;%d;%d;%s" % (a, b, through, x1, y1, x2, y2, comment))
    for peaks in geo.IMPASSABLE:
        for n in lists[peaks]:
            if n < geo.SEA_STARTS:
                rows.append("%d;%d;impassable;0;0;0;0;0;%s" % (peaks, n, name_of(peaks)))
    for a, b, comment in geo.RIVER_BORDERS:
        rows.append("%d;%d;river;0;0;0;0;0;%s" % (a, b, comment))
    rows.append("-1;-1;;-1;-1;-1;-1;-1;end of table")
    write_text("adjacencies.csv", "\n".join(rows) + "\n", crlf=True)

    write_text("positions.txt", positions_text(points))
    write_binary("trees.bmp", art.bmp_bytes(tree_pixels(terrain), 8))
    # A static object names a mesh type of the ".gfx" files; the sample world has none yet.
    write_text("static.txt", "# Static map objects of the map graphics: none yet.\n")
    for name, data in art.terrain_files(grid, terrain, topology, coast, rivers):
        write_binary(name, data)

    cache = bytearray()
    for pid in range(geo.MAX_PROVINCES):
        cache += struct.pack("<i", len(lists[pid]))
        for n in lists[pid]:
            # type, neighbour, through, crossing x, y, cost, border x, y
            cache += struct.pack("<8i", 0, n, 0, 0, 0, 0, -1, -1)
    write_binary(os.path.join("cache", "adjacencies.bin"), bytes(cache))
    # Written last: the cache is fresh while no map file is newer than this file.
    write_text(os.path.join("cache", "time"), "")

    for pid in range(geo.MAX_PROVINCES):
        print("%2d %-16s %s" % (pid, name_of(pid) if pid else "-", " ".join(map(str, lists[pid]))))


if __name__ == "__main__":
    main()
