#!/usr/bin/env python3
"""Writes the figures that stand on the map for armies and for the holders of provinces, all our own:

- data/gfx/models/ashigaru.xac: a foot soldier in the animation kit's actor format, on the skeleton of
  the kit's sample soldier (so that its "idle", "move" and "attack" motions move him), in a tunic of his
  clan's colour under a flat kasa hat, with the sashimono banner on his back that shows his clan's arms
  (the coat-of-arms atlas cell of the figure) and the node "Right_hand_node" that holds his spear;
- data/gfx/models/ashigaru_idle.xsm, ashigaru_march.xsm and ashigaru_attack.xsm: his motions, all in
  his place (he marches on the spot: the map moves him from province to province);
- data/gfx/models/yari.xac: the spear, a figure of one node that hangs on that hand;
- data/gfx/models/map_shield.xac: the board on a post that stands at a holder's first province and shows
  his arms (a static figure);
- data/gfx/models/construction_site.xac: a building going up in a province, its scaffolding around a
  wall of the county's colour;
- data/gfx/models/selection_ring.xac and siege_ring.xac: the gold ring around a selected army and the red
  one of besiegers at the castle they besiege, lying on the ground;
- data/gfx/FX/army_figure.fx and data/gfx/FX/map_shield.fx: their effects, one technique per material
  (the technique the actor type takes for a sub-mesh is named as its material).

The banner and the board take the atlas cell by "TextureOffset" (the cell's U and V size, then its
column and row) from texture 3, as the coat-of-arms shields of the panels do.

Run from the repository root: python3 tools/gen_army_figures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_kit_files import (  # noqa: E402
    IDENTITY_Q, Writer, axis_quat, box, chunk_info, chunk_material_totals, chunk_mesh, chunk_nodes,
    chunk_skin, chunk_standard_material, chunk_submotions, header, mesh_layers, motion_info)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MODELS = os.path.join(ROOT, "data", "gfx", "models")
EFFECTS = os.path.join(ROOT, "data", "gfx", "FX")

# The kit sample soldier's skeleton (its motions name these nodes), with the hand that holds the spear and
# the banner pole's socket. Local positions: the pelvis at 1.0, the spine at 1.5, the shoulder at 1.9.
FIGURE_NODES = [
    ("root", -1, (0.0, 0.0, 0.0), IDENTITY_Q),
    ("pelvis", 0, (0.0, 1.0, 0.0), IDENTITY_Q),
    ("spine", 1, (0.0, 0.5, 0.0), IDENTITY_Q),
    ("arm_r", 2, (0.4, 0.4, 0.0), IDENTITY_Q),
    ("Right_hand_node", 3, (0.02, -0.6, -0.12), IDENTITY_Q),
]
PELVIS, SPINE, ARM = 1, 2, 3

# Material order of the figure: the effect's techniques carry these names.
FIGURE_MATERIALS = [
    ("tunic", (0.8, 0.2, 0.15, 1.0)),
    ("skin", (0.85, 0.68, 0.5, 1.0)),
    ("kasa", (0.3, 0.22, 0.12, 1.0)),
    ("pole", (0.35, 0.22, 0.1, 1.0)),
    ("banner", (1.0, 1.0, 1.0, 1.0)),
]


class Part:
    """The vertices of one sub-mesh: positions, normals, texture coordinates, bone weights and triangles
    (indices from the sub-mesh's first vertex)."""

    def __init__(self, material):
        self.material = material
        self.positions, self.normals, self.uvs, self.weights, self.indices = [], [], [], [], []

    def add_box(self, centre, half, weights):
        corners, normals, uvs, indices = box(centre, half)
        base = len(self.positions)
        self.positions += corners
        self.normals += normals
        self.uvs += uvs
        self.weights += [weights] * len(corners)
        self.indices += [base + i for i in indices]

    def add_board(self, centre, half_width, half_height, weights):
        """A flat board across x and y, its two faces apart so that each reads the picture unmirrored:
        u grows to the viewer's right, v from the top (0) to the bottom (1)."""
        cx, cy, cz = centre
        for side in (-1.0, 1.0):  # the face toward -z, then the one toward +z
            base = len(self.positions)
            for j in range(4):
                sx = -1.0 if j & 1 == 0 else 1.0
                sy = -1.0 if j & 2 == 0 else 1.0
                self.positions.append((cx + sx * half_width, cy + sy * half_height, cz + side * 0.02))
                self.normals.append((0.0, 0.0, side))
                # Seen from -z, +x is to the right; seen from +z, to the left.
                u = (sx + 1.0) / 2.0 if side < 0 else (1.0 - sx) / 2.0
                self.uvs.append((u, (1.0 - sy) / 2.0))
                self.weights.append(weights)
            # The winding of the kit's boxes: clockwise seen from outside.
            faces = [(0, 2, 1), (1, 2, 3)] if side < 0 else [(0, 1, 2), (1, 3, 2)]
            self.indices += [base + i for f in faces for i in f]


def write_actor(name, nodes, materials, parts, skinned):
    """An actor of the nodes, the standard materials and one mesh of the parts' sub-meshes (in material
    order), skinned to the weights' nodes when asked."""
    w = Writer(False)
    header(w, b"XAC ")
    chunk_info(w, name)
    chunk_nodes(w, nodes)
    chunk_material_totals(w, len(materials), len(materials), 0)
    for material, diffuse in materials:
        chunk_standard_material(w, material, diffuse)
    positions, normals, uvs, influences, submeshes = [], [], [], [], []
    for part in parts:
        bones = sorted({bone for weights in part.weights for _, bone in weights})
        submeshes.append((part.indices, len(part.positions), part.material, bones))
        positions += part.positions
        normals += part.normals
        uvs += part.uvs
        influences += part.weights
    chunk_mesh(w, 0, mesh_layers(positions, normals, uvs, False), submeshes)
    if skinned:
        chunk_skin(w, 0, influences, version=3, local_bones=len(nodes))
    return bytes(w.out)


def ashigaru():
    tunic, skin, kasa, pole, banner = (Part(i) for i in range(5))
    tunic.add_box((0.0, 0.5, 0.0), (0.24, 0.5, 0.15), [(1.0, PELVIS)])                  # legs
    tunic.add_box((0.0, 1.45, 0.0), (0.32, 0.45, 0.2), [(0.7, SPINE), (0.3, PELVIS)])    # body armour
    skin.add_box((0.0, 2.1, 0.0), (0.15, 0.17, 0.15), [(1.0, SPINE)])                    # head
    skin.add_box((0.42, 1.6, -0.04), (0.1, 0.32, 0.1), [(1.0, ARM)])                      # right arm
    kasa.add_box((0.0, 2.33, 0.0), (0.42, 0.06, 0.42), [(1.0, SPINE)])                   # the flat hat
    pole.add_box((0.0, 2.25, 0.26), (0.035, 1.05, 0.035), [(1.0, SPINE)])                # sashimono pole
    banner.add_board((0.0, 2.85, 0.3), 0.34, 0.42, [(1.0, SPINE)])                       # its banner
    return write_actor("ashigaru", FIGURE_NODES, FIGURE_MATERIALS, [tunic, skin, kasa, pole, banner], True)


def yari():
    shaft, blade = Part(0), Part(1)
    shaft.add_box((0.0, 0.6, 0.0), (0.03, 1.6, 0.03), [(1.0, 0)])
    blade.add_box((0.0, 2.4, 0.0), (0.05, 0.2, 0.02), [(1.0, 0)])
    return write_actor("yari", [("root", -1, (0.0, 0.0, 0.0), IDENTITY_Q)],
                       [("pole", (0.35, 0.22, 0.1, 1.0)), ("blade", (0.75, 0.75, 0.8, 1.0))],
                       [shaft, blade], True)


def construction_site():
    """A building going up: four poles of scaffolding tied by two planks around a low wall of the
    county's colour."""
    poles, wall = Part(0), Part(1)
    for x in (-1.0, 1.0):
        for z in (-0.7, 0.7):
            poles.add_box((x, 1.5, z), (0.06, 1.5, 0.06), [(1.0, 0)])
    for z in (-0.7, 0.7):
        poles.add_box((0.0, 2.2, z), (1.1, 0.05, 0.08), [(1.0, 0)])
    wall.add_box((0.0, 0.5, 0.0), (0.9, 0.5, 0.6), [(1.0, 0)])
    return write_actor("construction_site", [("root", -1, (0.0, 0.0, 0.0), IDENTITY_Q)],
                       [("pole", (0.35, 0.22, 0.1, 1.0)), ("tunic", (0.8, 0.2, 0.15, 1.0))],
                       [poles, wall], True)


def map_shield():
    post, board = Part(0), Part(1)
    post.add_box((0.0, 0.7, 0.0), (0.06, 0.7, 0.06), [(1.0, 0)])
    board.add_board((0.0, 1.55, -0.08), 0.55, 0.6, [(1.0, 0)])
    return write_actor("map_shield", [("root", -1, (0.0, 0.0, 0.0), IDENTITY_Q)],
                       [("pole", (0.35, 0.22, 0.1, 1.0)), ("banner", (1.0, 1.0, 1.0, 1.0))],
                       [post, board], False)


def ring(material_name, segments=24, inner=0.8, outer=1.0):
    """A flat ring around the origin, its inner edge a little higher than its outer one so that it stays
    clear of the ground it lies on; seen from above."""
    part = Part(0)
    for i in range(segments):
        base = len(part.positions)
        for angle_step in (i, i + 1):
            angle = 2.0 * math.pi * angle_step / segments
            c, s = math.cos(angle), math.sin(angle)
            part.positions += [(c * inner, 0.35, s * inner), (c * outer, 0.15, s * outer)]
            part.normals += [(0.0, 1.0, 0.0)] * 2
            part.uvs += [(0.0, 0.0), (1.0, 1.0)]
            part.weights += [[(1.0, 0)]] * 2
        # Clockwise seen from above (+y), as the kit's boxes face outwards.
        part.indices += [base + i for i in (0, 2, 1, 1, 2, 3)]
    return write_actor(material_name, [("root", -1, (0.0, 0.0, 0.0), IDENTITY_Q)],
                       [(material_name, (1.0, 1.0, 1.0, 1.0))], [part], False)


# ---- Motions ----
# The figure stands in its place on the map whatever it does: the kit sample's "move" carries the pelvis
# forward (a walk across a scene), which would take the figure off its province's slot.


def motion(submotions):
    w = Writer(False)
    header(w, b"XSM ")
    motion_info(w, 30, 2)
    chunk_submotions(w, submotions, False)
    return bytes(w.out)


def keys(count, length, value):
    """count + 1 keys over the length, the value of each from its phase 0..1."""
    return [(value(i / count), length * i / count) for i in range(count + 1)]


def idle():
    return motion([
        ("pelvis", (0.0, 1.0, 0.0),
         {"pos": keys(8, 4.0, lambda t: (0.0, 1.0 + 0.02 * math.sin(2 * math.pi * t), 0.0))}),
        ("spine", (0.0, 0.5, 0.0),
         {"rot": keys(8, 4.0, lambda t: axis_quat((0, 0, 1), 0.05 * math.sin(2 * math.pi * t)))}),
    ])


def march():
    """Marching in place: the body bobs twice a stride and leans forward, the arm swings."""
    return motion([
        ("pelvis", (0.0, 1.0, 0.0),
         {"pos": keys(8, 1.0, lambda t: (0.0, 1.0 + 0.06 * abs(math.sin(2 * math.pi * t)), 0.0))}),
        ("spine", (0.0, 0.5, 0.0),
         {"rot": keys(8, 1.0, lambda t: axis_quat((1, 0, 0), -0.12 + 0.04 * math.sin(4 * math.pi * t)))}),
        ("arm_r", (0.4, 0.4, 0.0),
         {"rot": keys(8, 1.0, lambda t: axis_quat((1, 0, 0), 0.35 * math.sin(2 * math.pi * t)))}),
    ])


def attack():
    """The spear thrust forward and drawn back, the body leaning into it."""
    return motion([
        ("spine", (0.0, 0.5, 0.0),
         {"rot": keys(8, 0.8, lambda t: axis_quat((1, 0, 0), -0.25 * math.sin(math.pi * t) ** 2))}),
        ("arm_r", (0.4, 0.4, 0.0),
         {"rot": keys(8, 0.8, lambda t: axis_quat((1, 0, 0), -0.9 * math.sin(math.pi * t) ** 2))}),
    ])


# ---- Effects ----

COLOURS = {
    "tunic": "PrimaryColor.rgb",
    "skin": "vec3(0.86, 0.68, 0.5)",
    "kasa": "vec3(0.32, 0.24, 0.13)",
    "pole": "vec3(0.36, 0.22, 0.1)",
    "blade": "vec3(0.8, 0.8, 0.85)",
    # The selection ring and the besiegers' ring glow whatever the light.
    "ring": "vec3(1.0, 0.85, 0.25) / vLight",
    "siege": "vec3(0.9, 0.2, 0.1) / vLight",
    # The arms of the atlas cell; without a cell the banner stays white.
    "banner": "TextureOffset.x > 0.0 ? texture(tex3, (TextureOffset.zw + vTexCoord) * TextureOffset.xy).rgb "
              ": vec3(1.0)",
}

FIGURE_HEAD = """// The army figures of the map and their spears, written by tools/gen_army_figures.py: each vertex moved
// by up to four bones of the palette (which already places the figure in the world), lit by the map's
// light; one technique per material. The tunic takes the figure's first colour (the first colour of its
// clan's arms), the banner the clan's arms from the atlas cell of texture 3.
@parameter mat4 ViewProjectionMatrix
@parameter mat4 BonePalette 32 : Bones
@parameter vec3 LightDirection
@parameter float FOW
@parameter vec4 PrimaryColor
@parameter vec4 TextureOffset
@parameter sampler2D tex3
@common
varying vec2 vTexCoord;
varying float vLight;
"""

FIGURE_TECHNIQUE = """@technique {name}
@pass
@vertex
void main() {{
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}}
@fragment
void main() {{ outColor = vec4(({colour}) * vLight * FOW, 1.0); }}
"""

SHIELD_HEAD = """// The holders' shields and the rings of the map, written by tools/gen_army_figures.py: static figures at
// their scale and world place, lit by the map's light; the board shows the holder's arms from the atlas
// cell of texture 3, the rings glow in their own colour.
@parameter mat4 ViewProjectionMatrix
@parameter mat4 WorldMatrix
@parameter vec3 LightDirection
@parameter float vScale
@parameter float FOW
@parameter vec4 TextureOffset
@parameter sampler2D tex3
@common
varying vec2 vTexCoord;
varying float vLight;
"""

SHIELD_TECHNIQUE = """@technique {name}
@pass
@vertex
void main() {{
    vTexCoord = inTexCoord0.xy;
    vec3 n = normalize(mat3(WorldMatrix) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(inPosition.xyz * vScale, 1.0));
}}
@fragment
void main() {{ outColor = vec4(({colour}) * vLight * FOW, 1.0); }}
"""


def effect(head, technique, names):
    return head + "".join(technique.format(name=n, colour=COLOURS[n]) for n in names)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("ascii"))


def main():
    write(os.path.join(MODELS, "ashigaru.xac"), ashigaru())
    write(os.path.join(MODELS, "yari.xac"), yari())
    write(os.path.join(MODELS, "map_shield.xac"), map_shield())
    write(os.path.join(MODELS, "construction_site.xac"), construction_site())
    write(os.path.join(EFFECTS, "army_figure.fx"),
          effect(FIGURE_HEAD, FIGURE_TECHNIQUE, ["tunic", "skin", "kasa", "pole", "banner", "blade"]))
    write(os.path.join(MODELS, "ashigaru_idle.xsm"), idle())
    write(os.path.join(MODELS, "ashigaru_march.xsm"), march())
    write(os.path.join(MODELS, "ashigaru_attack.xsm"), attack())
    write(os.path.join(MODELS, "selection_ring.xac"), ring("ring"))
    write(os.path.join(MODELS, "siege_ring.xac"), ring("siege", inner=0.85))
    write(os.path.join(EFFECTS, "map_shield.fx"),
          effect(SHIELD_HEAD, SHIELD_TECHNIQUE, ["pole", "banner", "ring", "siege"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
