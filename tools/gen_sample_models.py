#!/usr/bin/env python3
"""Writes the sample world's models and what they name, all our own:

- data/gfx/models/torii_gate.x: a text ".x" torii gate (two pillars, two beams, two stone bases) in two
  materials, red-painted wood and stone, each naming a colour texture whose normal map lies beside it
  ("..._color.tga" and "..._normal.tga");
- data/oceanBump.tga: the water primitive's bump texture ("c:\\oceanBump.tga" is read from the data folder);
- data/gfx/FX/mesh.fx, specular.fx and water.fx: the effects of the mesh, the specular models and the water;
- data/interface/sample_models.gfx: a mesh type, a panel type, a primitive type and the map's light
  "MapSetLight";
- data/map/static.txt gains the torii gate near Asahara;
- data/gfx/models/sample_banner.mrda: a banner of 12 vertices waving over 8 frames, whose locator
  "smoke" at the top of its pole carries the gun smoke (its effect frame is 4), and sample_flash.mrda, a
  one-frame flash for play-once use, with their caches (".mrdab"), byte for byte what the engine writes
  for the scripts (every coordinate a multiple of 1/64, so the text and the cache hold the same floats);
- data/gfx/models/sample_pole.x: a skinned pole of two bones with two animation sets ("sway", "rest");
- data/interface/sample_animated.gfx: the banner's and the flash's animatedType and the pole's
  animatedMeshType;
- data/gfx/models/tree_pine.x and tree_leaf.x with their textures, their far levels tree_pine_far.x and
  tree_leaf_far.x (the crown as one box without a bottom, no trunk: 10 triangles for 48), and
  data/interface/sample_trees.gfx: the map's tree types "mapobject_1" and "mapobject_2" (meshes with a
  second coordinate set), drawn with the far level past their switch distance.

One function per model, so that each model's files are written by its own function; main() calls them all.
Run from the repository root: python3 tools/gen_sample_models.py
"""
import math
import os
import struct

from gen_sample_gfx import ROOT, write
from sample_map_art import tga_bytes


def fmt(value):
    text = "%.4f" % value
    return text.rstrip("0").rstrip(".") if "." in text else text


# ---- ".x" text meshes ----

# The six faces of a box: normal, and the four corners as (x, y, z) signs, clockwise seen from outside
# (the front faces of the device's default culling).
BOX_FACES = [
    ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
    ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
    ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
    ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
    ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
    ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
]
FACE_UV = [(0, 1), (0, 0), (1, 0), (1, 1)]


class XMesh:
    """Boxes gathered into one mesh: positions, normals, coordinates, quads and their materials."""

    def __init__(self):
        self.positions, self.normals, self.uvs, self.faces, self.face_materials = [], [], [], [], []
        # A second coordinate set (written as a second MeshTextureCoords block), or none.
        self.uvs2 = []

    def box(self, centre, half, material, bottom=True):
        for normal, corners in BOX_FACES:
            if not bottom and normal == (0, -1, 0):
                continue
            base = len(self.positions)
            for (sx, sy, sz), uv in zip(corners, FACE_UV):
                self.positions.append((centre[0] + sx * half[0], centre[1] + sy * half[1], centre[2] + sz * half[2]))
                self.normals.append(normal)
                self.uvs.append(uv)
            self.faces.append((base, base + 1, base + 2, base + 3))
            self.face_materials.append(material)

    def text(self, name, materials):
        def vectors(values):
            return ",\n    ".join(";".join(fmt(c) for c in v) + ";" for v in values) + ";"

        def quads():
            return ",\n    ".join("4;" + ",".join(str(i) for i in f) + ";" for f in self.faces) + ";"

        lines = ["xof 0303txt 0032", ""]
        for material in materials:
            lines.append(material)
        lines += [
            "Frame %s {" % name,
            "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }",
            "  Mesh %sMesh {" % name,
            "    %d;" % len(self.positions),
            "    " + vectors(self.positions),
            "    %d;" % len(self.faces),
            "    " + quads(),
            "    MeshNormals {",
            "      %d;" % len(self.normals),
            "      " + vectors(self.normals),
            "      %d;" % len(self.faces),
            "      " + quads(),
            "    }",
            "    MeshTextureCoords {",
            "      %d;" % len(self.uvs),
            "      " + vectors(self.uvs),
            "    }",
        ]
        if self.uvs2:
            lines += [
                "    MeshTextureCoords {",
                "      %d;" % len(self.uvs2),
                "      " + vectors(self.uvs2),
                "    }",
            ]
        lines += [
            "    MeshMaterialList {",
            "      %d; %d; %s;;" % (len(materials), len(self.faces), ", ".join(str(m) for m in self.face_materials)),
        ]
        lines += ["      { %s }" % m.split()[1] for m in materials]
        lines += ["    }", "  }", "}", ""]
        return "\n".join(lines)


