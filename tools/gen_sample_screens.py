#!/usr/bin/env python3
"""Writes the sample world's loading screens, text icons, portraits and small map types, all our own:

- data/gfx/loadingscreens/*.dds: two pictures of the Akitsu isles shown while the game loads;
- data/gfx/interface/icon_font_gold.dds: the ten gold icons the texts draw with "{" and two digits;
- data/gfx/interface/text_*.dds: the word icons the texts draw with the pound sign and a word;
- data/gfx/interface/portrait_*.dds: the layers of a character portrait (faces, clothes, hair, eyes);
  hair is drawn in red, green and blue weights that the portrait effect turns into the three hair colours;
- data/gfx/FX/project.fx and portrait.fx: the effects of textures projected onto the map and of portraits;
- data/gfx/anims/signal_fire.mrda: an animated map sprite that nobody lists in a ".gfx" file;
- data/interface/sample_portraits.gfx: the loading font, the icon sprites, the portrait type and its
  layers, and a projection, province, province-water and flag-cloth type.

Run from the repository root: python3 tools/gen_sample_screens.py
"""
import math

import sample_ui_art as art
from gen_sample_gfx import argb32, portrait_type, write
from gen_sample_models import flash


def landscape(sky_top, sky_low, sun):
    """A 4:3 picture: sky gradient, a sun, two mountain ridges and the sea with a shore line."""

    def image(x, y):
        u, v = x / 255.0, y / 191.0
        ridge = 0.55 - 0.18 * math.exp(-((u - 0.3) / 0.12) ** 2) - 0.1 * math.exp(-((u - 0.72) / 0.2) ** 2)
        near = 0.68 - 0.06 * math.sin(u * 9.0) - 0.04 * math.cos(u * 23.0)
        if v > 0.78:
            shimmer = 0.08 * math.sin(x * 0.9 + y * 2.3)
            return (int(30 + 40 * shimmer), int(70 + 60 * shimmer), int(110 + 30 * (v - 0.78)), 255)
        if v > near:
            return (40, 62, 38, 255)
        if v > ridge:
            return (72, 84, 96, 255)
        d = math.hypot(u - sun[0], (v - sun[1]) * 0.75)
        if d < 0.06:
            return (255, 236, 190, 255)
        t = v / 0.55
        c = [int(a + (b - a) * t) for a, b in zip(sky_top, sky_low)]
        glow = max(0.0, 0.25 - d) * 2.0
        return (min(255, int(c[0] + 255 * glow)), min(255, int(c[1] + 200 * glow)), c[2], 255)

    return image


def gold_icons(x, y):
    """Ten 16 x 16 gold icons side by side: a coin with 0 to 9 notches around its rim."""
    frame, fx = divmod(x, 16)
    d = math.hypot(fx - 7.5, y - 7.5)
    if d > 7.0:
        return (0, 0, 0, 0)
    angle = math.atan2(y - 7.5, fx - 7.5) % (2 * math.pi)
    notch = d > 5.0 and int(angle / (2 * math.pi) * 10) < frame and int(angle * 10 / math.pi) % 2 == 0
    if notch:
        return (120, 80, 20, 255)
    light = 1.0 - d / 10.0
    return (int(250 * light), int(200 * light), int(60 * light), 255)


def ship_icon(x, y):
    """A 16 x 16 ship: a hull and a sail."""
    if 10 <= y <= 13 and 2 + (y - 10) <= x <= 13 - (y - 10):
        return (110, 70, 40, 255)
    if 2 <= y <= 9 and 7 <= x <= 7 + (y - 2) // 2 + 1:
        return (240, 240, 230, 255)
    if 2 <= y <= 10 and x == 7:
        return (60, 40, 20, 255)
    return (0, 0, 0, 0)


def rice_icon(x, y):
    """A 16 x 16 bale of rice."""
    if math.hypot((x - 7.5) / 7.0, (y - 8.5) / 5.5) <= 1.0:
        band = x in (5, 10)
        return (150, 110, 50, 255) if band else (225, 200, 140, 255)
    return (0, 0, 0, 0)


def _layer(draw, frames, width=48, height=64):
    """A portrait layer of frames side by side, each drawn by draw(canvas, x0, frame) with the
    interface's shapes, as an image function."""
    canvas = art.Canvas(width * frames, height)
    for frame in range(frames):
        draw(canvas, frame * width, frame)
    return canvas.image()


def _face(canvas, x0, frame):
    """A face in three skin tones: the head with its ears and neck lit from the left, brows, nose and mouth."""
    tone = [(236, 204, 172), (216, 174, 134), (184, 136, 100)][frame]
    dark = art.shade(tone, 0.78)
    canvas.fill(art.rect(x0 + 18, 40, x0 + 30, 56), dark)
    canvas.fill(art.disc(x0 + 9.5, 31, 3.2), dark)
    canvas.fill(art.disc(x0 + 38.5, 31, 3.2), dark)
    head = lambda x, y: ((x - x0 - 24) / 14.0) ** 2 + ((y - 29) / 18.5) ** 2 <= 1.0
    canvas.fill(head, tone)
    canvas.fill(lambda x, y: head(x, y) and x > x0 + 30 - (y - 29) * 0.1, art.shade(tone, 0.9))
    for side in (-1, 1):
        canvas.fill(art.stroke([(x0 + 24 + side * 3.5, 25.5), (x0 + 24 + side * 9.5, 24.5)], 1.4), (60, 40, 30))
    canvas.fill(art.stroke([(x0 + 24.5, 29), (x0 + 23.5, 35), (x0 + 25.5, 35.5)], 1.0), dark)
    canvas.fill(art.stroke([(x0 + 21, 40.5), (x0 + 27, 40.5)], 1.1), (150, 80, 70))


