#!/usr/bin/env python3
"""Writes the sample world's graphical types and what they name, all our own:

- data/interface/*.gfx: the five top-level blocks; the sample window's panel; sprite types with frames, norefcount,
  transparencecheck and every loadType; one name defined in two files; flare, gun-smoke, particle and
  arrow types; a chart, progress bar, billboard and 2D sprite type of each kind (sample_kinds.gfx);
- data/gfx/interface/*.dds and *.tga: small textures in DXT1, DXT3, DXT5 and 32-bit DDS, and a TGA
  with a DDS twin of the same name; data/gfx/white.tga, the plain white texture panels draw with;
- data/gfx/FX/sample_sprite.fx and the arrow effects: the effects the types name (sprite types that
  name none use the engine's default "buttonstate" effect);
- data/interface/sample_text.gfx: text sprite types (on a nine-slice panel, in four frames) and map texts;
  the fonts and bitmap fonts blocks of sample_sprites.gfx name the pages of data/gfx/fonts/, which
  tools/gen_bitmap_font makes;
- data/interface/main.gfx and its textures: the in-game screen's top bar strips (speed, end-game progress),
  the portrait types by age and sex, and the debug overlay's font;
- data/interface/selection.gfx and its textures: the trait icons of the character rows ("GFX_trait_" and
  the trait's key; "kinslayer" is left without one, which the rows cope with), the four frames of the
  icon that tells the AI's answer and the three title badges;
- data/mod/yamabuki: a sample mod that extends the interface directory and replaces one ".gfx" file.

Run from the repository root: python3 tools/gen_sample_gfx.py
"""
import math
import os
import struct

import sample_ui_art as art


def portrait_type(name):
    """The sample world's layered portrait type under the name: base, clothes, eyes and hair, with the
    hair and eye colours its codes choose from."""
    return """	portraitType = {
		name = "%s"
		effectFile = "gfx\\FX\\portrait.fx"
		layer = { "GFX_portrait_base:d0" "GFX_portrait_clothes:p0" "GFX_portrait_eyes:d3:e" "GFX_portrait_hair:d2:h" }
		hair_color_index = 1
		hair_color = {
			{ 25 20 18 } { 10 8 8 } { 70 60 55 }
			{ 90 55 30 } { 50 30 15 } { 150 110 70 }
			{ 170 170 165 } { 120 120 118 } { 230 230 225 }
		}
		eye_color_index = 4
		eye_color = {
			{ 80 50 30 } { 40 30 20 } { 90 110 70 }
		}
	}
""" % name

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


# ---- Images: functions (x, y) -> (r, g, b, a) ----


def buttons(x, y):
    """Four 16x16 frames side by side: the plain round button of the interface, a gold boss on black
    lacquer, in its four states (normal, pressed, over, disabled), drawn as the interface's art is."""
    if not hasattr(buttons, "canvas"):
        buttons.canvas = art.icon_button(art.glyph_knob(), 16)
    r, g, b, a = buttons.canvas.pixel(x, y)
    # Each texel is kept or dropped whole: the sprite's hit test reads the texture's transparency.
    return (r, g, b, 255) if a >= 128 else (0, 0, 0, 0)


def banner(x, y):
    """A vertical banner: red field, a white disc in the upper half; ragged transparent lower edge."""
    if y > 26 + (x % 4):
        return (0, 0, 0, 0)
    if math.hypot(x - 7.5, y - 8.5) < 5:
        return (250, 250, 240, 255)
    return (170, 20, 30, 255)


def glow(x, y):
    """A soft round glow fading to transparent: flares, smoke and particles."""
    d = math.hypot(x - 7.5, y - 7.5) / 8.0
    a = max(0, int(255 * (1.0 - d) ** 2))
    return (255, 230, 180, a)


def smoke(x, y):
    d = math.hypot(x - 7.5, y - 7.5) / 8.0
    a = max(0, int(200 * (1.0 - d)))
    return (150, 150, 150, a)


