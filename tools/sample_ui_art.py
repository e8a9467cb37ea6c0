"""Drawing helpers for the sample interface's art: shapes rendered with supersampling onto small RGBA
canvases, the lacquer-and-gold palette, button frames by state and the pictograms of the interface.

Everything here is drawn from simple geometry (discs, rings, polygons, strokes); tools/gen_sample_interface.py
uses it to write the textures. A canvas is a list of rows of [r, g, b, a] floats (0..255, a 0..1).
"""
import math

# ---- The palette: black and red lacquer, gold leaf, paper ----

LACQUER = (30, 21, 18)
LACQUER_DEEP = (15, 10, 9)
LACQUER_RED = (92, 24, 17)
VERMILION = (150, 36, 24)
GOLD = (214, 172, 84)
GOLD_LIGHT = (250, 222, 140)
GOLD_DARK = (138, 98, 42)
PAPER = (236, 226, 200)
GREY = (118, 112, 104)
GREY_DARK = (52, 49, 46)
INK = (16, 11, 9)

# The four frames of every button, in the order the GUI shows them: normal, pressed, over, disabled.
STATES = ("normal", "pressed", "over", "disabled")

# Per state: the face's colour, the rim's colour and the pictogram's colour.
STATE_COLOURS = {
    "normal": (LACQUER, GOLD, GOLD),
    "pressed": (LACQUER_DEEP, GOLD_DARK, GOLD_DARK),
    "over": (LACQUER_RED, GOLD_LIGHT, GOLD_LIGHT),
    "disabled": (GREY_DARK, GREY, GREY),
}

SAMPLES = 4  # supersampling per axis


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(colour, factor):
    return tuple(min(255.0, c * factor) for c in colour)


