"""The geography of the sample world, the Akitsu isles: the islands, the provinces with their seed points,
the seas, mountain ranges, rivers and straits, and the rules that turn them into a grid of province ids,
terrain and heights. Shared by tools/gen_sample_map.py (the map files) and tools/gen_sample_world.py (the
clans' lands). Python 3 standard library only; every number comes from fixed tables and a hash noise, so
two runs give the same bytes.

Pixel coordinates: x is the column, y the row in the order rows are stored in the bitmap files (the files
are bottom-up, so y = 0 is the bottom row of the picture, the south), as the game reads them.
"""

import math

WIDTH = 768
HEIGHT = 384

# Province ids: 1..64 land (13 and 40 impassable), 65..74 sea (69 is a lake).
SEA_STARTS = 65
MAX_PROVINCES = 75
IMPASSABLE = (13, 40)
LAKES = (69,)

# Islands: key -> the ellipses (centre x, centre y, radius x, radius y) whose union, roughened by the
# coast noise, is the island.
ISLANDS = {
    "akitsu": [(494, 178, 196, 78), (318, 178, 42, 84), (470, 98, 186, 24), (520, 256, 186, 22),
               (692, 176, 28, 62), (350, 240, 40, 30), (620, 100, 60, 22), (652, 128, 52, 40),
               (668, 238, 44, 26)],
    "minase": [(165, 192, 62, 88), (116, 150, 46, 46), (200, 244, 40, 36), (196, 126, 40, 34),
               (112, 250, 30, 22)],
    "tsukishima": [(476, 340, 132, 18), (376, 332, 40, 16), (592, 346, 40, 15)],
    "amagiri": [(564, 36, 84, 18), (640, 46, 28, 15), (498, 32, 30, 14)],
}
# The lake inside Akitsu: (centre x, centre y, radius x, radius y), drawn without noise.
LAKE_KAGAMI = (548, 172, 18, 12)

# Land provinces: id -> (name, island, seed x, seed y). The seeds are the centres of the provinces' cells;
# 1..13 keep the places they had on the first, smaller map.
LAND = {
    1: ("Asahara", "akitsu", 292, 182),
    2: ("Kiriyama", "akitsu", 352, 150),
    3: ("Mizuho", "akitsu", 348, 252),
    4: ("Takase", "akitsu", 446, 256),
    5: ("Hinokuni", "akitsu", 430, 132),
    6: ("Sakaori", "akitsu", 596, 218),
    7: ("Isonami", "akitsu", 502, 132),
    8: ("Yomogi", "akitsu", 648, 212),
    9: ("Minase", "minase", 214, 196),
    10: ("Kazahaya", "minase", 140, 232),
    11: ("Shiokaze", "minase", 108, 160),
    12: ("Tsukishima", "tsukishima", 440, 338),
    13: ("Kurogane Peaks", "akitsu", 398, 194),
    # Western Akitsu, the Asahara lands.
    14: ("Hayase", "akitsu", 300, 126),
    15: ("Ishizue", "akitsu", 344, 206),
    16: ("Tsurumaki", "akitsu", 300, 236),
    17: ("Akebono", "akitsu", 392, 262),
    18: ("Shiozaki", "akitsu", 336, 94),
    19: ("Hanamori", "akitsu", 384, 92),
    # The middle, the Kiriya lands.
    20: ("Kawazoe", "akitsu", 446, 172),
    21: ("Tokiwa", "akitsu", 496, 214),
    22: ("Nakaoka", "akitsu", 448, 216),
    23: ("Umegaoka", "akitsu", 500, 90),
    24: ("Ashibe", "akitsu", 450, 84),
    # The east, the Takamura lands.
    25: ("Kotonami", "akitsu", 598, 170),
    26: ("Hoshizora", "akitsu", 546, 222),
    # The south-east, the Hinoe lands.
    27: ("Hinode", "akitsu", 582, 120),
    28: ("Akatsuki", "akitsu", 646, 92),
    29: ("Minamihara", "akitsu", 552, 88),
    30: ("Sakuragawa", "akitsu", 604, 80),
    # The far east, the Kurogane highlands.
    31: ("Tetsuyama", "akitsu", 642, 126),
    32: ("Kanabe", "akitsu", 692, 120),
    33: ("Iwakura", "akitsu", 690, 160),
    34: ("Kurosawa", "akitsu", 696, 200),
    # The north coast, the Sakaki lands.
    35: ("Sakakino", "akitsu", 500, 268),
    36: ("Kiyose", "akitsu", 548, 270),
    37: ("Mikumo", "akitsu", 596, 266),
    38: ("Shinobu", "akitsu", 642, 256),
    39: ("Kitaura", "akitsu", 688, 236),
    40: ("Shirane Peaks", "akitsu", 640, 170),
    # Minase isle: the Mizusawa north and east, the Isogai south and west.
    41: ("Isohama", "minase", 206, 246),
    42: ("Tomari", "minase", 176, 276),
    43: ("Kasumi", "minase", 126, 274),
    44: ("Fukaura", "minase", 168, 198),
    45: ("Sazanami", "minase", 198, 142),
    46: ("Urashima", "minase", 216, 112),
    47: ("Shionome", "minase", 160, 112),
    48: ("Minatogawa", "minase", 116, 112),
    49: ("Kaigara", "minase", 80, 128),
    50: ("Yasuura", "minase", 166, 152),
    # Tsukishima, the northern isle: the Mizusawa west, the Kitakami middle, the Iwate on the eastern cape.
    51: ("Tsukigase", "tsukishima", 362, 334),
    52: ("Yozora", "tsukishima", 400, 344),
    53: ("Nupuri", "tsukishima", 484, 344),
    54: ("Sarunai", "tsukishima", 524, 336),
    55: ("Kamuiwa", "tsukishima", 562, 348),
    56: ("Ositora", "tsukishima", 478, 326),
    57: ("Menoko", "tsukishima", 596, 340),
    58: ("Ikoro", "tsukishima", 624, 348),
    # Amagiri, the southern isle of the Shiomi.
    59: ("Amagiri", "amagiri", 566, 40),
    60: ("Kirisame", "amagiri", 524, 36),
    61: ("Umikaze", "amagiri", 606, 32),
    62: ("Sangoura", "amagiri", 646, 48),
    63: ("Hamayu", "amagiri", 488, 34),
    64: ("Tokonatsu", "amagiri", 586, 50),
}