def stripes(x, y):
    """An arrow body: diagonal stripes with an alpha ramp across."""
    on = ((x + y) // 4) % 2 == 0
    return (230, 200, 60, 255) if on else (90, 60, 20, 128 + x * 4)


def arrow_head(x, y):
    return (255, 255, 255, 255) if abs(x - 7.5) < (16 - y) / 2 else (0, 0, 0, 0)


def panel(x, y):
    """A window panel: a dark wooden field inside a two-pixel light frame, opaque everywhere."""
    if x < 2 or y < 2 or x >= 126 or y >= 94:
        return (220, 200, 150, 255)
    return (70 + (x // 8) % 2 * 10, 45, 30, 255)


def window_frame(x, y):
    """A nine-slice frame of 32x32: an 8-pixel gilded border with dark corners around a paper centre."""
    edge = min(x, y, 31 - x, 31 - y)
    if edge < 2:
        return (60, 40, 20, 255)
    if edge < 8:
        return (200, 160, 60, 255) if (x + y) % 4 else (170, 130, 40, 255)
    return (235, 225, 200, 255)


def tooltip_box(x, y):
    """The tooltip box, a nine-slice of 32x32: a dark lacquer field inside a thin gold line, the line
    within the box's 6-pixel border so that the slices keep it whole."""
    edge = min(x, y, 31 - x, 31 - y)
    if edge < 1:
        return (30, 20, 12, 255)
    if edge < 3:
        return (205, 170, 80, 255)
    return (38, 26, 18, 240)


def tooltip_art():
    write("gfx/interface/tooltip_box.dds", argb32(tooltip_box, 32, 32))


def pixels(image, width, height):
    return [[image(x, y) for x in range(width)] for y in range(height)]


# ---- DDS ----

DDSD_CAPS, DDSD_HEIGHT, DDSD_WIDTH, DDSD_PITCH, DDSD_PIXELFORMAT, DDSD_LINEARSIZE = (
    0x1, 0x2, 0x4, 0x8, 0x1000, 0x80000)
DDPF_ALPHAPIXELS, DDPF_FOURCC, DDPF_RGB = 0x1, 0x4, 0x40
DDSCAPS_TEXTURE = 0x1000


def dds_header(width, height, fourcc=None, pitch_or_size=0):
    flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT
    if fourcc:
        flags |= DDSD_LINEARSIZE
        pf = struct.pack("<II4sIIIII", 32, DDPF_FOURCC, fourcc, 0, 0, 0, 0, 0)
    else:
        flags |= DDSD_PITCH
        pf = struct.pack("<II4sIIIII", 32, DDPF_RGB | DDPF_ALPHAPIXELS, b"\0\0\0\0", 32,
                         0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, height, width, pitch_or_size, 0, 1)
    header += b"\0" * 44 + pf + struct.pack("<IIIII", DDSCAPS_TEXTURE, 0, 0, 0, 0)
    assert len(header) == 128
    return header


def rgb565(c):
    return ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3)


def expand565(v):
    r, g, b = (v >> 11) & 31, (v >> 5) & 63, v & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def colour_block(block, punch_through):
    """A DXT colour block: endpoints the darkest and brightest opaque texels, indices by nearest."""
    opaque = [c for c in block if c[3] >= 128] or block
    lum = lambda c: c[0] * 3 + c[1] * 6 + c[2]
    c0, c1 = rgb565(max(opaque, key=lum)), rgb565(min(opaque, key=lum))
    transparent = punch_through and any(c[3] < 128 for c in block)
    if transparent:
        c0, c1 = min(c0, c1), max(c0, c1)  # c0 <= c1: three colours and transparent black
    elif c0 < c1:
        c0, c1 = c1, c0
    elif c0 == c1 and c0 > 0:
        c1 = c0 - 1
    e0, e1 = expand565(c0), expand565(c1)
    if c0 > c1:
        palette = [e0, e1, tuple((2 * a + b) // 3 for a, b in zip(e0, e1)),
                   tuple((a + 2 * b) // 3 for a, b in zip(e0, e1))]
    else:
        palette = [e0, e1, tuple((a + b) // 2 for a, b in zip(e0, e1))]
    bits = 0
    for i, c in enumerate(block):
        if transparent and c[3] < 128:
            index = 3
        else:
            index = min(range(len(palette)), key=lambda k: sum((p - q) ** 2 for p, q in zip(palette[k], c[:3])))
        bits |= index << (2 * i)
    return struct.pack("<HHI", c0, c1, bits)


def blocks(image, width, height):
    rows = pixels(image, width, height)
    for by in range(0, height, 4):
        for bx in range(0, width, 4):
            yield [rows[by + y][bx + x] for y in range(4) for x in range(4)]


def dxt1(image, width, height):
    data = b"".join(colour_block(b, True) for b in blocks(image, width, height))
    return dds_header(width, height, b"DXT1", len(data)) + data


def dxt3(image, width, height):
    out = b""
    for b in blocks(image, width, height):
        alpha = 0
        for i, c in enumerate(b):
            alpha |= (c[3] >> 4) << (4 * i)
        out += struct.pack("<Q", alpha) + colour_block(b, False)
    return dds_header(width, height, b"DXT3", len(out)) + out


def dxt5(image, width, height):
    out = b""
    for b in blocks(image, width, height):
        alphas = [c[3] for c in b]
        a0, a1 = max(alphas), min(alphas)
        if a0 == a1:
            a1 = a0 - 1 if a0 > 0 else 0
            a0 = max(a0, a1 + 1)
        ramp = [a0, a1] + [((7 - k) * a0 + k * a1) // 7 for k in range(1, 7)]
        bits = 0
        for i, a in enumerate(alphas):
            bits |= min(range(8), key=lambda k: abs(ramp[k] - a)) << (3 * i)
        out += struct.pack("<BB", a0, a1) + bits.to_bytes(6, "little") + colour_block(b, False)
    return dds_header(width, height, b"DXT5", len(out)) + out


def argb32(image, width, height):
    data = b"".join(struct.pack("<BBBB", c[2], c[1], c[0], c[3]) for row in pixels(image, width, height) for c in row)
    return dds_header(width, height, None, width * 4) + data


def tga32(image, width, height):
    """An uncompressed 32-bit TGA, rows from the top (descriptor bit 5)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    data = b"".join(struct.pack("<BBBB", c[2], c[1], c[0], c[3]) for row in pixels(image, width, height) for c in row)
    return header + data


# ---- Effects ----

SPRITE_EFFECT = """// The sample sprite effect: one technique per button state, each drawing the sprite's frame of its texture
// (the texture coordinate shifted by vXOffset) tinted by the state and by Color.
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 Color
@parameter float vXOffset
"""
for name, tint in (("up", "1.0, 1.0, 1.0"), ("over", "1.2, 1.2, 1.1"), ("down", "0.7, 0.7, 0.7"),
                   ("disable", "0.5, 0.5, 0.5")):
    SPRITE_EFFECT += f"""@technique {name}
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {{
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = vec2(inTexCoord0.x + vXOffset, inTexCoord0.y);
}}
@fragment
in vec2 uv;
void main() {{
    vec4 t = texture(tex0, uv) * Color;
    outColor = vec4(min(t.rgb * vec3({tint}), vec3(1.0)), t.a);
}}
"""


def arrow_effect(colour):
    return f"""// A sample arrow effect: the ribbon of a path (u across, v along it) with the body texture tinted
// {colour[0]}; the part beyond the grown length (vProgress_Move.x) is not drawn.
@parameter mat4 ViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 vProgress_Move
@technique ArrowEffect
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {{
    gl_Position = ViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}}
@fragment
in vec2 uv;
void main() {{
    if (uv.y > vProgress_Move.x) discard;
    vec4 t = texture(tex0, vec2(uv.x, uv.y * 0.125));
    outColor = vec4(t.rgb * vec3({colour[1]}), t.a);
}}
"""


def speed_strip(x, y):
    """Six 16x16 frames: paused (two bars), then one to five rising ticks for the speeds."""
    frame, fx = divmod(x, 16)
    back = (30, 24, 20, 255)
    if frame == 0:
        return (230, 200, 90, 255) if 3 <= y <= 12 and (4 <= fx <= 6 or 9 <= fx <= 11) else back
    ticks = frame
    slot, px = divmod(fx - 1, 3)
    if 0 <= slot < ticks and px < 2 and y >= 13 - 2 * slot:
        return (110, 200, 90, 255)
    return back


def progress_strip(x, y):
    """101 frames of 20x8: frame n fills n percent of the bar in gold over dark red."""
    frame, fx = divmod(x, 20)
    if y in (0, 7) or fx in (0, 19):
        return (60, 40, 30, 255)
    return (220, 180, 60, 255) if fx - 1 < frame * 18 // 100 else (90, 20, 20, 255)


MAIN_GFX = """# The in-game screen's top bar strips, portrait types and overlay font, written by tools/gen_sample_gfx.py
# (the rank frame and the minimap's chart are tools/gen_sample_interface.py's).
spriteTypes = {
	spriteType = {
		name = "GFX_main_speed_strip"
		textureFile = "gfx/interface/main_speed_strip.dds"
		noOfFrames = 6
		norefcount = yes
	}
	spriteType = {
		name = "GFX_main_progress"
		textureFile = "gfx/interface/main_progress.dds"
		noOfFrames = 101
		norefcount = yes
	}
	spriteType = {
		name = "GFX_unknown_character"
		textureFile = "gfx\\interface\\portrait_base.dds"
		noOfFrames = 3
		norefcount = yes
	}
	spriteType = {
		name = "PORTRAIT_child_male"
		textureFile = "gfx\\interface\\portrait_base.dds"
		noOfFrames = 3
		norefcount = yes
	}
	spriteType = {
		name = "PORTRAIT_child_female"
		textureFile = "gfx\\interface\\portrait_base.dds"
		noOfFrames = 3
		norefcount = yes
	}
""" + "".join(portrait_type("PORTRAIT_japanesegfx_" + name) for name in ("male", "female", "male2", "female2")) + """}
bitmapfonts = {
	bitmapfont = {
		name = "FPS_Font"
		fontName = "akitsu_body"
		color = ff80ffff
	}
}
"""


# ---- The type files ----

SPRITES_GFX = """# The sample sprite types of the interface.
spriteTypes = {
\tspriteType = {
\t\tname = "GFX_sample_button"
\t\ttextureFile = "gfx/interface/sample_buttons.dds"
\t\tnoOfFrames = 4
\t\ttransparencecheck = yes
\t\tclicksound = "click"
\t}
\tspriteType = {
\t\tname = "GFX_sample_banner"
\t\ttextureFile = "gfx/interface/sample_banner.tga"
\t\teffectFile = "gfx/FX/sample_sprite.fx"
\t\tnorefcount = yes
\t}
\tspriteType = {
\t\tname = "GFX_sample_glow_icon"
\t\ttextureFile = "gfx/interface/sample_glow.dds"
\t\tloadType = "INGAME"
\t}
\tspriteType = {
\t\tname = "GFX_sample_smoke_icon"
\t\ttextureFile = "gfx/interface/sample_smoke.dds"
\t\tallwaystransparent = yes
\t\tloadType = "BACKEND"
\t}
\tspriteType = {
\t\tname = "GFX_sample_stripes"
\t\ttextureFile = "gfx/interface/sample_stripes.dds"
\t\tnoOfFrames = 2
\t\tdefaultAnimationTime = 0.5
\t\tnorefcount = yes
\t\tloadType = "INGAME"
\t}
}

# The fonts: a typeface found by its family name, and two bitmap fonts made by tools/gen_bitmap_font
# from DejaVu Sans (data/gfx/fonts/). Lights wait for the light types.
fonts = {
\tfont = {
\t\tname = "sample_sans"
\t\tfontName = "DejaVu Sans"
\t\theight = 14
\t\tcharSet = "ANSI"
\t}
}
bitmapfonts = {
\tbitmapfont = {
\t\tname = "akitsu_body"
\t\tfontName = "akitsu_body"
\t\tcolor = ffffffff
\t\tcolorcodes = {
\t\t\tR = { 220 40 30 }
\t\t\tG = { 60 200 60 }
\t\t\tY = { 240 210 60 }
\t\t\tB = { 70 110 230 }
\t\t\tW = { 255 255 255 }
\t\t}
\t}
\tbitmapfont = {
\t\tname = "akitsu_title"
\t\tfontName = "akitsu_title"
\t\tcolor = ffe8d8a0
\t\tcolor_override = {
\t\t\tY = { 255 240 120 }
\t\t}
\t}
}
lightTypes = {
}
"""

EFFECTS_GFX = """# The sample effect types of the map: flares, gun smoke, particles and arrows.
objectTypes = {
\tflareType = {
\t\tname = "sample_torch_flare"
\t\ttextureFile = { "gfx/interface/sample_glow.dds" "gfx/interface/sample_smoke.dds" }
\t\tloadType = "INGAME"
\t}
\tgunSmoke = {
\t\tname = "sample_gun_smoke"
\t\ttextureFile = { "gfx/interface/sample_smoke.dds" }
\t\tloadType = "INGAME"
\t}
\tparticleType = {
\t\tname = "sample_sparks"
\t\ttextureFile = "gfx/interface/sample_glow.dds"
\t\tloadType = "INGAME"
\t}
\tarrowType = {
\t\tname = "sample_move_arrow"
\t\tsize = 2.5
\t\tendAt = 0.9
\t\theight = 0.4
\t\ttype = 0
\t\theading = 0.2
\t\ttextureFile = "gfx/interface/sample_arrow_head.dds"
\t\tbodytexture = "gfx/interface/sample_stripes.dds"
\t\teffect = "gfx/FX/sample_arrow_gold.fx"
\t\tcolor = { 0.9 0.8 0.2 1.0 }
\t\tcolortwo = { 0.4 0.3 0.1 1.0 }
\t\tloadType = "INGAME"
\t}
\tarrowType = {
\t\tname = "sample_attack_arrow"
\t\tsize = 3.0
\t\tendAt = 1.0
\t\theight = 0.6
\t\ttype = 1
\t\ttextureFile = "gfx/interface/sample_arrow_head.dds"
\t\tbodytexture = "gfx/interface/sample_stripes.dds"
\t\teffect = "gfx/FX/sample_arrow_red.fx"
\t\tcolor = { 0.9 0.1 0.1 1.0 }
\t\tcolortwo = { 0.5 0.0 0.0 1.0 }
\t\tloadType = "INGAME"
\t}
}

# The banner is defined again here: of the two, the one read last is found.
spriteTypes = {
\tspriteType = {
\t\tname = "GFX_sample_banner"
\t\ttextureFile = "gfx/interface/sample_banner.tga"
\t\tnoOfFrames = 1
\t\tloadType = "FRONTEND"
\t}
}
"""

# The mod's file takes the place of the game's file of the same name: a larger, thicker flare.
MOD_EFFECTS_GFX = """# The Yamabuki mod's effect types: its torch flare uses the glow alone.
objectTypes = {
\tflareType = {
\t\tname = "sample_torch_flare"
\t\ttextureFile = { "gfx/interface/sample_glow.dds" }
\t\tloadType = "INGAME"
\t}
\tgunSmoke = {
\t\tname = "sample_gun_smoke"
\t\ttextureFile = { "gfx/interface/sample_smoke.dds" }
\t\tloadType = "INGAME"
\t}
}
"""


# The panel is drawn at its window's size (tools/gen_sample_interface.py draws its frame): corners once,
# borders and field repeated. It names no effect, so that a window's background does not light up under
# the pointer as a button does.
WINDOW_GFX = """# The sprites of the sample window (interface/sample_window.gui): the frame of every panel.
spriteTypes = {
\tcorneredTileSpriteType = {
\t\tname = "GFX_sample_window_panel"
\t\ttextureFile = "gfx/interface/ui_panel.dds"
\t\tsize = { x = 128 y = 96 }
\t\tborderSize = { x = 10 y = 10 }
\t\ttilingCenter = yes
\t}
}
"""


# The charts, bars, billboards and 2D sprite kinds of the interface, one type of each kind.
KINDS_GFX = """# The sample charts, progress bars, billboards and the 2D sprite kinds.
spriteTypes = {
\tLineChartType = {
\t\tname = "GFX_sample_line_chart"
\t\tsize = { x = 200 y = 80 }
\t\tlinewidth = 2
\t}
\tBarChartType = {
\t\tname = "GFX_sample_bar_chart"
\t\tsize = { x = 200 y = 80 }
\t}
\tPieChartType = {
\t\tname = "GFX_sample_pie_chart"
\t\tsize = 40
\t}
\tprogressbartype = {
\t\tname = "GFX_sample_progress_bar"
\t\tsize = { x = 100 y = 12 }
\t\tcolor = { 0.2 0.7 0.2 }
\t\tcolortwo = { 0.3 0.1 0.1 }
\t\teffectFile = "gfx/FX/progressbar.fx"
\t}
\tscrollingSprite = {
\t\tname = "GFX_sample_scrolling_stripes"
\t\ttextureFile1 = "gfx/interface/sample_stripes.dds"
\t\tsize = { x = 32 y = 16 }
\t\tstep = 8
\t\teffectFile = "gfx/FX/scrollingsprite.fx"
\t}
\ttileSpriteType = {
\t\tname = "GFX_sample_tiled_stripes"
\t\ttextureFile = "gfx/interface/sample_stripes.dds"
\t\tsize = { x = 96 y = 32 }
\t\tnorefcount = yes
\t}
\tcorneredTileSpriteType = {
\t\tname = "GFX_sample_window_frame"
\t\ttextureFile = "gfx/interface/sample_frame.dds"
\t\tsize = { x = 200 y = 120 }
\t\tborderSize = { x = 8 y = 8 }
\t\teffectFile = "gfx/FX/corneredtile.fx"
\t}
\tresizeableSpriteType = {
\t\tname = "GFX_sample_resizeable_buttons"
\t\ttextureFile = "gfx/interface/sample_buttons.dds"
\t\tnoOfFrames = 4
\t\tsize = { x = 40 y = 40 }
\t}
}

objectTypes = {
\tprogressbar3dType = {
\t\tname = "sample_unit_strength_bar"
\t\tsize = { x = 40 y = 6 }
\t\tcolor = { 0.1 0.8 0.1 }
\t\tcolortwo = { 0.5 0.1 0.1 }
\t\teffectFile = "gfx/FX/progressbar3d.fx"
\t\tloadType = "INGAME"
\t}
\tbillboardType = {
\t\tname = "sample_unit_billboard"
\t\ttextureFile = "gfx/interface/sample_glow.dds"
\t\tscale = 0.5
\t\toffset2 = { 0 12 0 }
\t\tfont = "akitsu_body"
\t\tloadType = "INGAME"
\t}
}
"""


# ---- The text types ----

TEXT_GFX = """# The sample text types: labels and buttons drawn in a font, and texts on the map.
spriteTypes = {
\ttextSpriteType = {
\t\tname = "GFX_sample_text_panel"
\t\ttextureFile = "gfx/interface/sample_window_panel.dds"
\t\tclicksound = "click"
\t}
\ttextSpriteType = {
\t\tname = "GFX_sample_text_button"
\t\ttextureFile = "gfx/interface/sample_buttons.dds"
\t\tnoOfFrames = 4
\t}
}
objectTypes = {
\tmapTextType = {
\t\tname = "sample_province_name"
\t}
\tanimatedmaptext = {
\t\tname = "sample_battle_text"
\t\tspeed = 0.02
\t\tscale = 1.5
\t\tposition = { 0 2 0 }
\t\ttextblock = {
\t\t\tfont = "akitsu_body"
\t\t\tsize = { x = 120 y = 20 }
\t\t\tposition = { x = 10 y = 4 }
\t\t\tformat = centre
\t\t\tcolor = { 255 240 200 }
\t\t\ttext = "Victory"
\t\t}
\t}
}
"""

# ---- The character rows' icons ----

# The trait icons: key -> (pictogram, disc colour). Education blue, personality gold and red, health
# green, the rest grey. "kinslayer" has none: the rows show the ".gui" type's own picture for it.
TRAIT_ICONS = {
    "untaught": ("scroll", (84, 84, 92)),
    "scholar_of_the_court": ("scroll", (40, 70, 130)),
    "student_of_the_sword": ("spears", (40, 70, 130)),
    "pupil_of_the_shadows": ("dagger", (40, 70, 130)),
    "brave": ("banner", (150, 36, 24)),
    "craven": ("minus", (96, 90, 70)),
    "patient": ("blossom", (150, 120, 40)),
    "wrathful": ("fan", (170, 50, 20)),
    "poet": ("letter", (150, 120, 40)),
    "hunter": ("spears", (90, 110, 50)),
    "strong": ("mountain", (150, 120, 40)),
    "inbred": ("crest", (70, 100, 60)),
    "ill": ("heart", (60, 110, 70)),
    "blind": ("magnifier", (60, 110, 70)),
    "monk": ("torii", (84, 84, 92)),
}
TRAIT_ICON_SIZE = 24


def trait_icon(pictogram, colour):
    """A trait's roundel: a gilded ring around a coloured disc with the pictogram in paper white."""
    size = TRAIT_ICON_SIZE
    canvas = art.Canvas(size, size)
    centre = size / 2.0
    canvas.fill(art.disc(centre, centre, centre - 0.3), art.GOLD_DARK)
    canvas.fill(art.disc(centre, centre, centre - 1.8), colour)
    art.draw_glyph(canvas, getattr(art, "glyph_" + pictogram)(), art.PAPER, 4, 4, size - 8)
    return canvas


def answer_frames():
    """The four frames of the AI's answer, 16 pixels each: none (empty), yes (a green disc with a tick),
    no (a red disc with a bar) and maybe (an amber disc with a dot)."""
    canvas = art.Canvas(64, 16)
    yes, no, maybe = (60, 150, 60), (170, 40, 30), (210, 150, 40)
    for frame, colour in ((1, yes), (2, no), (3, maybe)):
        x = frame * 16
        canvas.fill(art.disc(x + 8, 8, 7.2), art.INK)
        canvas.fill(art.disc(x + 8, 8, 6.2), colour)
    canvas.fill(art.stroke([(16 + 4.5, 8.5), (16 + 7, 11), (16 + 11.5, 5)], 1.6), art.PAPER)
    canvas.fill(art.rect(32 + 4, 7, 32 + 12, 9), art.PAPER)
    canvas.fill(art.disc(48 + 8, 8, 1.8), art.PAPER)
    return canvas


def title_badges():
    """The three title badges of 16 pixels: clan leader (a gold star), daimyo (a gold keep), kokujin (a
    silver keep)."""
    canvas = art.Canvas(48, 16)
    canvas.fill(art.star(8, 8.5, 7.5, 3.2), art.GOLD)
    art.draw_glyph(canvas, art.glyph_keep(), art.GOLD, 16, 0, 16)
    art.draw_glyph(canvas, art.glyph_keep(), (200, 200, 206), 32, 0, 16)
    return canvas


def selection_gfx():
    lines = ["# The character rows' icons, written by tools/gen_sample_gfx.py.", "spriteTypes = {"]
    for key in TRAIT_ICONS:
        lines += ["\tspriteType = {", '\t\tname = "GFX_trait_%s"' % key,
                  '\t\ttextureFile = "gfx/interface/trait_%s.dds"' % key, "\t}"]
    for name, texture, frames in (("GFX_ai_answer", "ai_answer", 4), ("GFX_title_badges", "title_badges", 3)):
        lines += ["\tspriteType = {", '\t\tname = "%s"' % name, '\t\ttextureFile = "gfx/interface/%s.dds"' % texture,
                  "\t\tnoOfFrames = %d" % frames, "\t\tnorefcount = yes", "\t}"]
    return "\n".join(lines + ["}"]) + "\n"



# ---- The court and domain views' icons ----

def realm_view_art():
    """The court's attribute icon (four frames of 16 pixels: diplomacy a blue disc, martial a red
    crossed pair, intrigue a green eye, none empty) and the domain tree's expand button (three frames:
    nothing below, a plus to open, a minus to close)."""
    attributes = art.Canvas(64, 16)
    attributes.fill(art.disc(8, 8, 6.5), art.INK)
    attributes.fill(art.disc(8, 8, 5.5), (70, 110, 190))
    attributes.fill(art.stroke([(19, 3), (29, 13)], 2.2), (180, 40, 30))
    attributes.fill(art.stroke([(29, 3), (19, 13)], 2.2), (180, 40, 30))
    attributes.fill(art.disc(40, 8, 6.5), (50, 140, 60))
    attributes.fill(art.disc(40, 8, 2.5), art.PAPER)
    write("gfx/interface/court_attribute.dds", argb32(attributes.image(), 64, 16))
    expand = art.Canvas(48, 16)
    for frame in range(3):
        x = frame * 16
        expand.fill(art.rect(x + 1, 1, x + 15, 15), art.INK)
        expand.fill(art.rect(x + 2, 2, x + 14, 14), (120, 110, 96) if frame == 0 else art.PAPER)
    expand.fill(art.rect(16 + 4, 7, 16 + 12, 9), art.INK)
    expand.fill(art.rect(16 + 7, 4, 16 + 9, 12), art.INK)
    expand.fill(art.rect(32 + 4, 7, 32 + 12, 9), art.INK)
    write("gfx/interface/domain_expand.dds", argb32(expand.image(), 48, 16))
    lines = ["# The court and domain views' icons, written by tools/gen_sample_gfx.py.", "spriteTypes = {"]
    for name, texture, frames in (("GFX_court_attribute", "court_attribute", 4),
                                  ("GFX_domain_expand", "domain_expand", 3)):
        lines += ["\tspriteType = {", '\t\tname = "%s"' % name, '\t\ttextureFile = "gfx/interface/%s.dds"' % texture,
                  "\t\tnoOfFrames = %d" % frames, "\t\tnorefcount = yes", "\t}"]
    write("interface/realm_views.gfx", "\n".join(lines + ["}"]) + "\n")


# ---- The event window's pictures and buttons ----

EVENT_PICTURES = ("court", "harvest", "quarrel", "comet", "envoy")


def event_picture(kind, width=400, height=160):
    """One event's picture: a sky, the land, and the scene of the kind, in a thin gold frame."""
    canvas = art.Canvas(width, height)
    night = kind == "comet"
    top, low = ((12, 16, 40), (40, 44, 80)) if night else ((120, 160, 200), (236, 214, 170))
    canvas.paint(lambda x, y: art.mix(top, low, y / height))
    ground = (34, 40, 30) if night else (96, 120, 64)
    canvas.fill(art.polygon([(0, 118), (90, 100), (200, 112), (300, 96), (400, 110), (400, 160), (0, 160)]), ground)
    fill = canvas.fill
    if kind == "court":
        fill(art.polygon([(110, 62), (200, 30), (290, 62)]), art.INK, (100, 25, 300, 70))
        fill(art.rect(124, 62, 276, 118), art.LACQUER_RED, (120, 60, 280, 120))
        for px in (136, 172, 228, 264):
            fill(art.rect(px - 4, 66, px + 4, 118), art.GOLD_DARK, (px - 5, 64, px + 5, 120))
        for lx in (190, 210):
            fill(art.disc(lx, 86, 6), art.GOLD_LIGHT, (lx - 7, 79, lx + 7, 93))
    elif kind == "harvest":
        fill(art.disc(330, 40, 22), (250, 200, 90), (305, 15, 355, 65))
        for row in range(6):
            y = 118 + row * 7
            fill(art.rect(0, y, 400, y + 3), (214, 180, 70), (0, y, 400, y + 4))
        for sx in (80, 150, 220):
            fill(art.polygon([(sx - 10, 130), (sx, 92), (sx + 10, 130)]), art.GOLD, (sx - 11, 90, sx + 11, 131))
    elif kind == "quarrel":
        fill(art.rect(0, 118, 400, 160), (170, 150, 120), (0, 118, 400, 160))
        for (ax, ay), (bx, by) in (((140, 130), (260, 40)), ((260, 130), (140, 40))):
            fill(art.stroke([(ax, ay), (bx, by)], 5), (220, 224, 230), (130, 35, 270, 135))
            fill(art.stroke([(ax, ay), (ax + (bx - ax) * 0.12, ay + (by - ay) * 0.12)], 9), art.LACQUER, (130, 100, 270, 135))
    elif kind == "comet":
        for i in range(40):
            sx, sy = (i * 97) % width, (i * 53) % 100
            fill(art.disc(sx + 0.5, sy + 0.5, 1.1), (230, 230, 250), (sx - 2, sy - 2, sx + 3, sy + 3))
        fill(art.stroke([(300, 30), (120, 90)], 10), (150, 170, 230), (110, 20, 310, 100), alpha=0.45)
        fill(art.disc(300, 30, 9), (250, 250, 255), (290, 20, 310, 40))
    elif kind == "envoy":
        for px in (150, 250):
            fill(art.rect(px - 6, 46, px + 6, 124), art.VERMILION, (px - 7, 44, px + 7, 125))
        fill(art.rect(126, 40, 274, 50), art.VERMILION, (125, 39, 275, 51))
        fill(art.rect(136, 60, 264, 66), art.VERMILION, (135, 59, 265, 67))
        fill(art.polygon([(190, 132), (200, 96), (210, 132)]), art.LACQUER, (188, 94, 212, 133))
        fill(art.disc(200, 90, 7), art.PAPER, (192, 82, 208, 98))
        fill(art.rect(212, 114, 226, 128), art.GOLD, (211, 113, 227, 129))
    frame = lambda x, y: x < 3 or y < 3 or x > width - 3 or y > height - 3
    fill(frame, art.GOLD)
    return canvas.image()


def event_window_art():
    """The event window's pictures (GFX_evt_<kind>), its option button and the strip behind an option's
    portraits, with their sprite types in interface/event_window.gfx."""
    gfx = ["# The event window's pictures and buttons, written by tools/gen_sample_gfx.py.", "spriteTypes = {"]
    for kind in EVENT_PICTURES:
        texture = "gfx/event_pictures/%s.dds" % kind
        write(texture, dxt1(event_picture(kind), 400, 160))
        gfx.append('	spriteType = {\n\t\tname = "GFX_evt_%s"\n\t\ttextureFile = "%s"\n\t\tloadType = "INGAME"\n\t}'
                   % (kind, texture))
    write("gfx/interface/ui_event_option.dds", dxt5(art.text_button(400, 36).image(), 1600, 36))
    gfx.append('\tspriteType = {\n\t\tname = "GFX_event_option"\n\t\ttextureFile = '
               '"gfx/interface/ui_event_option.dds"\n\t\tnoOfFrames = 4\n\t\tclicksound = "click"\n\t}')
    write("gfx/interface/ui_event_strip.dds",
          dxt5(lambda x, y: (30, 21, 18, 200) if 0 < x < 95 and 0 < y < 35 else (138, 98, 42, 255), 96, 36))
    gfx.append('\tspriteType = {\n\t\tname = "GFX_event_strip"\n\t\ttextureFile = '
               '"gfx/interface/ui_event_strip.dds"\n\t}')
    write("interface/event_window.gfx", "\n".join(gfx) + "\n}\n")


# The province panel's pictures: every building of data/common/buildings.txt by its holding type, the
# marks of the grids, the trade-post slot and the owner's and modifiers' icons.
PANEL_BUILDINGS = {
    "castle": ["palisade", "stone_walls", "great_keep", "horse_ranch", "drill_yard", "gun_smithy"],
    "city": ["market", "harbour"],
    "temple": ["shinto_shrine", "buddhist_temple", "christian_church"],
    "trade_post": ["warehouse", "nanban_trading_house"],
}
PANEL_COLOURS = {"castle": (150, 40, 35), "city": (60, 110, 60), "temple": (180, 130, 40),
                 "trade_post": (50, 80, 140), "none": (70, 70, 70)}


def building_picture(kind, seed, size=48, frames=2):
    """A lacquered tile of the holding's colour with a building outline (roof, walls, door) whose
    proportions follow the seed; the second frame is the same, greyed and darkened."""
    width, height = size, size * 3 // 4 if size > 48 else size
    roof = 6 + seed % 7
    wall = width // 3 + seed % 5
    base = PANEL_COLOURS[kind]

    def pixel(x, y):
        frame, fx = divmod(x, width)
        if fx < 2 or y < 2 or fx >= width - 2 or y >= height - 2:
            c = (200, 170, 80)
        else:
            cx, top = width // 2, height // 4
            in_roof = top <= y < top + roof and abs(fx - cx) <= (y - top) * wall // roof + 2
            in_wall = top + roof <= y < height - 6 and abs(fx - cx) <= wall - 4
            door = in_wall and abs(fx - cx) <= 2 and y >= height - 14
            c = (20, 16, 14) if door else (235, 225, 200) if in_roof else (190, 175, 150) if in_wall else base
        if frame == 1:
            grey = sum(c) // 3 // 2 + 20
            c = (grey, grey, grey)
        return c + (255,)
    return argb32(pixel, width * frames, height)


def strip(frames, size, colour_of):
    """frames square icons of the size side by side, each a dot of its frame's colour on a dark field."""
    def pixel(x, y):
        frame, fx = divmod(x, size)
        r = size // 2 - 1
        inside = (fx - size // 2) ** 2 + (y - size // 2) ** 2 <= r * r
        return (colour_of(frame) if inside else (30, 24, 20)) + (255,)
    return argb32(pixel, size * frames, size)


def trade_slot(x, y):
    """Four 72x48 frames: locked (dark, a bar across), open (a gold frame), over, disabled."""
    frame, fx = divmod(x, 72)
    edge = fx < 2 or y < 2 or fx >= 70 or y >= 46
    if frame == 0:
        c = (90, 80, 70) if edge or 22 <= y <= 25 else (35, 30, 28)
    elif frame == 3:
        c = (80, 80, 80) if edge else (45, 45, 45)
    else:
        c = (230, 190, 80) if edge else ((70, 55, 30) if frame == 2 else (50, 40, 25))
    return c + (255,)


def province_view_art():
    sprites = []

    def sprite(name, path, frames):
        sprites.append('\tspriteType = {\n\t\tname = "%s"\n\t\ttextureFile = "%s"\n\t\tnoOfFrames = %d\n'
                       '\t\tnorefcount = yes\n\t}\n' % (name, path, frames))
    for kind, keys in PANEL_BUILDINGS.items():
        for seed, key in enumerate(keys):
            path = "gfx/interface/buildings/%s.dds" % key
            write(path, building_picture(kind, seed * 3 + len(key)))
            sprite("GFX_" + key, path, 2)
            if kind == "temple":
                path = "gfx/interface/buildings/%s_big.dds" % key
                write(path, building_picture(kind, seed * 3 + len(key), 64, 1))
                sprite("GFX_%s_big" % key, path, 1)
    write("gfx/interface/buildings/unknown.dds", building_picture("none", 0))
    sprite("GFX_building_unknown", "gfx/interface/buildings/unknown.dds", 2)
    write("gfx/interface/buildings/temple_empty.dds", argb32(
        lambda x, y: (120, 100, 60, 255) if x in (0, 63) or y in (0, 47) else (30, 24, 20, 255), 64, 48))
    sprite("GFX_temple_empty", "gfx/interface/buildings/temple_empty.dds", 1)
    state = [(120, 110, 100), (230, 190, 80), (80, 160, 230)]
    write("gfx/interface/building_state.dds", strip(3, 12, lambda f: state[f]))
    sprite("GFX_building_state", "gfx/interface/building_state.dds", 3)
    owner = [(90, 200, 90), (80, 140, 230), (220, 60, 50), (160, 160, 160)]
    write("gfx/interface/province_owner.dds", strip(4, 16, lambda f: owner[f]))
    sprite("GFX_province_owner", "gfx/interface/province_owner.dds", 4)
    write("gfx/interface/trade_slot.dds", argb32(trade_slot, 288, 48))
    sprite("GFX_trade_slot", "gfx/interface/trade_slot.dds", 4)
    write("gfx/interface/province_modifiers.dds",
          strip(8, 24, lambda f: (60 + 25 * f, 200 - 20 * f, 90 + 18 * f)))
    sprite("GFX_province_modifiers", "gfx/interface/province_modifiers.dds", 8)
    write("interface/province_view.gfx", "# The province panel's and building picker's pictures, written by "
          "tools/gen_sample_gfx.py.\nspriteTypes = {\n" + "".join(sprites) + "}\n")


def settings_checkbox(x, y):
    """The settings menu's check button, four 16x16 frames: empty, ticked, empty under the pointer, dim."""
    frame, x = x // 16, x % 16
    border = x in (2, 13) or y in (2, 13)
    inside = 2 < x < 13 and 2 < y < 13
    gold = (214, 178, 92, 255) if frame != 2 else (250, 222, 140, 255)
    if frame == 3:
        gold = (120, 100, 60, 255)
    if border and 2 <= x <= 13 and 2 <= y <= 13:
        return gold
    if inside:
        # The tick: a short stroke down to the right, then a long one up.
        ticked = frame == 1 and (abs(y - (x + 3)) <= 1 and 4 <= x <= 7 or abs(y - (17 - x)) <= 1 and 7 <= x <= 11)
        return (240, 210, 120, 255) if ticked else (24, 16, 12, 255)
    return (0, 0, 0, 0)


def lobby_art():
    """The lobby windows' selection bar (a channel, a member or a game; four frames: rest, chosen, over,
    disabled), with its sprite type in interface/lobby.gfx."""
    write("gfx/interface/lobby_select.dds", dxt5(art.text_button(190, 24).image(), 760, 24))
    write("interface/lobby.gfx",
          "# The lobby windows' selection bar, written by tools/gen_sample_gfx.py.\nspriteTypes = {\n"
          '\tspriteType = {\n\t\tname = "GFX_lobby_select"\n\t\ttextureFile = "gfx/interface/lobby_select.dds"\n'
          '\t\tnoOfFrames = 4\n\t\tclicksound = "click"\n\t}\n}\n')


# ---- The plots and ninja views and the portrait ring ----

def ring_button(glyph, size=32):
    """A ring button's four frames side by side: a lacquer disc in a gold rim with the pictogram (rest,
    pressed with the colours turned, over in a brighter gold, disabled in grey)."""
    canvas = art.Canvas(size * 4, size)
    looks = ((art.GOLD, art.INK, art.GOLD), (art.INK, art.GOLD, art.INK), (art.PAPER, art.INK, art.PAPER),
             ((120, 120, 120), (40, 40, 40), (120, 120, 120)))
    for frame, (rim, field, mark) in enumerate(looks):
        x = frame * size
        canvas.fill(art.disc(x + size / 2.0, size / 2.0, size / 2.0 - 0.5), rim)
        canvas.fill(art.disc(x + size / 2.0, size / 2.0, size / 2.0 - 2.5), field)
        art.draw_glyph(canvas, getattr(art, "glyph_" + glyph)(), mark, x + 6, 6, size - 12)
    return canvas


def plot_type_frames(size=24):
    """The four frames of a plot row's kind: another's plot (grey dagger), the player's own (gold), one he
    backs (green) and an ambition (a blue blossom)."""
    canvas = art.Canvas(size * 4, size)
    looks = (("dagger", (150, 150, 150)), ("dagger", art.GOLD), ("dagger", (90, 180, 90)),
             ("blossom", (110, 150, 220)))
    for frame, (glyph, colour) in enumerate(looks):
        x = frame * size
        canvas.fill(art.disc(x + size / 2.0, size / 2.0, size / 2.0 - 0.5), art.INK)
        art.draw_glyph(canvas, getattr(art, "glyph_" + glyph)(), colour, x + 3, 3, size - 6)
    return canvas


def realm_views_plots_art():
    sprites = []

    def sprite(name, path, frames, canvas, width, height):
        write(path, argb32(canvas.image(), width, height))
        sprites.append('\tspriteType = {\n\t\tname = "%s"\n\t\ttextureFile = "%s"\n\t\tnoOfFrames = %d\n'
                       '\t\tnorefcount = yes\n\t}\n' % (name, path, frames))
    for name, glyph in (("goto_char", "person"), ("goto_location", "magnifier"), ("messages", "bell"),
                        ("goto_diplomacy", "letter")):
        sprite("GFX_interaction_" + name, "gfx/interface/interaction_%s.dds" % name, 4, ring_button(glyph), 128, 32)
    sprite("GFX_plot_type", "gfx/interface/plot_type.dds", 4, plot_type_frames(), 96, 24)
    exposed = art.Canvas(16, 16)
    exposed.fill(art.disc(8, 8, 7.5), (170, 40, 30))
    art.draw_glyph(exposed, art.glyph_magnifier(), art.PAPER, 2, 2, 12)
    sprite("GFX_plot_exposed", "gfx/interface/plot_exposed.dds", 1, exposed, 16, 16)
    write("interface/realm_views_plots.gfx", "# The pictures of the plots and ninja views and of the portrait "
          "ring, written by tools/gen_sample_gfx.py.\nspriteTypes = {\n" + "".join(sprites) + "}\n")


# ---- The characters view's plot mark ----

def character_browser_art():
    """The plot mark of the character rows and panel, six frames of 16 pixels: a known plotter (a red dagger),
    a companion of the player's plot (a green dagger) and an ambition (a blue blossom) on frames 1, 3
    and 5; the frames between stay empty."""
    canvas = art.Canvas(96, 16)
    for frame, (glyph, colour) in ((0, ("dagger", (180, 40, 30))), (2, ("dagger", (70, 160, 70))),
                                   (4, ("blossom", (110, 150, 220)))):
        x = frame * 16
        canvas.fill(art.disc(x + 8, 8, 7.5), art.INK)
        art.draw_glyph(canvas, getattr(art, "glyph_" + glyph)(), colour, x + 2, 2, 12)
    write("gfx/interface/charview_plot.dds", argb32(canvas.image(), 96, 16))
    # The death mark of the character view's portraits: a dark disc with a red cross.
    dead = art.Canvas(16, 16)
    dead.fill(art.disc(8, 8, 7.5), art.INK)
    dead.fill(art.stroke([(4.5, 4.5), (11.5, 11.5)], 2.2), (190, 40, 30))
    dead.fill(art.stroke([(11.5, 4.5), (4.5, 11.5)], 2.2), (190, 40, 30))
    write("gfx/interface/dynastic_dead.dds", argb32(dead.image(), 16, 16))
    sprites = ""
    for name, texture, frames in (("GFX_charview_plot", "charview_plot", 6), ("GFX_dynastic_dead", "dynastic_dead", 1)):
        sprites += ('\tspriteType = {\n\t\tname = "%s"\n\t\ttextureFile = "gfx/interface/%s.dds"\n'
                    '\t\tnoOfFrames = %d\n\t\tnorefcount = yes\n\t}\n' % (name, texture, frames))
    write("interface/character_browser.gfx", "# The characters and character views' plot mark and death mark, "
          "written by tools/gen_sample_gfx.py.\nspriteTypes = {\n" + sprites + "}\n")
def military_views_art():
    """The military, religion and succession views' icons: the regiment kinds, the levy states, the two
    mode tabs and the three faith marks."""
    sprites = []

    def sprite(name, path, frames, canvas, kind="spriteType", extra=""):
        write(path, argb32(canvas.image(), canvas.width, canvas.height))
        sprites.append('\t%s = {\n\t\tname = "%s"\n\t\ttextureFile = "%s"\n\t\tnoOfFrames = %d\n'
                       '\t\tnorefcount = yes\n%s\t}\n' % (kind, name, path, frames, extra))

    def discs(looks, size=24):
        canvas = art.Canvas(size * len(looks), size)
        for frame, (glyph, rim, mark) in enumerate(looks):
            x = frame * size
            canvas.fill(art.disc(x + size / 2.0, size / 2.0, size / 2.0 - 0.5), rim)
            canvas.fill(art.disc(x + size / 2.0, size / 2.0, size / 2.0 - 2.0), art.INK)
            art.draw_glyph(canvas, getattr(art, "glyph_" + glyph)(), mark, x + 4, 4, size - 8)
        return canvas
    # Infantry (spears), cavalry (banner), arquebusiers (flame).
    sprite("GFX_unit_type", "gfx/interface/unit_type.dds", 3,
           discs((("spears", art.GOLD, art.PAPER), ("banner", art.GOLD, art.PAPER), ("flame", art.GOLD, art.PAPER))))
    # The levy: at home (green), raised (gold), not the player's to raise (grey).
    sprite("GFX_levy_state", "gfx/interface/levy_state.dds", 3,
           discs((("home", (90, 170, 90), (90, 170, 90)), ("banner", art.GOLD, art.GOLD),
                  ("minus", (130, 130, 130), (130, 130, 130))), 16))
    # The three faiths: buddhist (blossom), shinto (torii), christian (plus).
    sprite("GFX_faith", "gfx/interface/faith.dds", 3,
           discs((("blossom", art.GOLD, (240, 190, 200)), ("torii", art.GOLD, (220, 70, 50)),
                  ("plus", art.GOLD, art.PAPER)), 32))
    # A mode tab, in the button's four states: at rest (dark), the chosen one or hovered (gold rim,
    # lighter field), pressed, and disabled (grey).
    tab = art.Canvas(384, 24)
    looks = ((art.GOLD_DARK, (40, 30, 24)), (art.GOLD_LIGHT, (96, 70, 40)), (art.GOLD, (70, 50, 30)),
             ((110, 110, 110), (50, 50, 50)))
    for frame, (rim, field) in enumerate(looks):
        x = frame * 96
        tab.fill(art.rounded_rect(x + 0.5, 0.5, x + 95.5, 23.5, 5), rim)
        tab.fill(art.rounded_rect(x + 2.5, 2.5, x + 93.5, 21.5, 4), field)
    # A plain sprite (a text sprite greys its label on the chosen frame): the labels lie over it.
    sprite("GFX_military_tab", "gfx/interface/military_tab.dds", 4, tab, "spriteType", '\t\tclicksound = "click"\n')
    write("interface/military_views.gfx", "# The military, religion and succession views' icons, written by "
          "tools/gen_sample_gfx.py.\nspriteTypes = {\n" + "".join(sprites) + "}\n")


def army_arrow(pointing_right, size=28):
    """Four frames of a transfer arrow (normal, pressed, over, disabled) pointing right or left."""
    colours = [(230, 190, 80), (180, 140, 50), (250, 220, 120), (90, 90, 90)]

    def pixel(x, y):
        frame, fx = divmod(x, size)
        ax = fx if pointing_right else size - 1 - fx
        half = size // 2
        inside = 4 <= ax <= size - 5 and abs(y - half) <= max(0, (size - 5 - ax) * half // (size - 8))
        shaft = 4 <= ax <= half and abs(y - half) <= 3
        edge = fx in (0, size - 1) or y in (0, size - 1)
        if inside or shaft:
            return colours[frame] + (255,)
        return ((120, 100, 60) if edge else (40, 32, 26)) + (255,)
    return argb32(pixel, size * 4, size)


def army_windows_art():
    """The army window's category icons (none, infantry, cavalry, arquebusiers), the location button and
    the reorganisation window's transfer arrows."""
    sprites = []

    def sprite(name, path, frames, click=False):
        sprites.append('\tspriteType = {\n\t\tname = "%s"\n\t\ttextureFile = "%s"\n\t\tnoOfFrames = %d\n'
                       '%s\t\tnorefcount = yes\n\t}\n' % (name, path, frames,
                                                      '\t\tclicksound = "click"\n' if click else ''))
    category = [(60, 50, 45), (200, 70, 50), (80, 150, 220), (220, 200, 90)]
    write("gfx/interface/army_category.dds", strip(4, 16, lambda f: category[f]))
    sprite("GFX_army_category", "gfx/interface/army_category.dds", 4)
    location = [(90, 200, 90), (60, 150, 60), (140, 230, 140), (100, 100, 100)]
    write("gfx/interface/army_location.dds", strip(4, 20, lambda f: location[f]))
    sprite("GFX_army_location", "gfx/interface/army_location.dds", 4, True)
    write("gfx/interface/army_transfer_right.dds", army_arrow(True))
    sprite("GFX_army_transfer_right", "gfx/interface/army_transfer_right.dds", 4, True)
    write("gfx/interface/army_transfer_left.dds", army_arrow(False))
    sprite("GFX_army_transfer_left", "gfx/interface/army_transfer_left.dds", 4, True)
    write("interface/armies.gfx", "# The army window's and reorganisation window's pictures, written by "
          "tools/gen_sample_gfx.py.\nspriteTypes = {\n" + "".join(sprites) + "}\n")


def combat_counter(x, y):
    """Three 12x16 frames of a battle counter, one per regiment category in the order the battle window
    numbers them (its frame 1 the first), white so that the owner's tint colours it: infantry (a bar),
    cavalry (a diagonal), arquebusiers (a dot). An empty slot is not drawn at all."""
    frame, fx = divmod(x, 12)
    frame += 1
    edge = fx in (0, 11) or y in (0, 15)
    mark = ((frame == 1 and 6 <= y <= 9) or (frame == 2 and abs(fx - y * 11 // 15) <= 1)
            or (frame == 3 and (fx - 6) ** 2 + (y - 8) ** 2 <= 6))
    c = 255 if edge or not mark else 90
    return (c, c, c, 255)


def combat_terrain(kind):
    """A 220x90 picture of the battlefield's terrain: sky over a ground of the kind's colour and shape."""
    ground = {"plains": (120, 170, 80), "hills": (140, 125, 80), "forest": (50, 105, 55),
              "mountain": (120, 115, 110)}[kind]

    def pixel(x, y):
        if kind == "hills":
            top = 50 + int(12 * abs(((x // 40) % 2) * 40 - x % 40) / 40)
        elif kind == "mountain":
            top = 20 + abs(x % 110 - 55)
        else:
            top = 55
        if y < top:
            return (150, 185, 220, 255)
        shade = 0.8 if kind == "forest" and (x // 6 + y // 6) % 2 else 1.0
        return tuple(int(c * shade) for c in ground) + (255,)
    return argb32(pixel, 220, 90)


def combat_window_art():
    """The battle window's counters, roll-modifier icons, retreat mark and terrain pictures."""
    sprites = []

    def sprite(name, path, frames):
        sprites.append('\tspriteType = {\n\t\tname = "%s"\n\t\ttextureFile = "%s"\n\t\tnoOfFrames = %d\n'
                       '\t\tnorefcount = yes\n\t}\n' % (name, path, frames))
    write("gfx/interface/combat_counter.dds", argb32(combat_counter, 36, 16))
    sprite("GFX_combat_counter", "gfx/interface/combat_counter.dds", 3)
    modifier = [(60, 50, 45), (230, 230, 230), (200, 70, 50), (110, 160, 80), (80, 150, 220), (60, 110, 200)]
    write("gfx/interface/combat_modifier.dds", strip(6, 16, lambda f: modifier[f]))
    sprite("GFX_combat_modifier", "gfx/interface/combat_modifier.dds", 6)
    write("gfx/interface/combat_retreat.dds", strip(1, 20, lambda f: (220, 60, 50)))
    sprite("GFX_combat_may_retreat", "gfx/interface/combat_retreat.dds", 1)
    for kind in ("plains", "hills", "forest", "mountain"):
        path = "gfx/interface/combatterrain_%s.dds" % kind
        write(path, combat_terrain(kind))
        sprite("GFX_combatterrain_" + kind, path, 1)
    write("interface/combat.gfx", "# The battle window's pictures, written by tools/gen_sample_gfx.py.\n"
          "spriteTypes = {\n" + "".join(sprites) + "}\n")


def main():
    # DXT3: the buttons' sprite type checks transparency per texel, which a DXT1 or DXT5 texture cannot give.
    write("gfx/interface/sample_buttons.dds", dxt3(buttons, 64, 16))
    # The plain white texture that panels and untextured quads draw with.
    write("gfx/white.tga", tga32(lambda x, y: (255, 255, 255, 255), 8, 8))
    write("gfx/interface/sample_smoke.dds", dxt3(smoke, 16, 16))
    write("gfx/interface/sample_glow.dds", dxt5(glow, 16, 16))
    write("gfx/interface/sample_stripes.dds", argb32(stripes, 32, 16))
    write("gfx/interface/sample_arrow_head.dds", dxt5(arrow_head, 16, 16))
    # The banner as a TGA and its DDS twin, which the texture cache reads first.
    write("gfx/interface/sample_banner.tga", tga32(banner, 16, 32))
    write("gfx/interface/sample_banner.dds", argb32(banner, 16, 32))
    write("gfx/interface/sample_window_panel.dds", argb32(panel, 128, 96))
    write("gfx/FX/sample_sprite.fx", SPRITE_EFFECT)
    write("gfx/FX/sample_arrow_gold.fx", arrow_effect(("gold", "1.0, 0.85, 0.3")))
    write("gfx/FX/sample_arrow_red.fx", arrow_effect(("red", "1.0, 0.2, 0.15")))
    write("interface/sample_sprites.gfx", SPRITES_GFX)
    write("interface/sample_effects.gfx", EFFECTS_GFX)
    write("interface/sample_window.gfx", WINDOW_GFX)
    write("gfx/interface/sample_frame.dds", argb32(window_frame, 32, 32))
    write("interface/sample_kinds.gfx", KINDS_GFX)
    write("interface/sample_text.gfx", TEXT_GFX)
    write("gfx/interface/main_speed_strip.dds", argb32(speed_strip, 96, 16))
    write("gfx/interface/main_progress.dds", dxt1(progress_strip, 2020, 8))
    write("interface/main.gfx", MAIN_GFX)
    for key, (pictogram, colour) in TRAIT_ICONS.items():
        write("gfx/interface/trait_%s.dds" % key,
              argb32(trait_icon(pictogram, colour).image(), TRAIT_ICON_SIZE, TRAIT_ICON_SIZE))
    write("gfx/interface/ai_answer.dds", argb32(answer_frames().image(), 64, 16))
    write("gfx/interface/title_badges.dds", argb32(title_badges().image(), 48, 16))
    write("interface/selection.gfx", selection_gfx())
    province_view_art()
    realm_view_art()
    write("mod/yamabuki.mod", '# Yamabuki: a sample mod that replaces one of the game\'s ".gfx" files.\n'
          'name = "Yamabuki"\nextend = "interface"\n')
    write("mod/yamabuki/interface/sample_effects.gfx", MOD_EFFECTS_GFX)
    event_window_art()
    write("gfx/interface/settings_checkbox.dds", dxt3(settings_checkbox, 64, 16))
    realm_views_plots_art()
    character_browser_art()
    military_views_art()
    tooltip_art()
    army_windows_art()
    combat_window_art()
    lobby_art()
    hud_panels_art()
    ledger_art()
    offer_icons_art()


def ledger_art():
    """The ledger's legend spot (a white disc the legend tints with the series' colour), the graph's plot
    frame (a dark field with four grid lines) and the line chart the series are drawn with."""
    spot = art.Canvas(12, 12)
    spot.fill(art.disc(6, 6, 5.5), (255, 255, 255))
    write("gfx/interface/ledger_legend_spot.dds", argb32(spot.image(), 12, 12))
    width, height = 560, 250

    def plot(x, y):
        if x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
            return (170, 140, 90, 255)
        if (y - 2) % 50 == 0:
            return (70, 62, 52, 255)
        return (28, 24, 20, 235)
    write("gfx/interface/ledger_plot.dds", argb32(plot, width, height))
    write("interface/ledger.gfx", "# The ledger's legend spot, plot frame and line chart, written by "
          "tools/gen_sample_gfx.py.\nspriteTypes = {\n"
          "\tspriteType = {\n\t\tname = \"GFX_ledger_legend_spot\"\n"
          "\t\ttextureFile = \"gfx/interface/ledger_legend_spot.dds\"\n\t\tnorefcount = yes\n\t}\n"
          "\tspriteType = {\n\t\tname = \"GFX_ledger_plot\"\n"
          "\t\ttextureFile = \"gfx/interface/ledger_plot.dds\"\n\t\tnorefcount = yes\n\t}\n"
          "\tLineChartType = {\n\t\tname = \"GFX_ledger_line_chart\"\n\t\tsize = { x = 544 y = 230 }\n"
          "\t\tlinewidth = 2\n\t}\n}\n")


def offer_icons_art():
    """The offer icons: a letter on a transparent field, sealed in one colour per kind of offer (frame 0
    unused, 3 any kind without its own picture)."""
    seals = [(90, 90, 90), (230, 190, 60), (200, 60, 50), (150, 150, 150), (80, 150, 220), (150, 70, 180),
             (60, 170, 160), (220, 130, 40), (250, 250, 250), (140, 20, 20), (230, 110, 170), (70, 180, 80)]
    size = 32

    def pixel(x, y):
        frame, fx = divmod(x, size)
        if not (5 <= fx <= 26 and 8 <= y <= 23):
            return (0, 0, 0, 0)
        if fx in (5, 26) or y in (8, 23) or (y <= 16 and abs(abs(fx - 15.5) - (16 - y) * 10.5 / 8) < 0.8):
            return (70, 50, 30, 255)
        if (fx - 16) ** 2 + (y - 17) ** 2 <= 16:
            return seals[frame] + (255,)
        return (240, 228, 200, 255)
    write("gfx/interface/offer_icons.dds", argb32(pixel, size * len(seals), size))
    write("interface/offer_icons.gfx", "# The offer icons, written by tools/gen_sample_gfx.py.\nspriteTypes = {\n"
          "\tspriteType = {\n\t\tname = \"GFX_offer_icons\"\n\t\ttextureFile = \"gfx/interface/offer_icons.dds\"\n"
          "\t\tnoOfFrames = 12\n\t\tnorefcount = yes\n\t}\n}\n")


def hud_panels_art():
    """The alert icons: frame 0 the plain background disc, frames 1..15 one colour per alert."""
    colours = [(40, 34, 30), (200, 160, 60), (210, 60, 40), (120, 120, 200), (220, 200, 80), (170, 90, 200),
               (200, 40, 40), (230, 140, 40), (200, 100, 80), (160, 40, 120), (230, 90, 140), (90, 90, 90),
               (80, 160, 220), (150, 110, 70), (240, 220, 120), (110, 190, 110)]
    write("gfx/interface/alert_icons.dds", strip(16, 32, lambda frame: colours[frame]))
    write("interface/hud_panels.gfx", "# The alert icons, written by tools/gen_sample_gfx.py.\nspriteTypes = {\n"
          "\tspriteType = {\n\t\tname = \"GFX_alert_icons\"\n\t\ttextureFile = \"gfx/interface/alert_icons.dds\"\n"
          "\t\tnoOfFrames = 16\n\t\tnorefcount = yes\n\t}\n}\n")


if __name__ == "__main__":
    main()
