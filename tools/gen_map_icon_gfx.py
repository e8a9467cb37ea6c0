#!/usr/bin/env python3
"""Writes the graphical types and effects of the map icons, all our own:

- data/gfx/FX/coa_shield.fx: the coat-of-arms atlas's shield effect ("FlagShader"): a cell of the atlas
  cut by a mask, one technique per button state;
- data/gfx/FX/movearrow.fx: the movement arrows' ribbon effect, technique "tec0", grown along the path
  and marking the first leg's progress;
- data/gfx/interface/movearrow_body.dds: the ribbon's texture;
- data/interface/map_arrows.gfx: the arrow types "moveArrow", "attackArrow" and "retreatArrow";
- data/interface/map_shields.gfx and data/gfx/interface/shield_*.tga: the masked shield type
  "GFX_shield_small" of the panels' coat-of-arms buttons, its shield mask and its frame;
- data/interface/map_panels.gfx and data/gfx/interface/map_panel_*.tga: the army and battle panels'
  lacquered plates (drawn at the size of their pictures), their small morale and siege bars, the
  relation marker (own, clan, other, hostile) and the siege icon.

Run from the repository root: python3 tools/gen_map_icon_gfx.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_sample_gfx import argb32, tga32, write  # noqa: E402

SHIELD_HEAD = """// The shield effect: a cell of the coat-of-arms atlas (tex0, the cell's size and column/row in
// FlagCoords) cut to the shield shape by the mask's alpha (tex1), one technique per button state.
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter sampler2D tex1
@parameter vec4 FlagCoords
"""

SHIELD_TECHNIQUE = """@technique {name}
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
out vec2 maskUv;
void main() {{
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = (FlagCoords.zw + inTexCoord0.xy) * FlagCoords.xy;
    maskUv = inTexCoord1.xy;
}}
@fragment
in vec2 uv;
in vec2 maskUv;
void main() {{
    vec4 texel = texture(tex0, uv);
    outColor = vec4({colour}, texture(tex1, maskUv).a);
}}
"""

SHIELD_STATES = [
    ("up", "texel.rgb"),
    ("over", "min(texel.rgb * 1.25, vec3(1.0))"),
    ("down", "texel.rgb * 0.75"),
    ("disable", "vec3(dot(texel.rgb, vec3(0.3, 0.59, 0.11)))"),
]

ARROW_EFFECT = """// The movement arrow: a ribbon along the path (v, map units along it; u across). The part beyond the
// grown length (vProgress_Move.x) is not drawn; the part the unit has already marched on its first leg
// (up to vProgress_Move.y) is dimmed. Armies' arrows are gold, others' pale.
@parameter mat4 ViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 vProgress_Move
@parameter float vIsArmy
@technique tec0
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = ViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}
@fragment
in vec2 uv;
void main() {
    if (uv.y > vProgress_Move.x) discard;
    vec4 texel = texture(tex0, vec2(uv.x, uv.y * 0.125));
    vec3 tint = mix(vec3(0.85, 0.85, 0.9), vec3(1.0, 0.8, 0.25), vIsArmy);
    float marched = uv.y < vProgress_Move.y ? 0.45 : 1.0;
    outColor = vec4(texel.rgb * tint * marched, texel.a);
}
"""


def arrow_type(name, colour):
    return f"""\tarrowType = {{
\t\tname = "{name}"
\t\tsize = 4.0
\t\ttextureFile = "gfx/interface/movearrow_body.dds"
\t\tbodytexture = "gfx/interface/movearrow_body.dds"
\t\teffect = "gfx/FX/movearrow.fx"
\t\tcolor = {{ {colour} 1.0 }}
\t\tloadType = "INGAME"
\t}}
"""


def arrow_body(x, y):
    """A ribbon: opaque in the middle, fading at both edges, a chevron every eight rows."""
    edge = min(x, 15 - x)
    alpha = min(255, 60 + edge * 40)
    chevron = (y + abs(x - 7.5)) % 8 < 2
    return (255, 255, 255, alpha) if chevron else (200, 200, 200, alpha)


def shield_mask(x, y):
    """A heater shield of 24 x 28: straight sides, rounded to a point at the bottom."""
    cx = 11.5
    half = 11.0 if y < 14 else 11.0 * max(0.0, 1.0 - ((y - 14) / 14.0) ** 1.5)
    return (255, 255, 255, 255 if abs(x - cx) <= half else 0)


def shield_frame(x, y):
    """A 28 x 32 frame: a gold rim two pixels wide around the mask's outline, clear elsewhere."""
    inner = shield_mask(x - 2, y - 2)[3] if 0 <= x - 2 < 24 and 0 <= y - 2 < 28 else 0
    outer = any(shield_mask(x - 2 + dx, y - 2 + dy)[3] if 0 <= x - 2 + dx < 24 and 0 <= y - 2 + dy < 28 else 0
                for dx in (-2, 0, 2) for dy in (-2, 0, 2))
    return (212, 175, 55, 255) if outer and not inner else (0, 0, 0, 0)