def material(name, diffuse, power, specular, texture):
    return ("Material %s {\n  %s;;\n  %s;\n  %s;;\n  0;0;0;;\n  TextureFilename { \"%s\"; }\n}\n"
            % (name, ";".join(fmt(c) for c in diffuse), fmt(power), ";".join(fmt(c) for c in specular), texture))


def wood_grain(x, y):
    shade = 150 + (40 if (x + 3 * (y // 4)) % 8 < 2 else 0)
    return (shade, 30, 20, 255)


def stone(x, y):
    shade = 120 + ((x * 7 + y * 13) % 5) * 8 - (20 if x % 8 == 0 or y % 8 == 0 else 0)
    return (shade, shade, shade - 8, 255)


def flat_normal(x, y):
    return (128, 128, 255, 255)


def stone_normal(x, y):
    # The mortar lines lean the normal: darker red at the left edge, darker green at the top.
    return (96 if x % 8 == 0 else 128, 96 if y % 8 == 0 else 128, 240, 255)


def torii_gate():
    """A torii gate about 9 units high and 10 wide, standing on y = 0, facing -z."""
    mesh = XMesh()
    paint, stone_material = 0, 1
    for side in (-3.5, 3.5):
        mesh.box((side, 4.5, 0.0), (0.35, 4.0, 0.35), paint)  # pillar
        mesh.box((side, 0.25, 0.0), (0.6, 0.25, 0.6), stone_material)  # base
    mesh.box((0.0, 8.9, 0.0), (5.2, 0.3, 0.45), paint)  # kasagi, the top beam
    mesh.box((0.0, 7.2, 0.0), (4.3, 0.2, 0.25), paint)  # nuki, the tie beam
    materials = [
        material("ToriiPaint", (0.85, 0.2, 0.12, 1.0), 24.0, (0.6, 0.6, 0.55), "torii_paint_color.tga"),
        material("ToriiStone", (0.6, 0.6, 0.58, 1.0), 6.0, (0.15, 0.15, 0.15), "torii_stone_color.tga"),
    ]
    write("gfx/models/torii_gate.x", mesh.text("ToriiGate", materials))
    write("gfx/models/torii_paint_color.tga", tga_bytes(16, 16, wood_grain))
    write("gfx/models/torii_paint_normal.tga", tga_bytes(16, 16, flat_normal))
    write("gfx/models/torii_stone_color.tga", tga_bytes(16, 16, stone))
    write("gfx/models/torii_stone_normal.tga", tga_bytes(16, 16, stone_normal))


def ocean_bump():
    """The water primitive's bump texture, in the data folder's root."""
    write("oceanBump.tga", tga_bytes(16, 16, lambda x, y: (128 + (x * 8) % 64, 128 + (y * 8) % 64, 255, 255)))


# ---- Effects ----

# Matrices reach the effects as the device takes them (for row vectors), so each reads transposed in GLSL:
# M * v there is v * M.
# The vertex stage of the lit effects: world normal and position, coordinates, clip position.
LIT_VERTEX = """@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vNormal = (WorldMatrix * vec4(inNormal, 0.0)).xyz;
    vWorld = (WorldMatrix * vec4(inPosition.xyz, 1.0)).xyz;
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
}
"""

MESH_EFFECT = """// The lit meshes: the colour texture (tex0) lit by the map's light in the direction its normal map
// (tex1) leans the vertex normal, with a specular highlight towards the camera.
@parameter mat4 WorldMatrix
@parameter mat4 WorldViewProjectionMatrix
@parameter vec4 CameraPosition
@parameter vec4 LightDirection
@parameter vec4 LightColor
@parameter vec4 LightAmbient
@parameter vec4 Diffuse
@parameter vec4 Specular
@parameter float Power
@parameter vec4 BlendColor
@parameter sampler2D tex0
@parameter sampler2D tex1
@common
varying vec2 vTexCoord;
varying vec3 vNormal;
varying vec3 vWorld;
@technique Lit
@pass
""" + LIT_VERTEX + """@fragment
void main() {
    vec3 bump = texture(tex1, vTexCoord).xyz * 2.0 - 1.0;
    vec3 n = normalize(normalize(vNormal) + 0.3 * vec3(bump.x, bump.y, 0.0));
    vec3 toLight = -normalize(LightDirection.xyz);
    float lambert = max(dot(n, toLight), 0.0);
    vec3 toEye = normalize(CameraPosition.xyz - vWorld);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), max(Power, 1.0));
    vec4 base = texture(tex0, vTexCoord) * Diffuse;
    vec3 lit = base.rgb * (LightAmbient.rgb + LightColor.rgb * lambert) + Specular.rgb * LightColor.rgb * highlight;
    outColor = vec4(lit, base.a) * BlendColor;
}
"""

# The pass of the specular models: the colour texture under the map's light with the highlight.
SPECULAR_PASS = """@pass
""" + LIT_VERTEX + """@fragment
void main() {
    vec3 n = normalize(vNormal);
    vec3 toLight = -normalize(LightDirection.xyz);
    vec3 toEye = normalize(CameraPosition.xyz - vWorld);
    float lambert = max(dot(n, toLight), 0.0);
    float highlight = lambert > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), max(Power, 1.0)) : 0.0;
    vec4 base = texture(tex0, vTexCoord) * Diffuse;
    outColor = vec4(base.rgb * (LightAmbient.rgb + LightColor.rgb * lambert) + Specular.rgb * highlight, base.a);
}
"""

# "spec" is the technique the animated models select; "Specular" the meshes'.
SPECULAR_EFFECT = """// Models lit with a specular highlight: the colour texture (tex0) under the map's light, with the
// highlight of the material's specular colour and power towards the camera.
@parameter mat4 WorldMatrix
@parameter mat4 WorldViewProjectionMatrix
@parameter vec4 CameraPosition
@parameter vec4 LightDirection
@parameter vec4 LightColor
@parameter vec4 LightAmbient
@parameter vec4 Diffuse
@parameter vec4 Specular
@parameter float Power
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
varying vec3 vNormal;
varying vec3 vWorld;
@technique Specular
""" + SPECULAR_PASS + """@technique spec
""" + SPECULAR_PASS

WATER_EFFECT = """// The water primitive: its texture (tex0) rippled by the ocean bump texture (tex1) on the second
// coordinate set.
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter sampler2D tex1
@common
varying vec2 vTexCoord;
varying vec2 vBumpCoord;
@technique Water
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vBumpCoord = inTexCoord1.xy;
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
}
@fragment
void main() {
    vec2 ripple = (texture(tex1, vBumpCoord).xy - 0.5) * 0.05;
    outColor = texture(tex0, vTexCoord + ripple);
}
"""


def effects():
    write("gfx/FX/mesh.fx", MESH_EFFECT)
    write("gfx/FX/specular.fx", SPECULAR_EFFECT)
    write("gfx/FX/water.fx", WATER_EFFECT)


# ---- Trees of the map ----

def leaves(shade):
    def texel(x, y):
        # Leaf clusters: lighter spots on a dark green, the odd texel almost black between them.
        spot = (x * 5 + y * 3) % 7
        g = shade + (30 if spot < 2 else 0) - (15 if (x ^ y) % 5 == 0 else 0)
        return (g // 3, g, g // 4, 255)
    return texel


def bark(x, y):
    shade = 70 + (15 if x % 4 == 0 else 0)
    return (shade, shade * 2 // 3, shade // 2, 255)


def tree_mesh(tiers, trunk_height):
    """A trunk and crown tiers of boxes (x, z half width, y from, y to), standing on y = 0; the second
    coordinate set carries each vertex's height as a fraction of the tree's."""
    mesh = XMesh()
    top = max(t[2] for t in tiers)
    mesh.box((0.0, trunk_height / 2, 0.0), (0.18, trunk_height / 2, 0.18), 0)
    for half, low, high in tiers:
        mesh.box((0.0, (low + high) / 2, 0.0), (half, (high - low) / 2, half), 1)
    mesh.uvs2 = [(0.0, p[1] / top) for p in mesh.positions]
    return mesh


def far_tree_mesh(tiers):
    """The far level of a tree: its crown as one box from the lowest tier to the top, as wide as the
    tiers' mean, without a bottom face (seen from above only) and without the trunk."""
    mesh = XMesh()
    low = min(t[1] for t in tiers)
    top = max(t[2] for t in tiers)
    half = sum(t[0] for t in tiers) / len(tiers)
    mesh.box((0.0, (low + top) / 2, 0.0), (half, (top - low) / 2, half), 1, bottom=False)
    mesh.uvs2 = [(0.0, p[1] / top) for p in mesh.positions]
    return mesh


def trees():
    """Two tree types of the map, "mapobject_1" a tiered pine and "mapobject_2" a round broadleaf, each
    with a bark and a leaf material in one texture atlas row and the second coordinate set the tree pass
    needs."""
    kinds = (("tree_pine", [(1.3, 1.0, 2.2), (0.95, 2.2, 3.3), (0.55, 3.3, 4.3)], 1.2, 110),
             ("tree_leaf", [(1.1, 1.2, 2.0), (1.5, 2.0, 3.2), (1.0, 3.2, 3.8)], 1.4, 135))
    for name, tiers, trunk, shade in kinds:
        mesh = tree_mesh(tiers, trunk)
        materials = [
            material(name.capitalize() + "Bark", (1.0, 1.0, 1.0, 1.0), 4.0, (0, 0, 0), name + "_bark.tga"),
            material(name.capitalize() + "Crown", (1.0, 1.0, 1.0, 1.0), 4.0, (0, 0, 0), name + "_color.tga"),
        ]
        write("gfx/models/%s.x" % name, mesh.text(name.capitalize(), materials))
        write("gfx/models/%s_far.x" % name, far_tree_mesh(tiers).text(name.capitalize() + "Far", materials))
        write("gfx/models/%s_color.tga" % name, tga_bytes(16, 16, leaves(shade)))
        write("gfx/models/%s_bark.tga" % name, tga_bytes(8, 8, bark))
    write("interface/sample_trees.gfx", trees_gfx([name for name, _, _, _ in kinds]))


# The distance from the eye (map units) past which a map cell's trees are drawn with their far level.
TREE_SWITCH_DISTANCE = 200


def trees_gfx(names):
    """The tree types: bitmap value n draws "mapobject_<n>", the n-th mesh of the list, its far level
    past the switch distance."""
    blocks = "".join('\tmeshType = {\n\t\tname = "mapobject_%d"\n\t\txFile = "gfx\\models\\%s.x"\n'
                     '\t\tfarXFile = "gfx\\models\\%s_far.x"\n\t\tswitchDistance = %d\n'
                     '\t\ttextureFile = "gfx\\models\\%s_color.tga"\n\t\tscale = 1.0\n\t}\n'
                     % (n + 1, name, name, TREE_SWITCH_DISTANCE, name)
                     for n, name in enumerate(names))
    return ("# The map's tree types, written by tools/gen_sample_models.py: tree bitmap value n draws "
            "\"mapobject_<n>\",\n# its far level past the switch distance.\nobjectTypes = {\n" + blocks + "}\n")


# ---- Types and placement ----

MODELS_GFX = """# The sample world's models, written by tools/gen_sample_models.py: the torii gate mesh, a panel and a
# water primitive, and the light of the map.
objectTypes = {
\tmeshType = {
\t\tname = "torii_gate"
\t\txFile = "gfx\\models\\torii_gate.x"
\t\teffectFile = "gfx\\FX\\mesh.fx"
\t\tscale = 1.0
\t}
\tpanelType = {
\t\tname = "sample_panel"
\t\ttextureFile = "gfx\\models\\torii_paint_color.tga"
\t}
\tprimitiveType = {
\t\tname = "sample_sea"
\t\ttextureFile = "gfx\\models\\torii_stone_color.tga"
\t\tsize = { 4.0 3.0 }
\t\tposition = { 0.0 0.0 1.0 }
\t}
}
lightTypes = {
\tlightType = {
\t\tname = "MapSetLight"
\t\tlight = "DirectionalLight"
\t\tdiffuse = { 1.0 0.95 0.85 1.0 }
\t\tspecular = { 0.6 0.6 0.6 1.0 }
\t\tambient = { 0.35 0.35 0.4 1.0 }
\t\tdirection = { -0.5 -1.0 0.5 }
\t}
}
"""

TORII_STATIC = """object = {
\ttype = torii_gate
\tposition = { 300.0 2.0 170.0 }
\trotation = { 0.0 0.0 0.0 }
\tscale = 1.0
}
"""


def types_and_placement():
    write("interface/sample_models.gfx", MODELS_GFX)
    path = os.path.join(ROOT, "map", "static.txt")
    with open(path) as f:
        text = f.read()
    if "type = torii_gate" not in text:
        with open(path, "a") as f:
            f.write(TORII_STATIC)


# ---- Animated models ----

def q(value):
    """The value rounded to a multiple of 1/64."""
    return round(value * 64.0) / 64.0 + 0.0  # never -0.0: the text would read back as 0


def number(value):
    return "%.6f" % value


class Model:
    def __init__(self, texture, speed, effect_frame):
        self.texture = texture
        self.speed = speed
        self.effect_frame = effect_frame
        self.indices = []
        self.triangles = 0
        # Per frame: a list of vertices (9 floats) and a sorted list of (name, 16 floats row by row).
        self.frames = []

    def script(self):
        lines = ['textureFile = "%s"' % self.texture, "speed = %s" % number(self.speed),
                 "version = 1.000000", 'versionName = "sample"', "frames = %d" % len(self.frames),
                 "EffectStartFrame = %d" % self.effect_frame]
        for index, (vertices, locators) in enumerate(self.frames):
            lines.append("frame = {")
            lines.append("\tnoOfTriangles = %d" % self.triangles)
            lines.append("\tnoOfVertices = %d" % len(vertices))
            if index == 0:
                lines.append("\tindices = { %s }" % " ".join(str(i) for i in self.indices))
            lines.append("\tvertices = {")
            for vertex in vertices:
                lines.append("\t\t" + " ".join(number(v) for v in vertex))
            lines.append("\t}")
            for name, matrix in locators:
                lines.append('\tlocatorname = "%s"' % name)
                lines.append("\tlocatormatrix = { %s }" % " ".join(number(v) for v in matrix))
            lines.append("}")
        return "\n".join(lines) + "\n"

    def cache(self):
        out = b"MRDAB\0" + struct.pack("<HHHHHfHH", 1, 4, len(self.frames), len(self.indices), self.triangles,
                                       self.speed, self.effect_frame, len(self.texture))
        out += self.texture.encode("ascii") + b"\0"
        out += struct.pack("<%dH" % len(self.indices), *self.indices)
        names = [name for name, _ in self.frames[0][1]]
        out += struct.pack("<H", len(names))
        for name in names:
            out += struct.pack("<H", len(name)) + name.encode("ascii") + b"\0"
        for vertices, locators in self.frames:
            out += struct.pack("<H", len(locators))
            for _, m in locators:
                # Column by column.
                out += struct.pack("<16f", *[m[row * 4 + column] for column in range(4) for row in range(4)])
            floats = [v for vertex in vertices for v in vertex]
            out += struct.pack("<H", len(floats)) + struct.pack("<%df" % len(floats), *floats)
        return out


def translation(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def banner():
    """A cloth of 4 x 3 vertices hanging from a pole at x = 0, waving along z."""
    model = Model("gfx/interface/sample_banner.tga", 8.0, 4)
    columns, rows = 4, 3
    for row in range(rows - 1):
        for column in range(columns - 1):
            a = row * columns + column
            model.indices += [a, a + 1, a + columns, a + 1, a + columns + 1, a + columns]
    model.triangles = len(model.indices) // 3
    for frame in range(8):
        vertices = []
        for row in range(rows):
            for column in range(columns):
                x = column * 0.5
                y = 3.0 - row * 0.5
                z = q(0.25 * (column / 3.0) * math.sin(frame * math.pi / 4.0 + column))
                vertices.append([x, y, z, 0.0, 0.0, 0.0, -1.0, q(column / 3.0), q(row / 2.0)])
        sway = q(0.0625 * math.sin(frame * math.pi / 4.0))
        model.frames.append((vertices, [("smoke", translation(sway, 3.25, 0.0))]))
    return model


def flash():
    """One upright quad, played once."""
    model = Model("gfx/interface/sample_glow.dds", 1.0, 0)
    model.indices = [0, 1, 2, 0, 2, 3]
    model.triangles = 2
    vertices = [[-0.5, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0], [0.5, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 1.0, 1.0],
                [0.5, 1.0, 0.0, 0.0, 0.0, 0.0, -1.0, 1.0, 0.0], [-0.5, 1.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0]]
    model.frames.append((vertices, []))
    return model


def pole():
    """A pole of three quads up a chain of two bones: the lower bone holds the foot, the upper one the top;
    the middle row is shared. "sway" bends the upper bone out and back over two seconds."""
    rows = 4
    positions = []
    for row in range(rows):
        for x in (-0.125, 0.125):
            positions.append((x, row * 1.0, 0.0))
    faces = []
    for row in range(rows - 1):
        a = row * 2
        faces.append((a, a + 1, a + 2))
        faces.append((a + 1, a + 3, a + 2))
    # Row 0 follows the lower bone, row 1 both halves, rows 2 and 3 the upper bone.
    lower = [(v, 1.0 if positions[v][1] == 0.0 else 0.5) for v in range(len(positions)) if positions[v][1] <= 1.0]
    upper = [(v, 0.5 if positions[v][1] == 1.0 else 1.0) for v in range(len(positions)) if positions[v][1] >= 1.0]

    def weights(bone, pairs, offset_y):
        return ('  SkinWeights { "%s"; %d; %s; %s; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,%s,0,1;; }\n'
                % (bone, len(pairs), ", ".join(str(v) for v, _ in pairs), ", ".join("%.6f" % w for _, w in pairs),
                   number(offset_y)))

    def weight_sum_is_one():
        totals = {}
        for v, w in lower + upper:
            totals[v] = totals.get(v, 0.0) + w
        return all(abs(t - 1.0) < 1e-9 for t in totals.values())

    assert weight_sum_is_one()
    text = "xof 0303txt 0032\n"
    text += "AnimTicksPerSecond { 30; }\n"
    text += "Frame Root {\n Frame Lower { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    text += "  Frame Upper { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } } }\n"
    text += " Mesh Pole { %d; %s;\n" % (len(positions), ", ".join("%s;%s;%s;" % tuple(number(c) for c in p)
                                                                for p in positions))
    text += "  %d; %s;\n" % (len(faces), ", ".join("3;%d,%d,%d;" % f for f in faces))
    text += "  MeshNormals { 1; 0;0;-1;; %d; %s; }\n" % (len(faces), ", ".join("3;0,0,0;" for _ in faces))
    text += "  MeshTextureCoords { %d; %s; }\n" % (
        len(positions), ", ".join("%s;%s;" % (number(0.0 if p[0] < 0 else 1.0), number(1.0 - p[1] / 3.0))
                                  for p in positions))
    text += '  MeshMaterialList { 1; %d; %s; Material Wood { 0.6;0.4;0.2;1.0;; 10.0; 0;0;0;; 0;0;0;; } }\n' % (
        len(faces), ", ".join("0" for _ in faces))
    text += weights("Lower", lower, 0.0)
    text += weights("Upper", upper, -1.0)
    text += " }\n}\n"
    text += ("AnimationSet sway { Animation { { Upper }\n"
             "  AnimationKey { 2; 3; 0; 3; 0, 1, 0;;, 30; 3; 0.25, 1, 0;;, 60; 3; 0, 1, 0;;; } } }\n")
    text += ("AnimationSet rest { Animation { { Upper }\n"
             "  AnimationKey { 2; 1; 0; 3; 0, 1, 0;;; } } }\n")
    return text


ANIMATED_GFX = """# The sample world's animated models: a waving banner whose locator "smoke" carries the gun smoke, a
# one-frame flash played once, and a skinned pole of two bones with two animation sets.
objectTypes = {
\tanimatedType = {
\t\tname = "sample_banner"
\t\txFile = "gfx/models/sample_banner.mrda"
\t\tloadType = "INGAME"
\t}
\tanimatedType = {
\t\tname = "sample_flash"
\t\txFile = "gfx/models/sample_flash.mrda"
\t\tloadType = "INGAME"
\t}
\tanimatedMeshType = {
\t\tname = "sample_pole"
\t\txFile = "gfx/models/sample_pole.x"
\t\tloadType = "INGAME"
\t}
}
"""



def animated_models():
    for name, model in (("sample_banner", banner()), ("sample_flash", flash())):
        write("gfx/models/%s.mrda" % name, model.script())
        write("gfx/models/%s.mrdab" % name, model.cache())
    write("gfx/models/sample_pole.x", pole())
    write("interface/sample_animated.gfx", ANIMATED_GFX)


def main():
    torii_gate()
    ocean_bump()
    effects()
    types_and_placement()
    animated_models()
    trees()


if __name__ == "__main__":
    main()
