#!/usr/bin/env python3
"""Writes the sample interface's own art, black lacquer and gold (tools/sample_ui_art.py draws it):

- data/gfx/interface/ui_panel.dds: the nine-slice frame every panel is drawn with at its size (its type is
  the sample window's, written by tools/gen_sample_gfx.py, as is the plain round button's picture);
- data/gfx/interface/ui_row.dds: the frame of a list row, four frames (normal, pressed, over, disabled);
- data/gfx/interface/ui_button_*.dds: the label buttons in three widths, four frames each;
- data/gfx/interface/ui_<pictogram>.dds: the pictogram buttons (tabs, speed, map modes, the minimap's and
  the windows' buttons) of four frames, the scroll bar's parts and the top bar's icons of what it counts;
- data/gfx/interface/ui_rank_frame.dds and ui_minimap.dds: the frame around the ruler's portrait by
  rank and the minimap's chart of the isles;
- data/interface/interface_art.gfx: their sprite types.

Run from the repository root: python3 tools/gen_sample_interface.py
"""
import math
import struct

import sample_ui_art as art
from gen_sample_gfx import dds_header, expand565, rgb565, write

# ---- DXT5 with endpoints that span each block's colours ----


def colour_block(block):
    """A DXT colour block whose endpoints are the two opaque texels farthest apart, so that a block of
    gold and red keeps both (texels of no coverage do not count)."""
    opaque = [c for c in block if c[3] >= 16] or block
    best, pair = -1, (opaque[0], opaque[0])
    for i, a in enumerate(opaque):
        for b in opaque[i + 1:]:
            d = sum((p - q) ** 2 for p, q in zip(a[:3], b[:3]))
            if d > best:
                best, pair = d, (a, b)
    c0, c1 = rgb565(pair[0]), rgb565(pair[1])
    if c0 < c1:
        c0, c1 = c1, c0
    elif c0 == c1:
        if c0 > 0:
            c1 = c0 - 1
        else:
            c0 = 1
    e0, e1 = expand565(c0), expand565(c1)
    palette = [e0, e1, tuple((2 * a + b) // 3 for a, b in zip(e0, e1)),
               tuple((a + 2 * b) // 3 for a, b in zip(e0, e1))]
    bits = 0
    for i, c in enumerate(block):
        index = min(range(4), key=lambda k: sum((p - q) ** 2 for p, q in zip(palette[k], c[:3])))
        bits |= index << (2 * i)
    return struct.pack("<HHI", c0, c1, bits)


def dxt5(canvas):
    width, height = canvas.width, canvas.height
    assert width % 4 == 0 and height % 4 == 0, (width, height)
    out = []
    for by in range(0, height, 4):
        for bx in range(0, width, 4):
            block = [canvas.pixel(bx + x, by + y) for y in range(4) for x in range(4)]
            alphas = [c[3] for c in block]
            a0, a1 = max(alphas), min(alphas)
            if a0 == a1:
                a1 = a0 - 1 if a0 > 0 else 0
                a0 = max(a0, a1 + 1)
            ramp = [a0, a1] + [((7 - k) * a0 + k * a1) // 7 for k in range(1, 7)]
            abits = 0
            for i, a in enumerate(alphas):
                abits |= min(range(8), key=lambda k: abs(ramp[k] - a)) << (3 * i)
            out.append(struct.pack("<BB", a0, a1) + abits.to_bytes(6, "little") + colour_block(block))
    data = b"".join(out)
    return dds_header(width, height, b"DXT5", len(data)) + data


def argb32(canvas):
    data = b"".join(struct.pack("<BBBB", p[2], p[1], p[0], p[3])
                    for y in range(canvas.height) for p in (canvas.pixel(x, y) for x in range(canvas.width)))
    return dds_header(canvas.width, canvas.height, None, canvas.width * 4) + data


# ---- What the interface shows ----

# The pictogram buttons: sprite name -> (pictogram, size in pixels).
PICTOGRAM_BUTTONS = {
    # The top bar's tabs and buttons.
    "GFX_tab_court": ("fan", 24), "GFX_tab_technology": ("scroll", 24), "GFX_tab_military": ("spears", 24),
    "GFX_tab_plots": ("dagger", 24), "GFX_tab_diplomacy": ("letter", 24), "GFX_tab_characters": ("person", 24),
    "GFX_tab_religion": ("torii", 24), "GFX_tab_ninja": ("shuriken", 24), "GFX_button_pause": ("pause", 20),
    "GFX_button_slower": ("slower", 20), "GFX_button_faster": ("faster", 20), "GFX_button_outliner": ("list", 20),
    "GFX_button_endgame": ("flag", 20),
    # The minimap's map modes, each pictogram what its colouring shows, and its other buttons.
    "GFX_mapmode_terrain": ("mountain", 20), "GFX_mapmode_clans": ("banner", 20),
    "GFX_mapmode_realm": ("realm", 20), "GFX_mapmode_dejure": ("map", 20),
    "GFX_mapmode_dynasties": ("crest", 20), "GFX_mapmode_opinion": ("heart", 20),
    "GFX_mapmode_religion": ("torii", 20), "GFX_mapmode_revolt": ("flame", 20),
    "GFX_mapmode_players": ("two_banners", 20), "GFX_button_home": ("home", 20),
    "GFX_button_find": ("magnifier", 20), "GFX_button_menu": ("menu", 20), "GFX_button_ledger": ("ledger", 20),
    "GFX_button_zoom_in": ("plus", 20), "GFX_button_zoom_out": ("minus", 20),
    "GFX_button_high_priority": ("exclaim", 20), "GFX_button_low_priority": ("bell", 20),
    # The windows' small buttons: close, next, go to, minimise, the chat's filters, the message
    # categories and priorities.
    "GFX_button_close": ("cross", 20), "GFX_button_next": ("right", 20), "GFX_button_previous": ("left", 20),
    "GFX_button_goto": ("magnifier", 20), "GFX_button_minimize": ("down", 20), "GFX_button_allies": ("shield", 20),
    "GFX_button_enemies": ("broken_shield", 20), "GFX_button_all": ("all", 20), "GFX_button_none": ("none", 20),
    "GFX_category_all": ("all", 24), "GFX_category_diplomacy": ("letter", 24),
    "GFX_category_dynasty": ("family", 24), "GFX_category_intrigue": ("dagger", 24),
    "GFX_category_events": ("bell", 24), "GFX_category_military": ("spears", 24),
    "GFX_category_government": ("seal", 24), "GFX_category_religion": ("torii", 24),
    "GFX_category_other": ("dots", 24), "GFX_priority_1": ("exclaim", 24), "GFX_priority_2": ("bell", 24),
    "GFX_priority_3": ("letter", 24), "GFX_priority_4": ("none", 24), "GFX_button_ok": ("check", 20),
    "GFX_button_cancel": ("cross", 20),
    # The scroll bars' arrows and slider.
    "GFX_bar_up": ("up", 16), "GFX_bar_down": ("down", 16), "GFX_bar_left": ("left", 16),
    "GFX_bar_right": ("right", 16), "GFX_bar_slider": ("knob", 16),
}

# The label buttons: sprite name -> (width, height) of one frame.
LABEL_BUTTONS = {
    "GFX_button_large": (200, 32),
    "GFX_button_medium": (128, 24),
    "GFX_button_small": (96, 24),
    "GFX_button_tiny": (60, 20),
}

# The icons of what the top bar counts: sprite name -> pictogram.
COUNT_ICONS = {"GFX_icon_gold": "coin", "GFX_icon_demesne": "keep", "GFX_icon_honour": "blossom"}


def glyph(name):
    if name in ("up", "down", "left", "right"):
        return art.glyph_arrow(name)
    return getattr(art, "glyph_" + name)()


def texture_name(sprite):
    return "gfx/interface/ui_" + sprite[4:].lower() + ".dds"


def bar_track():
    """The scroll bar's groove, two frames of 16 x 16: a dark inset channel with gold edges."""
    canvas = art.Canvas(32, 16)
    for i in range(2):
        x0 = i * 16
        canvas.fill(art.rect(x0, 0, x0 + 16, 16), art.INK)
        canvas.fill(art.rect(x0 + 1, 1, x0 + 15, 15), art.GOLD_DARK)
        canvas.fill(art.rect(x0 + 2, 2, x0 + 14, 14), art.LACQUER_DEEP if i == 0 else art.LACQUER_RED)
    return canvas


def rank_frames():
    """Six frames of 52 x 68 around a 48 x 64 portrait, one per rank (no title, then the five tiers of
    titles): the lacquer and the metal rise with the ruler's rank, from plain wood to vermilion and gold."""
    metals = [(110, 90, 68), (120, 96, 70), (170, 170, 176), (196, 150, 78), art.GOLD, art.GOLD_LIGHT]
    faces = [(50, 36, 26), (60, 42, 30), (40, 40, 46), art.LACQUER, art.LACQUER_RED, art.VERMILION]
    canvas = art.Canvas(52 * 6, 68)
    for i in range(6):
        x0 = i * 52
        hole = art.rect(x0 + 3, 3, x0 + 49, 65)
        canvas.fill(art.minus(art.rect(x0, 0, x0 + 52, 68), hole), art.INK)
        canvas.fill(art.minus(art.rect(x0 + 0.8, 0.8, x0 + 51.2, 67.2), hole), faces[i])
        canvas.fill(art.minus(art.rect(x0 + 1, 1, x0 + 51, 67), art.rect(x0 + 2, 2, x0 + 50, 66)), metals[i])
        canvas.fill(art.minus(art.rect(x0 + 2.6, 2.6, x0 + 49.4, 65.4), hole), metals[i])
        for cx, cy in ((x0 + 4, 4), (x0 + 48, 4), (x0 + 4, 64), (x0 + 48, 64)):
            canvas.fill(art.disc(cx, cy, 2.4), metals[i])
            canvas.fill(art.disc(cx, cy, 1.0), art.INK)
    return canvas


# The isles on the minimap's chart: ellipses (centre x, centre y, half width, half height) in a 96 x 44
# picture, the four islands as the sample map lays them out.
ISLES = [(20, 22, 11, 12), (56, 22, 26, 10), (57, 6, 17, 3.5), (64, 39, 13, 3.5)]


def minimap_chart():
    """Two frames of 96 x 44: the isles drawn in gold on a dark sea, as a painted chart; the second frame,
    shown when the ninth map mode button is hidden, a little darker."""
    canvas = art.Canvas(192, 44)
    for i in range(2):
        x0 = i * 96
        sea = (22, 34, 46) if i == 0 else (18, 26, 36)
        canvas.paint(lambda x, y: art.shade(sea, 1.0 + 0.08 * math.sin((x + y * 3) * 0.7)),
                     art.rect(x0, 0, x0 + 96, 44))
        for cx, cy, rx, ry in ISLES:
            land = (lambda cx, cy, rx, ry: lambda x, y: ((x - x0 - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0)(
                cx, cy, rx, ry)
            coast = (lambda cx, cy, rx, ry: lambda x, y: ((x - x0 - cx) / (rx + 1.2)) ** 2 +
                     ((y - cy) / (ry + 1.2)) ** 2 <= 1.0)(cx, cy, rx, ry)
            canvas.fill(coast, art.GOLD)
            canvas.fill(land, (58, 70, 40))
        canvas.fill(art.minus(art.rect(x0, 0, x0 + 96, 44), art.rect(x0 + 1, 1, x0 + 95, 43)), art.GOLD_DARK)
    return canvas


def sprite_type(name, texture, frames=1, extra=""):
    frames_line = "\t\tnoOfFrames = %d\n" % frames if frames > 1 else ""
    return ("\tspriteType = {\n\t\tname = \"%s\"\n\t\ttextureFile = \"%s\"\n%s%s\t\tnorefcount = yes\n\t}\n" %
            (name, texture, frames_line, extra))


def main():
    gfx = ["# The sample interface's art, black lacquer and gold: the panels' and rows' frames drawn at any size,",
           "# label and pictogram buttons of four frames (normal, pressed, over, disabled), the scroll bars' parts,",
           "# the icons of the top bar and the portrait's rank frame. Written by tools/gen_sample_interface.py.",
           "spriteTypes = {"]
    # The panels' frame; its type, GFX_sample_window_panel, is the sample window's (tools/gen_sample_gfx.py).
    write("gfx/interface/ui_panel.dds", argb32(art.panel_frame()))
    # A list row: its frame follows the row's background button (the pointer over it warms it).
    write("gfx/interface/ui_row.dds", argb32(art.row_frames(16, 16)))
    gfx.append("\tcorneredTileSpriteType = {\n\t\tname = \"GFX_list_row\"\n"
               "\t\ttextureFile = \"gfx/interface/ui_row.dds\"\n\t\tnoOfFrames = 4\n"
               "\t\tsize = { x = 256 y = 28 }\n\t\tborderSize = { x = 4 y = 4 }\n\t\ttilingCenter = yes\n\t}")
    gfx.append("}")
    gfx.append("spriteTypes = {")
    # A label button shows its first frame in every state (its label is drawn on each): the engine's button
    # effect (gfx/FX/buttonstate.fx) draws the state over it.
    for name, (width, height) in sorted(LABEL_BUTTONS.items()):
        texture = texture_name(name)
        write(texture, dxt5(art.text_button(width, height)))
        gfx.append("\ttextSpriteType = {\n\t\tname = \"%s\"\n\t\ttextureFile = \"%s\"\n\t\tnoOfFrames = 4\n"
                   "\t\tclicksound = \"click\"\n\t}" % (name, texture))
    textures = {}
    for name, (pictogram, size) in sorted(PICTOGRAM_BUTTONS.items()):
        key = (pictogram, size)
        if key not in textures:
            textures[key] = "gfx/interface/ui_%s_%d.dds" % (pictogram, size)
            write(textures[key], dxt5(art.icon_button(glyph(pictogram), size)))
        gfx.append(sprite_type(name, textures[key], 4, "\t\tclicksound = \"click\"\n").rstrip("\n"))
    # The scroll bars' groove, drawn along the length the bar's layout gives it.
    write("gfx/interface/ui_bar_track.dds", dxt5(bar_track()))
    gfx.append("\tcorneredTileSpriteType = {\n\t\tname = \"GFX_bar_track\"\n"
               "\t\ttextureFile = \"gfx/interface/ui_bar_track.dds\"\n\t\tnoOfFrames = 2\n"
               "\t\tsize = { x = 16 y = 160 }\n\t\tborderSize = { x = 3 y = 3 }\n\t\ttilingCenter = yes\n\t}")
    for name, pictogram in sorted(COUNT_ICONS.items()):
        texture = texture_name(name)
        write(texture, dxt5(art.icon(glyph(pictogram), 20, art.GOLD_LIGHT)))
        gfx.append(sprite_type(name, texture).rstrip("\n"))
    write("gfx/interface/ui_rank_frame.dds", dxt5(rank_frames()))
    gfx.append(sprite_type("GFX_main_rank_frame", "gfx/interface/ui_rank_frame.dds", 6).rstrip("\n"))
    write("gfx/interface/ui_minimap.dds", dxt5(minimap_chart()))
    gfx.append(sprite_type("GFX_main_minimap_bg", "gfx/interface/ui_minimap.dds", 2).rstrip("\n"))
    gfx.append("}")
    write("interface/interface_art.gfx", "\n".join(gfx) + "\n")


if __name__ == "__main__":
    main()