def portrait_base(x, y):
    """Three 48 x 64 faces of different skin tones."""
    if not hasattr(portrait_base, "image"):
        portrait_base.image = _layer(_face, 3)
    return portrait_base.image(x, y)


def _robe(canvas, x0, frame):
    """A robe by the character's properties: indigo, crimson or grey, with a white under-collar crossing
    left over right and a crest on the breast."""
    colour = [(40, 50, 110), (150, 30, 40), (100, 100, 104)][frame]
    canvas.fill(art.polygon([(x0 + 1, 64), (x0 + 47, 64), (x0 + 45, 52), (x0 + 33, 46), (x0 + 15, 46),
                             (x0 + 3, 52)]), colour)
    canvas.fill(art.polygon([(x0 + 15, 46), (x0 + 24, 58), (x0 + 33, 46), (x0 + 29, 46), (x0 + 24, 53),
                             (x0 + 19, 46)]), (232, 226, 212))
    canvas.fill(art.stroke([(x0 + 15, 46), (x0 + 24, 60)], 1.6), art.shade(colour, 0.6))
    canvas.fill(art.disc(x0 + 37, 56, 2.6), (232, 226, 212))
    canvas.fill(art.disc(x0 + 37, 56, 1.4), colour)


def portrait_clothes(x, y):
    """Three 48 x 64 robes chosen by the character's properties: indigo, crimson, grey."""
    if not hasattr(portrait_clothes, "image"):
        portrait_clothes.image = _layer(_robe, 3)
    return portrait_clothes.image(x, y)


def _hair(canvas, x0, frame):
    """Four styles in weights (red the main colour, green the shade, blue the highlight): a topknot over a
    shaven crown, a full topknot, hair tied back and a court cap."""
    main, shade_, light = (255, 0, 0), (0, 255, 0), (0, 0, 255)
    top = lambda x, y: ((x - x0 - 24) / 14.6) ** 2 + ((y - 27) / 18.0) ** 2 <= 1.0 and y < 22 + frame * 1.5
    if frame == 0:
        # The shaven crown: hair only at the sides and back.
        canvas.fill(lambda x, y: top(x, y) and (abs(x - x0 - 24) > 7 or y > 19), main)
        canvas.fill(art.rounded_rect(x0 + 20, 5, x0 + 28, 9, 2), main)
        canvas.fill(art.rect(x0 + 21, 4, x0 + 27, 5.2), light)
    elif frame == 1:
        canvas.fill(top, main)
        canvas.fill(art.rounded_rect(x0 + 19, 3, x0 + 29, 9, 2.5), main)
        canvas.fill(art.stroke([(x0 + 15, 14), (x0 + 21, 11)], 1.2), light)
    elif frame == 2:
        canvas.fill(top, main)
        canvas.fill(art.rect(x0 + 36, 20, x0 + 40, 44), main)
        canvas.fill(art.stroke([(x0 + 14, 16), (x0 + 20, 12)], 1.2), light)
    else:
        canvas.fill(top, main)
        canvas.fill(art.polygon([(x0 + 15, 12), (x0 + 33, 12), (x0 + 30, 0), (x0 + 18, 0)]), shade_)
        canvas.fill(art.rect(x0 + 14, 11, x0 + 34, 13), light)
    canvas.fill(lambda x, y: top(x, y) and x > x0 + 31, shade_)


def portrait_hair(x, y):
    """Four 48 x 64 hair styles in weights: red the main colour, green the shade, blue the highlight."""
    if not hasattr(portrait_hair, "image"):
        portrait_hair.image = _layer(_hair, 4)
    return portrait_hair.image(x, y)


def _eyes(canvas, x0, frame):
    """Eyes in grey, tinted by the eye colour: open and narrow."""
    height = 2.0 if frame == 0 else 1.1
    for cx in (17.5, 30.5):
        canvas.fill(lambda x, y, cx=cx: ((x - x0 - cx) / 3.4) ** 2 + ((y - 29) / height) ** 2 <= 1.0, (250, 250, 250))
        canvas.fill(art.disc(x0 + cx + 0.4, 29, min(1.7, height + 0.2)), (70, 70, 70))


def portrait_eyes(x, y):
    """Two 48 x 64 pairs of eyes in grey, tinted by the eye colour: round and narrow."""
    if not hasattr(portrait_eyes, "image"):
        portrait_eyes.image = _layer(_eyes, 2)
    return portrait_eyes.image(x, y)


