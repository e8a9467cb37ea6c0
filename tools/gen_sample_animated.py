#!/usr/bin/env python3
"""Writes the sample world's vertex-animated models, all our own:

- data/gfx/models/sample_banner.mrda: a banner of 12 vertices waving over 8 frames, whose locator
  "smoke" at the top of its pole carries the gun smoke (its effect frame is 4);
- data/gfx/models/sample_flash.mrda: a one-frame flash for play-once use;
- their caches (".mrdab"), byte for byte what the engine writes for the scripts;
- data/gfx/models/sample_pole.x: a skinned pole of two bones with two animation sets ("sway", "rest");
- data/interface/sample_animated.gfx: the two animatedType entries and the pole's animatedMeshType.

Every coordinate is a multiple of 1/64, so the text and the cache hold the same floats exactly.

Run from the repository root: python3 tools/gen_sample_animated.py
"""
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("ascii"))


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


GFX = """# The sample world's animated models: a waving banner whose locator "smoke" carries the gun smoke, a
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


def main():
    for name, model in (("sample_banner", banner()), ("sample_flash", flash())):
        write("gfx/models/%s.mrda" % name, model.script())
        write("gfx/models/%s.mrdab" % name, model.cache())
    write("gfx/models/sample_pole.x", pole())
    write("interface/sample_animated.gfx", GFX)


if __name__ == "__main__":
    main()