# Sea provinces: id -> (name, the seed points of its cells among the waters).
SEAS = {
    65: ("Minase Strait", [(258, 176), (262, 210), (256, 146), (270, 240), (262, 122)]),
    66: ("Inner Sea", [(300, 40), (220, 50), (400, 40), (360, 20), (280, 80)]),
    67: ("Northern Sea", [(240, 330), (300, 350), (200, 360), (320, 300)]),
    68: ("Eastern Ocean", [(740, 180), (740, 280), (740, 90), (720, 230)]),
    69: ("Lake Kagami", []),
    70: ("Western Ocean", [(20, 200), (30, 320), (30, 80), (60, 40)]),
    71: ("Tsukishima Sound", [(470, 306), (560, 310), (400, 306), (640, 310)]),
    72: ("Amagiri Channel", [(566, 70), (480, 62), (640, 76), (520, 60)]),
    73: ("Southern Sea", [(700, 30), (740, 20), (660, 16), (460, 10)]),
    74: ("Northern Ocean", [(470, 376), (640, 376), (720, 350), (380, 376)]),
}

# Mountain ranges: polylines of (x, y) with a radius and a height; the impassable provinces stand on them.
RANGES = [
    ([(388, 174), (398, 194), (408, 214)], 30, 1.0),    # the Kurogane peaks
    ([(632, 152), (640, 170), (646, 190)], 26, 0.95),   # the Shirane peaks
    ([(684, 136), (692, 162), (694, 204)], 22, 0.55),   # the Kurogane highlands
    ([(150, 210), (160, 180), (172, 146)], 24, 0.5),    # the Minase ridge
    ([(440, 340), (500, 340), (570, 344)], 14, 0.45),   # the Tsukishima spine
    ([(446, 200), (470, 222)], 18, 0.4),                # the Nakaoka hills
    ([(600, 232), (624, 246)], 16, 0.35),               # the Sakaori hills
]

# Rivers: polylines from the source to the mouth (a coast or the lake). The Hino river runs between
# Hinokuni and Isonami; the Kagami river flows from the north coast into the lake.
RIVERS = [
    ("Hino", [(476, 178), (468, 150), (466, 120), (462, 90), (458, 60)]),
    ("Kagami", [(548, 286), (546, 240), (548, 204), (548, 182)]),
    ("Asa", [(386, 200), (350, 190), (310, 184), (270, 182)]),
    ("Kiri", [(396, 176), (376, 140), (360, 110), (352, 70)]),
    ("Mizu", [(396, 214), (372, 236), (356, 262), (344, 296)]),
    ("Yomo", [(652, 190), (672, 196), (700, 196), (730, 190)]),
    ("Hinoe", [(604, 150), (598, 120), (594, 92), (590, 60)]),
    ("Minase", [(158, 184), (186, 188), (214, 196), (254, 200)]),
    ("Shio", [(146, 172), (118, 152), (90, 140), (50, 132)]),
    ("Nupuri", [(500, 344), (496, 330), (494, 312)]),
]