def plate(width, height):
    """A black-lacquered plate with a gold rim one pixel wide and a darker inner line, its corners cut."""
    def image(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        corner = min(x, width - 1 - x) + min(y, height - 1 - y)
        if corner < 2:
            return (0, 0, 0, 0)
        if edge == 0 or corner == 2:
            return (212, 175, 55, 255)
        if edge == 1:
            return (70, 20, 16, 235)
        shade = 28 + (y * 10) // height
        return (shade, shade - 8, shade - 12, 225)
    return image


RELATION_COLOURS = [(60, 200, 70), (70, 140, 230), (200, 200, 190), (230, 50, 40)]


def relation_marker(x, y):
    """Four frames of 16 x 16: a round marker of the relation's colour (own, clan, other, hostile)."""
    frame, fx = divmod(x, 16)
    d = math.hypot(fx - 7.5, y - 7.5)
    if d > 6.0:
        return (0, 0, 0, 0)
    r, g, b = RELATION_COLOURS[frame]
    if d > 4.8:
        return (30, 20, 10, 255)
    return (r, g, b, 255)


def siege_icon(x, y):
    """A 12 x 12 castle tower: battlements on a wall, on a clear ground."""
    wall = 2 <= x <= 9 and 4 <= y <= 11
    merlon = y in (2, 3) and x in (2, 3, 5, 6, 8, 9)
    gate = 5 <= x <= 6 and 8 <= y <= 11
    if gate:
        return (40, 25, 15, 255)
    if wall or merlon:
        return (200, 195, 180, 255)
    return (0, 0, 0, 0)


PANELS_GFX = """# The army and battle panels of the map, written by tools/gen_map_icon_gfx.py: their plates, bars,
# relation marker and siege icon.
spriteTypes = {
	spriteType = {
		name = "GFX_unit_mapicon_plate"
		textureFile = "gfx/interface/map_panel_plate.tga"
		loadType = "INGAME"
	}
	spriteType = {
		name = "GFX_siege_mapicon_plate"
		textureFile = "gfx/interface/map_panel_siege.tga"
		loadType = "INGAME"
	}
	spriteType = {
		name = "GFX_combat_mapicon_plate"
		textureFile = "gfx/interface/map_panel_combat.tga"
		loadType = "INGAME"
	}
	spriteType = {
		name = "GFX_map_relation"
		textureFile = "gfx/interface/map_panel_relation.tga"
		noOfFrames = 4
		loadType = "INGAME"
	}
	spriteType = {
		name = "GFX_map_siege_icon"
		textureFile = "gfx/interface/map_panel_siege_icon.tga"
		loadType = "INGAME"
	}
	progressbartype = {
		name = "GFX_map_morale_bar"
		size = { x = 28 y = 6 }
		color = { 0.35 0.8 0.3 }
		colortwo = { 0.25 0.08 0.06 }
		effectFile = "gfx/FX/progressbar.fx"
	}
	progressbartype = {
		name = "GFX_map_siege_bar"
		size = { x = 54 y = 6 }
		color = { 0.95 0.6 0.15 }
		colortwo = { 0.2 0.12 0.08 }
		effectFile = "gfx/FX/progressbar.fx"
	}
}
"""

SHIELDS_GFX = """# The masked shield of the map panels' coat-of-arms buttons.
spriteTypes = {
\tmaskedShieldType = {
\t\tname = "GFX_shield_small"
\t\ttextureFile1 = "gfx/interface/shield_mask.tga"
\t\ttextureFile2 = "gfx/interface/shield_frame.tga"
\t\teffectFile = "gfx/FX/coa_shield.fx"
\t\tclicksound = "click"
\t\tloadType = "INGAME"
\t}
}
"""


def main():
    write("gfx/FX/coa_shield.fx", SHIELD_HEAD + "".join(SHIELD_TECHNIQUE.format(name=n, colour=c)
                                                         for n, c in SHIELD_STATES))
    write("gfx/FX/movearrow.fx", ARROW_EFFECT)
    write("gfx/interface/shield_mask.tga", tga32(shield_mask, 24, 28))
    write("gfx/interface/shield_frame.tga", tga32(shield_frame, 28, 32))
    write("interface/map_shields.gfx", SHIELDS_GFX)
    write("gfx/interface/movearrow_body.dds", argb32(arrow_body, 16, 16))
    write("gfx/interface/map_panel_plate.tga", tga32(plate(76, 34), 76, 34))
    write("gfx/interface/map_panel_siege.tga", tga32(plate(76, 16), 76, 16))
    write("gfx/interface/map_panel_combat.tga", tga32(plate(152, 34), 152, 34))
    write("gfx/interface/map_panel_relation.tga", tga32(relation_marker, 64, 16))
    write("gfx/interface/map_panel_siege_icon.tga", tga32(siege_icon, 12, 12))
    write("interface/map_panels.gfx", PANELS_GFX)
    write("interface/map_arrows.gfx", "# The movement arrows of the map: moving, attacking and retreating.\n"
          "objectTypes = {\n" + arrow_type("moveArrow", "0.9 0.8 0.2") + arrow_type("attackArrow", "0.9 0.15 0.1")
          + arrow_type("retreatArrow", "0.6 0.6 0.65") + "}\n")


if __name__ == "__main__":
    main()