class Canvas:
    def __init__(self, width, height, fill=None):
        self.width, self.height = width, height
        base = list(fill) + [1.0] if fill else [0.0, 0.0, 0.0, 0.0]
        self.rows = [[list(base) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        """Lays the colour over the pixel with the coverage alpha (the usual "over")."""
        if alpha <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        p = self.rows[y][x]
        out_a = alpha + p[3] * (1.0 - alpha)
        if out_a <= 0.0:
            return
        for i in range(3):
            p[i] = (colour[i] * alpha + p[i] * p[3] * (1.0 - alpha)) / out_a
        p[3] = out_a

    def fill(self, inside, colour, box=None, alpha=1.0):
        """Covers the pixels where `inside(x, y)` (pixel coordinates, continuous) holds, antialiased."""
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        step = 1.0 / SAMPLES
        offsets = [(i + 0.5) * step for i in range(SAMPLES)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(1 for oy in offsets for ox in offsets if inside(x + ox, y + oy))
                if hits:
                    self.blend(x, y, colour, alpha * hits / (SAMPLES * SAMPLES))

    def paint(self, colour_at, inside=None):
        """Sets each pixel (whose centre `inside` holds, default all) to colour_at(x, y), opaque."""
        for y in range(self.height):
            for x in range(self.width):
                if inside is None or inside(x + 0.5, y + 0.5):
                    self.rows[y][x] = list(colour_at(x, y)) + [1.0]

    def paste(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                p = other.rows[y][x]
                self.blend(ox + x, oy + y, p[:3], p[3])

    def pixel(self, x, y):
        p = self.rows[y][x]
        return (int(round(p[0])), int(round(p[1])), int(round(p[2])), int(round(p[3] * 255)))

    def image(self):
        """The canvas as the generators' image function (x, y) -> (r, g, b, a)."""
        return lambda x, y: self.pixel(x, y)


# ---- Shapes: predicates over continuous pixel coordinates ----


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        crossings = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                crossings = not crossings
        return crossings
    return inside


def stroke(points, width):
    """A polyline of the width with round joints."""
    half = width / 2.0

    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            length = dx * dx + dy * dy
            t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half:
                return True
        return False
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def moved(shape, dx, dy, scale=1.0, cx=0.0, cy=0.0):
    """The shape scaled about (cx, cy) and moved."""
    return lambda x, y: shape(cx + (x - dx - cx) / scale, cy + (y - dy - cy) / scale)


# ---- Pictograms: shapes in a 16 x 16 box, drawn onto buttons and icons at any size ----


def star(cx, cy, r_out, r_in, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = turn + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def glyph_coin():
    """Gold: a round coin with a square hole, as the isles' coins are cast."""
    return minus(disc(8, 8, 7), rect(6.2, 6.2, 9.8, 9.8))


def glyph_keep():
    """Demesne: a castle keep on its stone base."""
    return union(polygon([(2, 15), (14, 15), (12.5, 11), (3.5, 11)]),
                 rect(4.5, 7, 11.5, 11), polygon([(1.5, 8), (14.5, 8), (11.5, 5.5), (4.5, 5.5)]),
                 rect(6, 3, 10, 5.5), polygon([(3.5, 3.5), (12.5, 3.5), (10.5, 1.5), (5.5, 1.5)]))


def glyph_blossom():
    """Honour: a five-petalled blossom, the crest of a house of good name."""
    petals = [disc(8 + 4.2 * math.cos(a), 8 + 4.2 * math.sin(a), 3.2)
              for a in (-math.pi / 2 + i * 2 * math.pi / 5 for i in range(5))]
    return minus(union(*petals), disc(8, 8, 1.4))


def glyph_pause():
    return union(rect(4, 3, 6.8, 13), rect(9.2, 3, 12, 13))


def glyph_slower():
    return union(polygon([(8, 3), (8, 13), (2.5, 8)]), polygon([(13.5, 3), (13.5, 13), (8, 8)]))


def glyph_faster():
    return union(polygon([(2.5, 3), (2.5, 13), (8, 8)]), polygon([(8, 3), (8, 13), (13.5, 8)]))


def glyph_fan():
    """The court: a folding fan."""
    wedge = polygon([(8, 14)] + [(8 + 7 * math.cos(a), 14 + 7 * math.sin(a))
                                 for a in [math.pi + i * math.pi / 8 for i in range(9)]])
    ribs = union(*[stroke([(8, 14), (8 + 7.5 * math.cos(a), 14 + 7.5 * math.sin(a))], 0.9)
                   for a in [math.pi + i * math.pi / 4 for i in range(1, 4)]])
    return minus(union(minus(wedge, disc(8, 14, 2.5)), disc(8, 14, 1.2)), minus(ribs, disc(8, 14, 3)))


def glyph_scroll():
    """Learning: an unrolled scroll."""
    return union(rect(4, 3.5, 12, 12.5), rect(2.5, 2, 13.5, 4), rect(2.5, 12, 13.5, 14))


def glyph_spears():
    """War: two crossed spears."""
    return union(stroke([(3, 14), (12, 4)], 1.6), stroke([(13, 14), (4, 4)], 1.6),
                 polygon([(13.5, 1.5), (10.5, 3), (12.7, 5.3)]), polygon([(2.5, 1.5), (5.5, 3), (3.3, 5.3)]))


def glyph_dagger():
    """Plots: a short blade."""
    return union(polygon([(8, 1), (10, 4), (10, 10), (6, 10), (6, 4)]), rect(3.5, 10, 12.5, 11.5),
                 rect(7, 11.5, 9, 15))


def glyph_letter():
    """Diplomacy: a folded letter with its seal."""
    return union(minus(rect(2, 4, 14, 12.5), polygon([(2.8, 4.8), (13.2, 4.8), (8, 9)])),
                 disc(8, 10.5, 1.8))


def glyph_person():
    """Characters: a head and shoulders."""
    return union(disc(8, 5, 3), polygon([(2.5, 15), (13.5, 15), (12, 10), (4, 10)]))


def glyph_torii():
    """Faith: a shrine gate."""
    return union(polygon([(1, 3.2), (15, 3.2), (14, 5), (2, 5)]), rect(3, 6.5, 13, 7.7),
                 rect(4, 5, 5.6, 15), rect(10.4, 5, 12, 15), rect(7.3, 5, 8.7, 6.5))


def glyph_shuriken():
    """The ninja: a four-pointed throwing star."""
    return minus(star(8, 8, 8, 3.2, 4, -math.pi / 4), disc(8, 8, 1.4))


def glyph_list():
    """The outliner: lines of a list."""
    return union(*[union(rect(2, y, 4, y + 2), rect(5.5, y, 14, y + 2)) for y in (3, 7, 11)])


def glyph_flag():
    """The end of the game: a banner on its pole."""
    return union(rect(3, 1.5, 4.5, 15), polygon([(4.5, 2), (13.5, 2), (11.5, 5), (13.5, 8), (4.5, 8)]))


def glyph_home():
    return union(polygon([(8, 2), (15, 8.5), (1, 8.5)]), rect(3.5, 8.5, 12.5, 14))


def glyph_magnifier():
    return union(ring(6.5, 6.5, 3, 4.6), stroke([(9.8, 9.8), (14, 14)], 2.4))


def glyph_menu():
    return union(rect(2.5, 3, 13.5, 4.8), rect(2.5, 7.1, 13.5, 8.9), rect(2.5, 11.2, 13.5, 13))


def glyph_ledger():
    """The ledger: an account book with its columns."""
    return minus(rect(3, 2, 13, 14), union(rect(5, 4, 11, 5), rect(5, 7, 11, 8), rect(5, 10, 11, 11)))


def glyph_plus():
    return union(rect(2.5, 7, 13.5, 9), rect(7, 2.5, 9, 13.5))


def glyph_minus():
    return rect(2.5, 7, 13.5, 9)


def glyph_mountain():
    """The terrain map: a mountain with its snow."""
    return minus(polygon([(1, 14), (7, 3), (10, 8), (11.5, 6), (15, 14)]),
                 polygon([(5, 8), (7, 4.8), (9, 8), (7, 7)]))


def glyph_banner():
    """The clans map: a tall war banner."""
    return union(rect(3, 1, 4.4, 15), rect(4.4, 2.5, 12.5, 4), polygon([(5.5, 4), (12.5, 4), (12.5, 13), (5.5, 13)]))


def glyph_realm():
    """The player's realm: a ring about a point, the lord among his lands."""
    return union(ring(8, 8, 4.5, 6.5), disc(8, 8, 2.4))


def glyph_map():
    """The de jure map: a folded map."""
    return minus(polygon([(1.5, 3.5), (5.5, 2), (10.5, 3.5), (14.5, 2), (14.5, 12.5), (10.5, 14), (5.5, 12.5),
                          (1.5, 14)]), union(stroke([(5.5, 2.5), (5.5, 12)], 0.9), stroke([(10.5, 4), (10.5, 13.5)], 0.9)))


def glyph_crest():
    """The dynasties map: a family crest of three commas in a ring."""
    commas = [disc(8 + 2.6 * math.cos(a), 8 + 2.6 * math.sin(a), 2.1)
              for a in (-math.pi / 2 + i * 2 * math.pi / 3 for i in range(3))]
    return union(ring(8, 8, 5.6, 7), *commas)


def glyph_heart():
    """The opinion map: a heart, how the lords are minded towards the player."""
    return union(disc(5.2, 6.2, 3.3), disc(10.8, 6.2, 3.3), polygon([(2.05, 7.4), (13.95, 7.4), (8, 14.2)]))


def glyph_check():
    return stroke([(3, 8.5), (6.5, 12), (13, 4)], 2.4)


def glyph_knob():
    """A plain button: a gold boss."""
    return union(ring(8, 8, 4.6, 6), disc(8, 8, 2.6))


def glyph_flame():
    """The revolt map: a flame."""
    return union(polygon([(8, 1), (12.5, 8), (12, 12), (8, 15), (4, 12), (3.5, 8), (6, 9), (6.5, 5)]))


def glyph_two_banners():
    """The players' map: two banners side by side."""
    return union(rect(2, 2, 3, 15), polygon([(3, 2.5), (7.5, 2.5), (7.5, 9), (3, 9)]),
                 rect(9, 2, 10, 15), polygon([(10, 2.5), (14.5, 2.5), (14.5, 9), (10, 9)]))


def glyph_cross():
    return union(stroke([(3.5, 3.5), (12.5, 12.5)], 2.2), stroke([(12.5, 3.5), (3.5, 12.5)], 2.2))


def glyph_shield():
    return polygon([(2.5, 2), (13.5, 2), (13.5, 8), (8, 14.5), (2.5, 8)])


def glyph_broken_shield():
    return minus(glyph_shield(), stroke([(7, 1), (9, 6), (7, 9), (9.5, 15)], 1.4))


def glyph_all():
    return union(disc(4.5, 4.5, 2.2), disc(11.5, 4.5, 2.2), disc(4.5, 11.5, 2.2), disc(11.5, 11.5, 2.2))


def glyph_none():
    return ring(8, 8, 4.5, 6.5)


def glyph_family():
    """The dynasty's messages: a taller and a smaller figure."""
    return union(disc(5.5, 4.5, 2.3), polygon([(1.5, 14), (9.5, 14), (8.5, 8.5), (2.5, 8.5)]),
                 disc(11.5, 7.5, 1.8), polygon([(8.5, 14), (14.5, 14), (13.7, 10.5), (9.3, 10.5)]))


def glyph_bell():
    """Events: a temple bell."""
    return union(polygon([(4, 12), (4.5, 5), (6, 3), (10, 3), (11.5, 5), (12, 12)]), rect(2.5, 12, 13.5, 13.5),
                 rect(7.2, 1, 8.8, 3), disc(8, 14.5, 1.3))


def glyph_seal():
    """Government: a square seal."""
    return minus(rounded_rect(2.5, 2.5, 13.5, 13.5, 2), union(rect(5, 5, 11, 6.5), rect(7.25, 6.5, 8.75, 11),
                                                          rect(5, 9.5, 11, 11)))


def glyph_dots():
    """Other things: three dots."""
    return union(disc(3.5, 8, 1.8), disc(8, 8, 1.8), disc(12.5, 8, 1.8))


def glyph_exclaim():
    return union(polygon([(6.5, 2), (9.5, 2), (8.8, 10), (7.2, 10)]), disc(8, 13, 1.6))


def glyph_arrow(direction):
    """A solid arrowhead pointing up, down, left or right."""
    points = {"up": [(8, 4), (13, 11), (3, 11)], "down": [(8, 12), (13, 5), (3, 5)],
              "left": [(4, 8), (11, 3), (11, 13)], "right": [(12, 8), (5, 3), (5, 13)]}[direction]
    return polygon(points)


# ---- Composite pieces ----


def draw_glyph(canvas, glyph, colour, x0, y0, size, shadow=True):
    """The 16 x 16 pictogram scaled into the square at (x0, y0) of the size, with a dark drop shadow."""
    scale = size / 16.0
    shape = lambda x, y: glyph((x - x0) / scale, (y - y0) / scale)
    box = (x0 - 1, y0 - 1, x0 + size + 2, y0 + size + 2)
    if shadow:
        canvas.fill(lambda x, y: shape(x - 0.8, y - 0.8), INK, box, 0.7)
    canvas.fill(shape, colour, box)


def button_face(canvas, x0, y0, w, h, state, radius=4.0):
    """A lacquered button face with a gold rim, lit from above, in the state's colours."""
    face, rim, _ = STATE_COLOURS[state]
    outer = rounded_rect(x0 + 0.2, y0 + 0.2, x0 + w - 0.2, y0 + h - 0.2, radius)
    inner = rounded_rect(x0 + 1.6, y0 + 1.6, x0 + w - 1.6, y0 + h - 1.6, max(radius - 1.4, 0.5))
    box = (x0, y0, x0 + w, y0 + h)
    canvas.fill(outer, INK, box)
    canvas.fill(rounded_rect(x0 + 0.8, y0 + 0.8, x0 + w - 0.8, y0 + h - 0.8, radius - 0.6), rim, box)
    # The face: lighter at the top, a soft sheen band, darker towards the bottom; pressed is lit from below.
    top, bottom = (shade(face, 1.45), shade(face, 0.75))
    if state == "pressed":
        top, bottom = bottom, top
    for y in range(int(y0), int(y0 + h)):
        t = (y - y0) / max(h - 1, 1)
        colour = mix(top, bottom, t)
        canvas.fill(inner, colour, (x0, y, x0 + w, y + 1))
    canvas.fill(rounded_rect(x0 + 3, y0 + 2.2, x0 + w - 3, y0 + 2.2 + max(1.0, h * 0.18), 1.0),
                (255, 240, 210), box, 0.10 if state != "disabled" else 0.04)


def icon_button(glyph, size=24):
    """A square button of four frames side by side with the pictogram on each."""
    canvas = Canvas(size * 4, size)
    for i, state in enumerate(STATES):
        x0 = i * size
        button_face(canvas, x0, 0, size, size, state, radius=size * 0.22)
        _, _, ink = STATE_COLOURS[state]
        inset = size * 0.2
        dy = 1 if state == "pressed" else 0
        draw_glyph(canvas, glyph, ink, x0 + inset, inset + dy, size - 2 * inset, shadow=state != "disabled")
    return canvas


def text_button(width, height):
    """A wide button for a label of four frames; the label is drawn on it by the game."""
    canvas = Canvas(width * 4, height)
    for i, state in enumerate(STATES):
        button_face(canvas, i * width, 0, width, height, state, radius=min(5.0, height * 0.25))
        # Two small gold studs at the ends, as on a lacquered box.
        _, rim, _ = STATE_COLOURS[state]
        for sx in (i * width + 6.5, i * width + width - 6.5):
            canvas.fill(disc(sx, height / 2.0, 1.4), rim)
    return canvas


def icon(glyph, size=16, colour=GOLD, back=None):
    """A plain icon of one frame: the pictogram, optionally on a small dark disc."""
    canvas = Canvas(size, size)
    if back:
        canvas.fill(disc(size / 2.0, size / 2.0, size / 2.0 - 0.3), back)
    draw_glyph(canvas, glyph, colour, 1, 1, size - 2)
    return canvas


def grain(x, y, period):
    """A faint lacquer grain that repeats every `period` pixels on both axes."""
    return 0.5 * math.sin(2 * math.pi * (x + 2 * y) / period) + 0.5 * math.sin(2 * math.pi * (3 * x - y) / period)


def panel_frame(size=32, border=10, face=LACQUER):
    """The nine-slice frame of the panels: a gilded edge with a vermilion line inside it, studs at the
    corners and a black lacquer field that tiles (its section repeats every size - 2 border pixels)."""
    period = size - 2 * border
    canvas = Canvas(size, size)

    def colour(x, y):
        d = min(x, y, size - 1 - x, size - 1 - y)
        if d == 0:
            return INK
        if d == 1:
            return GOLD_LIGHT
        if d == 2:
            return GOLD
        if d == 3:
            return GOLD_DARK
        if d == 4:
            return LACQUER_DEEP
        if d == 5:
            return VERMILION
        if d < border - 2:
            return shade(face, 0.8)
        if d == border - 2:
            return GOLD_DARK
        v = 1.0 + 0.04 * grain(x - border, y - border, period)
        return shade(face, v)

    canvas.paint(colour)
    # Gold studs in the corners.
    for cx, cy in ((6.5, 6.5), (size - 6.5, 6.5), (6.5, size - 6.5), (size - 6.5, size - 6.5)):
        canvas.fill(disc(cx, cy, 2.1), INK)
        canvas.fill(disc(cx, cy, 1.6), GOLD)
        canvas.fill(disc(cx - 0.4, cy - 0.4, 0.6), GOLD_LIGHT)
    return canvas


def row_frames(width, height):
    """The four frames of a list row drawn at any size (a nine-slice of 8-pixel borders): a plain dark row
    with a thin gold rule at its foot; pressed darker, the pointer over it warmer, the last frame the
    chosen row, framed in gold."""
    canvas = Canvas(width * 4, height)
    for i in range(4):
        x0 = i * width
        face = [shade(LACQUER, 1.15), LACQUER_DEEP, LACQUER_RED, shade(LACQUER_RED, 1.25)][i]
        canvas.fill(rect(x0, 0, x0 + width, height), face)
        canvas.fill(rect(x0 + 1, height - 1.6, x0 + width - 1, height - 0.6), GOLD_DARK if i != 3 else GOLD)
        if i == 3:
            canvas.fill(minus(rect(x0, 0, x0 + width, height), rect(x0 + 1.5, 1.5, x0 + width - 1.5, height - 1.5)),
                        GOLD_LIGHT)
    return canvas