# The sea crossings of the adjacency table: (from, to, comment). The crossing points are the nearest
# coast pixels of the two provinces, and the water crossed is the sea under the middle of that line.
CROSSINGS = [
    (9, 1, "Minase crossing"),
    (41, 16, "Isohama crossing"),
    (46, 14, "Urashima crossing"),
    (12, 4, "Tsukishima crossing"),
    (54, 36, "Sarunai crossing"),
    (60, 23, "Kirisame crossing"),
    (64, 30, "Amagiri crossing"),
]
# Land borders the adjacency table makes river crossings whatever the river bitmap says.
RIVER_BORDERS = [(5, 7, "Hino river")]

# Groups: continents and regions of the map files, and the winter and tropical classes of the climate file.
CONTINENTS = [
    ("akitsu", lambda pid: LAND[pid][1] in ("akitsu", "tsukishima")),
    ("minase", lambda pid: LAND[pid][1] == "minase"),
    ("amagiri", lambda pid: LAND[pid][1] == "amagiri"),
]
REGIONS = [
    ("western_akitsu", [1, 2, 3, 13, 14, 15, 16, 17, 18, 19]),
    ("eastern_akitsu", [4, 5, 6, 7, 8, 20, 21, 22, 23, 24, 25, 26]),
    ("minase_isle", [9, 10, 11, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50]),
    ("northern_reach", [4, 12, 51, 52, 53, 54, 55, 56, 57, 58]),
    ("southern_shore", [27, 28, 29, 30, 59, 60, 61, 62, 63, 64]),
    ("eastern_highlands", [31, 32, 33, 34, 40]),
    ("northern_coast", [35, 36, 37, 38, 39]),
]


def wobble(x, y):
    # A small deterministic wave that makes the coasts less regular.
    return 0.06 * math.sin(x * 0.11) * math.cos(y * 0.13) + 0.04 * math.sin((x + y) * 0.05)


def hash_noise(x, y, seed=0):
    # A repeatable hash noise in 0..255.
    n = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) & 0xFF


def value_noise(x, y, scale, seed):
    # Smooth noise in 0..1: the hash noise on a grid of the scale, interpolated with a smooth step.
    gx, gy = x / scale, y / scale
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = hash_noise(x0, y0, seed)
    b = hash_noise(x0 + 1, y0, seed)
    c = hash_noise(x0, y0 + 1, seed)
    d = hash_noise(x0 + 1, y0 + 1, seed)
    top = a + (b - a) * fx
    bottom = c + (d - c) * fx
    return (top + (bottom - top) * fy) / 255.0


def fractal(x, y, scale, seed, octaves=3):
    # Octaves of value noise, each half the scale and half the weight of the one before; 0..1.
    total, weight, norm = 0.0, 1.0, 0.0
    for octave in range(octaves):
        total += value_noise(x, y, scale, seed + octave * 17) * weight
        norm += weight
        scale /= 2.0
        weight /= 2.0
    return total / norm


def in_ellipse(shape, x, y, rough=0.0):
    cx, cy, rx, ry = shape
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 + rough <= 1.0


def island_at(x, y):
    # The island whose shape holds the pixel, or None: the ellipses are bent by a broad noise field and
    # their edge roughened by a finer one, so that the coasts get capes and bays.
    bx = x + (fractal(x, y, 90.0, 21, 2) - 0.5) * 30.0
    by = y + (fractal(x, y, 90.0, 22, 2) - 0.5) * 18.0
    rough = wobble(x, y) + (fractal(x, y, 40.0, 3, 3) - 0.5) * 1.1 + (fractal(x, y, 12.0, 5, 2) - 0.5) * 0.45
    for key, shapes in ISLANDS.items():
        for shape in shapes:
            if in_ellipse(shape, bx, by, rough):
                return key
    return None


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    qx, qy = ax + dx * t, ay + dy * t
    return math.hypot(px - qx, py - qy)


def polyline_distance(points, x, y):
    return min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in zip(points, points[1:]))