PROJECT_EFFECT = """// The projection effect: a texture laid on the map, its alpha faded by Alpha (pulsing, fading out).
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter float Alpha
@technique projection
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv);
    outColor = vec4(texel.rgb, texel.a * Alpha);
}
"""

PORTRAIT_EFFECT = """// The portrait effect: one layer of a character portrait per draw. FlagCoords picks the layer's frame:
// the quad's coordinates divided by its first two values, then moved by the last two. Hair layers mix the
// three hair colours by the texel's red, green and blue; eye layers tint the texel's grey by the eye colour.
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter vec4 FlagCoords
@parameter vec4 HairColor1
@parameter vec4 HairColor2
@parameter vec4 HairColor3
@parameter vec4 EyeColor
@technique tech_standard
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy / FlagCoords.xy + FlagCoords.zw;
}
@fragment
in vec2 uv;
void main() { outColor = texture(tex0, uv); }
@technique tech_hair
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy / FlagCoords.xy + FlagCoords.zw;
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv);
    vec3 hair = HairColor1.rgb * texel.r + HairColor2.rgb * texel.g + HairColor3.rgb * texel.b;
    outColor = vec4(min(hair, vec3(1.0)), texel.a);
}
@technique tech_eyes
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy / FlagCoords.xy + FlagCoords.zw;
}
@fragment
in vec2 uv;
void main() {
    vec4 texel = texture(tex0, uv);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    outColor = vec4(EyeColor.rgb * grey, texel.a);
}
"""

PORTRAITS_GFX = """# The sample world's loading font, text icons, character portraits and small map types, written by
# tools/gen_sample_screens.py.
spriteTypes = {
	spriteType = {
		name = "GFX_icon_font_gold"
		textureFile = "gfx\\interface\\icon_font_gold.dds"
		noOfFrames = 10
		norefcount = yes
	}
	spriteType = {
		name = "GFX_text_ship"
		textureFile = "gfx\\interface\\text_ship.dds"
		norefcount = yes
	}
	spriteType = {
		name = "GFX_text_rice"
		textureFile = "gfx\\interface\\text_rice.dds"
		norefcount = yes
	}
	spriteType = {
		name = "GFX_portrait_base"
		textureFile = "gfx\\interface\\portrait_base.dds"
		noOfFrames = 3
		norefcount = yes
	}
	spriteType = {
		name = "GFX_portrait_clothes"
		textureFile = "gfx\\interface\\portrait_clothes.dds"
		noOfFrames = 3
		norefcount = yes
	}
	spriteType = {
		name = "GFX_portrait_hair"
		textureFile = "gfx\\interface\\portrait_hair.dds"
		noOfFrames = 4
		norefcount = yes
	}
	spriteType = {
		name = "GFX_portrait_eyes"
		textureFile = "gfx\\interface\\portrait_eyes.dds"
		noOfFrames = 2
		norefcount = yes
	}
""" + portrait_type("GFX_character_portrait") + """}
bitmapfonts = {
	bitmapfont = {
		name = "Loading_Font"
		fontName = "akitsu_title"
		color = ffe8d8a0
	}
}
objectTypes = {
	projectionType = {
		name = "army_destination_ring"
		textureFile = "gfx\\interface\\sample_glow.dds"
		additative = yes
		pulsating = yes
		size = 3.0
		pulseLowest = 0.5
		pulseSpeed = 2.0
		spin = 0.5
	}
	provinceType = {
		name = "province_marker"
	}
	provinceWaterType = {
		name = "province_lake"
	}
	flagType = {
		name = "title_flag_cloth"
		size = { x = 4.0 y = 3.0 }
	}
}
"""


def main():
    write("gfx/loadingscreens/akitsu_dawn.dds",
          argb32(landscape((40, 50, 110), (230, 150, 110), (0.75, 0.42)), 256, 192))
    write("gfx/loadingscreens/akitsu_noon.dds",
          argb32(landscape((60, 120, 200), (170, 210, 235), (0.2, 0.15)), 256, 192))
    write("gfx/interface/icon_font_gold.dds", argb32(gold_icons, 160, 16))
    write("gfx/interface/text_ship.dds", argb32(ship_icon, 16, 16))
    write("gfx/interface/text_rice.dds", argb32(rice_icon, 16, 16))
    write("gfx/interface/portrait_base.dds", argb32(portrait_base, 144, 64))
    write("gfx/interface/portrait_clothes.dds", argb32(portrait_clothes, 144, 64))
    write("gfx/interface/portrait_hair.dds", argb32(portrait_hair, 192, 64))
    write("gfx/interface/portrait_eyes.dds", argb32(portrait_eyes, 96, 64))
    write("gfx/FX/project.fx", PROJECT_EFFECT)
    write("gfx/FX/portrait.fx", PORTRAIT_EFFECT)
    fire = flash()
    write("gfx/anims/signal_fire.mrda", fire.script())
    write("gfx/anims/signal_fire.mrdab", fire.cache())
    write("interface/sample_portraits.gfx", PORTRAITS_GFX)


if __name__ == "__main__":
    main()
