#!/usr/bin/env python3
"""Writes the graphical types and effects of the map icons, all our own:

- data/gfx/FX/coa_shield.fx: the coat-of-arms atlas's shield effect ("FlagShader"): a cell of the atlas
  cut by a mask, one technique per button state;
- data/gfx/FX/movearrow.fx: the movement arrows' ribbon effect, technique "tec0", grown along the path
  and marking the first leg's progress;
- data/gfx/interface/movearrow_body.dds: the ribbon's texture;
- data/interface/map_arrows.gfx: the arrow types "moveArrow", "attackArrow" and "retreatArrow";
- data/interface/map_shields.gfx and data/gfx/interface/shield_*.tga: the masked shield type
  "GFX_shield_small" of the panels' coat-of-arms buttons, its shield mask and its frame.

Run from the repository root: python3 tools/gen_map_icon_gfx.py
"""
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
    write("interface/map_arrows.gfx", "# The movement arrows of the map: moving, attacking and retreating.\n"
          "objectTypes = {\n" + arrow_type("moveArrow", "0.9 0.8 0.2") + arrow_type("attackArrow", "0.9 0.15 0.1")
          + arrow_type("retreatArrow", "0.6 0.6 0.65") + "}\n")


if __name__ == "__main__":
    main()