def components(grid, value_of, wanted):
    # The 4-connected components of the pixels whose value_of(grid cell) equals `wanted`, largest first;
    # each a list of (x, y).
    seen = set()
    found = []
    for y in range(HEIGHT):
        row = grid[y]
        for x in range(WIDTH):
            if (x, y) in seen or value_of(row[x]) != wanted:
                continue
            stack, part = [(x, y)], []
            seen.add((x, y))
            while stack:
                px, py = stack.pop()
                part.append((px, py))
                for qx, qy in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if 0 <= qx < WIDTH and 0 <= qy < HEIGHT and (qx, qy) not in seen \
                            and value_of(grid[qy][qx]) == wanted:
                        seen.add((qx, qy))
                        stack.append((qx, qy))
            found.append(part)
    found.sort(key=lambda part: (-len(part), part[0][1], part[0][0]))
    return found


def warped(x, y, amount):
    # The pixel moved by a smooth noise field, so that the cells of nearest seeds get uneven borders.
    return (x + (fractal(x, y, 36.0, 11) - 0.5) * amount, y + (fractal(x, y, 36.0, 12) - 0.5) * amount)


def nearest_seed(seeds, x, y):
    best, best_d = None, None
    for pid, (sx, sy) in seeds:
        d = (sx - x) ** 2 + (sy - y) ** 2
        if best_d is None or d < best_d:
            best, best_d = pid, d
    return best


def absorb_fragments(grid, ids):
    # Every province of `ids` keeps its largest connected part; the other parts go to the province of
    # `ids` they border most, until every province is in one piece.
    changed = True
    while changed:
        changed = False
        for pid in ids:
            parts = components(grid, lambda v: v == pid, True) if any(pid in row for row in grid) else []
            for part in parts[1:]:
                counts = {}
                for (x, y) in part:
                    for qx, qy in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                        if 0 <= qx < WIDTH and 0 <= qy < HEIGHT:
                            n = grid[qy][qx]
                            if n != pid and n in ids:
                                counts[n] = counts.get(n, 0) + 1
                if not counts:
                    continue
                to = max(sorted(counts), key=lambda n: counts[n])
                for (x, y) in part:
                    grid[y][x] = to
                changed = True


def build_islands():
    # The island key of every pixel (None for water), each island in one piece and without enclosed water.
    grid = [[island_at(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    for key in ISLANDS:
        for part in components(grid, lambda v: v, key)[1:]:
            for (x, y) in part:
                grid[y][x] = None
    # Water cut off from the open sea becomes land of the island around it.
    waters = components(grid, lambda v: v is None, True)
    for part in waters[1:]:
        around = None
        for (x, y) in part:
            for qx, qy in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= qx < WIDTH and 0 <= qy < HEIGHT and grid[qy][qx] is not None:
                    around = grid[qy][qx]
        for (x, y) in part:
            grid[y][x] = around
    return grid


def build_grid():
    # The province id of every pixel.
    islands = build_islands()
    grid = [[0] * WIDTH for _ in range(HEIGHT)]
    seeds_by_island = {}
    for pid in sorted(LAND):
        name, island, sx, sy = LAND[pid]
        seeds_by_island.setdefault(island, []).append((pid, (sx, sy)))
    sea_seeds = [(pid, seed) for pid in sorted(SEAS) for seed in SEAS[pid][1]]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            island = islands[y][x]
            if island is not None and island == "akitsu" and in_ellipse(LAKE_KAGAMI, x, y):
                grid[y][x] = LAKES[0]
            elif island is not None:
                wx, wy = warped(x, y, 28.0)
                grid[y][x] = nearest_seed(seeds_by_island[island], wx, wy)
            else:
                wx, wy = warped(x, y, 40.0)
                grid[y][x] = nearest_seed(sea_seeds, wx, wy)
    absorb_fragments(grid, set(LAND))
    absorb_fragments(grid, set(SEAS) - set(LAKES))
    return grid


def unit_points(grid):
    # The centre of every province's pixels as the game computes it (integer division of the sums).
    sums = {}
    for y in range(HEIGHT):
        for x in range(WIDTH):
            s = sums.setdefault(grid[y][x], [0, 0, 0])
            s[0] += x
            s[1] += y
            s[2] += 1
    return {pid: (s[0] // s[2], s[1] // s[2]) for pid, s in sums.items()}


def bitmap_adjacencies(grid):
    # The neighbour rule of the game, in its order: for each province from 1, its pixels row by row,
    # the four directions (+x, -x, +y, -y), no wrapping; each pair recorded once on both sides.
    pixels = {pid: [] for pid in range(MAX_PROVINCES)}
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels[grid[y][x]].append((x, y))
    lists = {pid: [] for pid in range(MAX_PROVINCES)}
    for i in range(1, MAX_PROVINCES):
        handled = set()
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
                handled.add(n)
    return lists
