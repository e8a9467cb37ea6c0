#!/usr/bin/env python3
"""Writes the animation kit's files of the sample world, the tests and the fuzz seeds: our own actor,
motion, morph motion and motion set files in the kit's chunk format.

    python3 tools/gen_kit_files.py                 # data/gfx/models/, tests/fixtures/animkit/, fuzz seeds
    python3 tools/gen_kit_files.py --bench DIR     # the benchmark's large actor and motions into DIR

The sample actor "soldier" uses every actor chunk kind: file information, nodes (all and one), limits,
node groups, material totals, standard materials and layers, an effect material, a skinned mesh with a
collision mesh, skinning information, motion sources, attachment nodes, morph targets (one and all) and a
geometry LOD level holding an embedded actor. Its motions: "idle" (float keys), "move" (compressed keys),
"attack" (wavelet keys), each with an event table; "face" is a morph motion; "soldier.mos" a motion set;
"soldier_be.xac" the same actor written big-endian.
"""
import math
import os
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
MODELS = os.path.join(ROOT, "data", "gfx", "models")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "animkit")
SEEDS = os.path.join(ROOT, "fuzz", "corpus", "kit_fuzz")


# ---- The byte writer ----

class Writer:
    """Numbers in the file's byte order, strings as a count and their bytes, chunks with their sizes."""

    def __init__(self, big=False):
        self.big = big
        self.out = bytearray()
        self.open = []

    def fmt(self, code):
        return (">" if self.big else "<") + code

    def raw(self, data):
        self.out += data

    def u8(self, v):
        self.out += struct.pack("B", v)

    def u16(self, v):
        self.out += struct.pack(self.fmt("H"), v)

    def i16(self, v):
        self.out += struct.pack(self.fmt("h"), v)

    def u32(self, v):
        self.out += struct.pack(self.fmt("I"), v)

    def i32(self, v):
        self.out += struct.pack(self.fmt("i"), v)

    def f32(self, v):
        self.out += struct.pack(self.fmt("f"), v)

    def pad(self, n):
        self.out += bytes(n)

    def string(self, text):
        data = text.encode("latin-1")
        self.u32(len(data))
        self.out += data

    def vec(self, v):
        for c in v:
            self.f32(c)

    def quat(self, q):
        for c in q:
            self.f32(c)

    def cquat(self, q):
        for c in q:
            self.i16(int(c * 32767.0))

    def matrix(self, m):
        for c in m:
            self.f32(c)

    def color(self, c):
        for v in c:
            self.f32(v)

    def begin(self, chunk, version):
        self.u32(chunk)
        self.open.append(len(self.out))
        self.u32(0)
        self.u32(version)

    def end(self):
        at = self.open.pop()
        size = len(self.out) - at - 8
        self.out[at:at + 4] = struct.pack(self.fmt("I"), size)


def header(w, magic, last=0):
    w.raw(magic)
    w.u8(3)
    w.u8(0)
    w.u8(1 if w.big else 0)
    w.u8(last)


# ---- Geometry ----

IDENTITY_Q = (0.0, 0.0, 0.0, 1.0)
IDENTITY_M = (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)


def axis_quat(axis, angle):
    s = math.sin(angle / 2)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(angle / 2))


def box(centre, half):
    """Eight corners, their normals and UVs, and twelve triangles (indices from 0)."""
    corners, normals, uvs = [], [], []
    for i in range(8):
        sx, sy, sz = (1 if i & 1 else -1), (1 if i & 2 else -1), (1 if i & 4 else -1)
        corners.append((centre[0] + sx * half[0], centre[1] + sy * half[1], centre[2] + sz * half[2]))
        length = math.sqrt(3.0)
        normals.append((sx / length, sy / length, sz / length))
        uvs.append(((sx + 1) / 2, (sy + 1) / 2))
    faces = [(0, 2, 1), (1, 2, 3), (4, 5, 6), (5, 7, 6), (0, 1, 4), (1, 5, 4),
             (2, 6, 3), (3, 6, 7), (0, 4, 2), (2, 4, 6), (1, 3, 5), (3, 7, 5)]
    return corners, normals, uvs, [i for f in faces for i in f]


# ---- Chunks of actor files ----

def chunk_info(w, name, version=2):
    w.begin(7, version)
    w.u32(1)  # repositioning mask: position
    w.u32(0)
    w.u8(1)
    w.u8(0)
    w.pad(2)
    if version >= 2:
        w.f32(0.25)
    w.string("gen_kit_files.py")
    w.string(name + ".max")
    w.string("Dec 2026")
    w.string(name)
    w.end()


def chunk_nodes(w, nodes):
    """nodes: (name, parent, position, rotation) in order, parents first."""
    w.begin(11, 1)
    w.u32(len(nodes))
    w.u32(sum(1 for n in nodes if n[1] < 0))
    for i, (name, parent, position, rotation) in enumerate(nodes):
        w.quat(rotation)
        w.quat(IDENTITY_Q)
        w.vec(position)
        w.vec((1.0, 1.0, 1.0))
        w.vec((0.0, 0.0, 0.0))
        w.u32(0xFFFFFFFF)
        w.u32(0xFFFFFFFF)
        w.i32(parent)
        w.u32(sum(1 for n in nodes if n[1] == i))
        w.u8(1)
        w.pad(3)
        w.matrix((1, 0, 0, 0.1, 0, 1, 0, 0.1, 0, 0, 1, 0.1, 0, 0, 0, 1))
        w.f32(1.0)
        w.string(name)
    w.end()


def chunk_node(w, name, parent, position, version=3):
    w.begin(0, version)
    w.quat(IDENTITY_Q)
    w.quat(IDENTITY_Q)
    w.vec(position)
    w.vec((1.0, 1.0, 1.0))
    w.vec((0.0, 0.0, 0.0))
    w.u32(0xFFFFFFFF)
    w.i32(parent)
    if version >= 2:
        w.u8(1)
        w.pad(3)
    if version >= 3:
        w.matrix((1, 0, 0, 0.2, 0, 1, 0, 0.4, 0, 0, 1, 0.05, 0, 0.2, 0, 1))
    w.string(name)
    w.end()


def chunk_limit(w, node):
    w.begin(6, 1)
    for v in ((-1, -1, -1), (1, 1, 1), (-1.5, -0.5, -0.5), (1.5, 0.5, 0.5), (0.5, 0.5, 0.5), (2, 2, 2)):
        w.vec(v)
    for flag in (0, 0, 0, 1, 1, 1, 0, 0, 0):
        w.u8(flag)
    w.pad(3)
    w.u32(node)
    w.end()


def chunk_groups(w, groups):
    w.begin(10, 1)
    w.u16(len(groups))
    for name, disabled, members in groups:
        w.u16(len(members))
        w.u8(disabled)
        w.pad(1)
        w.string(name)
        for m in members:
            w.u16(m)
    w.end()


def chunk_material_totals(w, total, standard, fx):
    w.begin(13, 1)
    w.u32(total)
    w.u32(standard)
    w.u32(fx)
    w.end()


def material_layer_body(w, material, map_type, texture, layer_byte=0):
    w.f32(1.0)
    w.f32(0.0)
    w.f32(0.0)
    w.f32(1.0)
    w.f32(1.0)
    w.f32(0.0)
    w.u16(material)
    w.u8(map_type)
    w.u8(layer_byte)
    w.string(texture)


def chunk_standard_material(w, name, diffuse, layers=(), version=2):
    w.begin(3, version)
    w.color((0.2, 0.2, 0.2, 1.0))
    w.color(diffuse)
    w.color((0.5, 0.5, 0.5, 1.0))
    w.color((0.0, 0.0, 0.0, 1.0))
    w.f32(20.0)
    w.f32(0.5)
    w.f32(1.0)
    w.f32(1.5)
    w.u8(0)
    w.u8(0)
    if version >= 2:
        w.u8(0)
        w.u8(len(layers))
    else:
        w.pad(2)
    w.string(name)
    for material, map_type, texture in layers:
        material_layer_body(w, material, map_type, texture, 1)
    w.end()


def chunk_material_layer(w, material, map_type, texture, version=2):
    w.begin(4, version)
    material_layer_body(w, material, map_type, texture, 2)
    w.end()


def chunk_fx_material(w, name):
    w.begin(5, 2)
    for count in (1, 1, 1, 1, 1, 1):
        w.u32(count)
    w.string(name)
    w.string("avatar.fx")
    w.string("Standard")
    w.i32(3)
    w.string("LightCount")
    w.f32(0.75)
    w.string("Gloss")
    w.color((1.0, 0.0, 0.0, 1.0))
    w.string("TeamColor")
    w.u8(1)
    w.string("Skinned")
    w.vec((0.0, 1.0, 0.0))
    w.string("Up")
    w.string("tex0")
    w.string("soldier_diffuse")
    w.end()


def chunk_mesh(w, node, layers, submeshes, collision=False, originals=None):
    """layers: (type, size, per-vertex tuples with their struct code); submeshes: (indices, vertex count,
    material, bones)."""
    vertices = len(layers[0][2])
    indices = sum(len(s[0]) for s in submeshes)
    w.begin(1, 1)
    w.u32(node)
    w.u32(originals if originals is not None else vertices)
    w.u32(vertices)
    w.u32(indices)
    w.u32(len(submeshes))
    w.u32(len(layers))
    w.u8(1 if collision else 0)
    w.pad(3)
    for kind, size, data, code in layers:
        w.u32(kind)
        w.u32(size)
        w.u8(0)
        w.u8(0)
        w.pad(2)
        for element in data:
            for value, c in zip(element, code):
                {"f": w.f32, "I": w.u32}[c](value)
    for idx, count, material, bones in submeshes:
        w.u32(len(idx))
        w.u32(count)
        w.u32(material)
        w.u32(len(bones))
        for i in idx:
            w.u32(i)
        for b in bones:
            w.u32(b)
    w.end()


def chunk_skin(w, node, per_vertex, version=3, local_bones=0, collision=False):
    """per_vertex: per original vertex a list of (weight, bone node)."""
    w.begin(2, version)
    w.u32(node)
    if version == 1:
        w.u8(1 if collision else 0)
        w.pad(3)
        for influences in per_vertex:
            w.u8(len(influences))
            for weight, bone in influences:
                w.f32(weight)
                w.u16(bone)
                w.u16(0)
    else:
        if version == 3:
            w.u32(local_bones)
        total = sum(len(v) for v in per_vertex)
        w.u32(total)
        w.u8(1 if collision else 0)
        w.pad(3)
        for influences in per_vertex:
            for weight, bone in influences:
                w.f32(weight)
                w.u16(bone)
                w.u16(0)
        first = 0
        for influences in per_vertex:
            w.u32(first)
            w.u32(len(influences))
            first += len(influences)
    w.end()


def chunk_u16_list(w, chunk, values):
    w.begin(chunk, 1)
    w.u32(len(values))
    for v in values:
        w.u16(v)
    w.end()


def morph_target(w, name, node, vertices, lod=0, phonemes=3):
    w.f32(0.0)
    w.f32(1.0)
    w.u32(lod)
    w.u32(1)
    w.u32(1)
    w.u32(phonemes)
    w.string(name)
    w.u32(node)
    w.f32(-0.1)
    w.f32(0.1)
    w.u32(len(vertices))
    for i, _ in enumerate(vertices):
        for c in (65535, 32768, i * 1000 % 65536):
            w.u16(c)
    for _ in vertices:
        for c in (127, 255, 0):
            w.u8(c)
    for _ in vertices:
        for c in (128, 128, 128):
            w.u8(c)
    for v in vertices:
        w.u32(v)
    w.u32(node)
    w.quat(axis_quat((0, 1, 0), 0.2))
    w.quat(IDENTITY_Q)
    w.vec((0.0, 0.1, 0.0))
    w.vec((1.0, 1.0, 1.0))


def chunk_morph_target(w, name, node, vertices):
    w.begin(9, 1)
    morph_target(w, name, node, vertices)
    w.end()


def chunk_morph_targets(w, targets, node):
    w.begin(12, 1)
    w.u32(len(targets))
    w.u32(0)
    for name, vertices in targets:
        morph_target(w, name, node, vertices)
    w.end()


def chunk_lod(w, level, embedded):
    w.begin(8, 1)
    w.u32(level)
    w.u32(len(embedded))
    w.raw(embedded)
    w.end()


# ---- The sample actor ----

# name, parent, local position, local rotation
SOLDIER_NODES = [
    ("root", -1, (0.0, 0.0, 0.0), IDENTITY_Q),
    ("pelvis", 0, (0.0, 1.0, 0.0), IDENTITY_Q),
    ("spine", 1, (0.0, 0.5, 0.0), IDENTITY_Q),
    ("arm_r", 2, (0.4, 0.4, 0.0), IDENTITY_Q),
    ("weapon", 3, (0.5, 0.0, 0.0), IDENTITY_Q),
]
BANNER = ("banner", 2, (0.0, 0.8, -0.2))


def soldier_geometry():
    """The skinned body as two sub-meshes: torso and legs (material 0), the arm (material 1)."""
    parts = [((0.0, 0.6, 0.0), (0.25, 0.5, 0.15), [(1.0, 1)]),          # legs on the pelvis
             ((0.0, 1.6, 0.0), (0.3, 0.4, 0.2), [(0.7, 2), (0.3, 1)]),  # torso on spine and pelvis
             ((0.65, 1.9, 0.0), (0.25, 0.08, 0.08), [(1.0, 3)])]        # arm
    positions, normals, uvs, influences, submeshes = [], [], [], [], []
    body_indices = []
    for p, (centre, half, weights) in enumerate(parts):
        c, n, u, idx = box(centre, half)
        base = len(positions) if p < 2 else 0
        if p < 2:
            body_indices += [i + base for i in idx]
        else:
            submeshes.append(([i for i in idx], 8, 1, [3]))
        positions += c
        normals += n
        uvs += u
        influences += [weights] * 8
    submeshes.insert(0, (body_indices, 16, 0, [1, 2]))
    return positions, normals, uvs, influences, submeshes


def mesh_layers(positions, normals, uvs, all_kinds):
    tangents = [(1.0, 0.0, 0.0, 1.0)] * len(positions)
    layers = [(0, 12, positions, "fff"), (1, 12, normals, "fff"), (2, 16, tangents, "ffff"), (3, 8, uvs, "ff")]
    if all_kinds:
        layers += [(3, 8, [(u[1], u[0]) for u in uvs], "ff"),
                   (4, 4, [(0xFF8040C0,)] * len(positions), "I"),
                   (5, 4, [(i,) for i in range(len(positions))], "I"),
                   (6, 16, [(1.0, 0.5, 0.25, 1.0)] * len(positions), "ffff")]
    return layers


def lod_actor(big):
    w = Writer(big)
    header(w, b"XAC ")
    chunk_nodes(w, SOLDIER_NODES)
    chunk_standard_material(w, "lod_body", (0.6, 0.5, 0.4, 1.0), version=1)
    c, n, u, idx = box((0.0, 1.2, 0.0), (0.3, 1.0, 0.2))
    chunk_mesh(w, 0, mesh_layers(c, n, u, False), [(idx, 8, 0, [2])])
    chunk_skin(w, 0, [[(1.0, 2)]] * 8, version=1)
    return bytes(w.out)


def soldier_actor(big=False):
    w = Writer(big)
    header(w, b"XAC ")
    chunk_info(w, "soldier")
    chunk_nodes(w, SOLDIER_NODES)
    chunk_node(w, BANNER[0], BANNER[1], BANNER[2])
    chunk_limit(w, 3)
    chunk_groups(w, [("upper", 0, [2, 3, 4]), ("gear", 1, [4, 5])])
    chunk_material_totals(w, 3, 2, 1)
    chunk_standard_material(w, "body", (0.7, 0.6, 0.5, 0.25), layers=[(0, 2, "soldier_diffuse")])
    chunk_standard_material(w, "arm", (0.5, 0.5, 0.6, 1.0), version=1)
    chunk_material_layer(w, 1, 2, "soldier_arm")
    chunk_fx_material(w, "lacquer")
    positions, normals, uvs, influences, submeshes = soldier_geometry()
    chunk_mesh(w, 0, mesh_layers(positions, normals, uvs, True), submeshes)
    chunk_skin(w, 0, influences, version=3, local_bones=3)
    c, n, u, idx = box((0.0, 1.2, 0.0), (0.5, 1.2, 0.3))
    chunk_mesh(w, 0, [(0, 12, c, "fff")], [(idx, 8, 0, [])], collision=True)
    chunk_skin(w, 0, [[(1.0, 1)]] * 8, version=2, collision=True)
    chunk_u16_list(w, 14, [65535, 1, 2, 3, 4, 5])
    chunk_u16_list(w, 15, [4, 5])
    chunk_morph_target(w, "breathe", 0, [8, 9, 10, 11])
    chunk_morph_targets(w, [("lean", [12, 13]), ("shrug", [14, 15])], 0)
    chunk_lod(w, 1, lod_actor(big))
    return bytes(w.out)


# ---- Motions ----

def motion_info(w, fps, version):
    w.begin(201, version)
    if version >= 2:
        w.u32(0)
        w.f32(0.01)
    w.u32(fps)
    w.u8(1)
    w.u8(0)
    w.pad(2)
    w.string("gen_kit_files.py")
    w.string("soldier.max")
    w.string("Dec 2026")
    w.string("motion")
    w.end()


def submotion_record(w, name, pose_position, pose_rotation, keys, compressed, with_error, error=0.01):
    """keys: dict kind -> list of (value, time); kinds 'pos', 'rot', 'scale', 'srot'."""
    rot = w.cquat if compressed else w.quat
    rot(pose_rotation)
    rot(pose_rotation)
    rot(IDENTITY_Q)
    rot(IDENTITY_Q)
    w.vec(pose_position)
    w.vec((1.0, 1.0, 1.0))
    w.vec(pose_position)
    w.vec((1.0, 1.0, 1.0))
    for kind in ("pos", "rot", "scale", "srot"):
        w.u32(len(keys.get(kind, [])))
    if with_error:
        w.f32(error)
    w.string(name)
    for kind in ("pos", "rot", "scale", "srot"):
        for value, time in keys.get(kind, []):
            if kind in ("rot", "srot"):
                rot(value)
            else:
                w.vec(value)
            w.f32(time)


def chunk_submotions(w, submotions, compressed):
    w.begin(202, 2 if compressed else 1)
    w.u32(len(submotions))
    for name, pose_position, keys in submotions:
        submotion_record(w, name, pose_position, IDENTITY_Q, keys, compressed, True)
    w.end()


def chunk_submotion(w, name, pose_position, keys):
    w.begin(200, 1)
    submotion_record(w, name, pose_position, IDENTITY_Q, keys, False, False)
    w.end()


def chunk_events(w, version, tracks):
    """tracks: (name, enabled, events of (start, end, type, parameter))."""
    w.begin(50, version)
    if version >= 3:
        w.u32(len(tracks))
    for name, enabled, events in tracks:
        types = sorted({e[2] for e in events})
        parameters = sorted({e[3] for e in events})
        w.u32(len(events))
        w.u32(len(types))
        w.u32(len(parameters))
        if version >= 3:
            w.u8(1 if enabled else 0)
            w.pad(3)
            w.string(name)
        for t in types:
            w.string(t)
        for p in parameters:
            w.string(p)
        for start, end, t, p in events:
            w.f32(start)
            if version >= 2:
                w.f32(end)
            w.u32(types.index(t))
            if version >= 3:
                w.u16(parameters.index(p))
                w.pad(2)
            else:
                w.u32(parameters.index(p))
        if version < 3:
            break
    w.end()


def sway(count, length, amplitude, axis):
    return [(axis_quat(axis, amplitude * math.sin(2 * math.pi * i / (count - 1))), length * i / (count - 1))
            for i in range(count)]


def idle_motion(big=False):
    w = Writer(big)
    header(w, b"XSM ")
    motion_info(w, 30, 2)
    chunk_submotions(w, [
        ("pelvis", (0.0, 1.0, 0.0), {"pos": [((0.0, 1.0 + 0.03 * math.sin(math.pi * i / 4), 0.0), i * 0.5)
                                             for i in range(9)]}),
        ("spine", (0.0, 0.5, 0.0), {"rot": sway(9, 4.0, 0.1, (0, 0, 1))}),
        ("arm_r", (0.4, 0.4, 0.0), {"rot": sway(5, 4.0, 0.3, (0, 0, 1)), "scale": [((1, 1, 1), 0.0), ((1.1, 1, 1), 4.0)]}),
    ], False)
    chunk_events(w, 1, [("Default", True, [(2.0, 2.0, "breath", "deep"), (0.5, 0.5, "breath", "short")])])
    return bytes(w.out)


def move_motion(big=False):
    w = Writer(big)
    header(w, b"XSM ")
    motion_info(w, 30, 1)
    chunk_submotions(w, [
        ("pelvis", (0.0, 1.0, 0.0), {"pos": [((0.0, 1.0, 0.4 * i), i * 0.25) for i in range(5)]}),
        ("arm_r", (0.4, 0.4, 0.0), {"rot": sway(5, 1.0, 0.6, (1, 0, 0))}),
    ], True)
    chunk_submotion(w, "weapon", (0.5, 0.0, 0.0), {"rot": [(IDENTITY_Q, 0.0), (axis_quat((0, 1, 0), 0.5), 1.0)]})
    chunk_events(w, 3, [("steps", True, [(0.5, 0.5, "footstep", "right"), (0.0, 0.0, "footstep", "left")]),
                        ("sounds", False, [(0.25, 0.75, "sound", "armour")])])
    return bytes(w.out)


# ---- Wavelet coding ----

WEIGHTS = [
    213661, 44123, 25311, 16472, 11848, 8993, 7390, 5852, 4685, 4240, 3596, 3221, 2984, 2938, 2504, 2468,
    2479, 2136, 1872, 1962, 1923, 1868, 1894, 1735, 1895, 1751, 1630, 1711, 1697, 1545, 1691, 1716,
    1570, 1591, 1849, 1975, 2219, 2329, 2229, 2458, 2339, 2291, 2245, 2340, 2473, 3483, 2506, 2478,
    2368, 2347, 2558, 2346, 2152, 2262, 2221, 2210, 2195, 2075, 2204, 2219, 2468, 2719, 3125, 5615,
    7796, 3211, 2751, 2562, 2202, 2258, 2306, 2400, 2318, 2272, 2255, 2467, 2143, 2262, 2462, 2172,
    2028, 2073, 2103, 2285, 2167, 2149, 2137, 2037, 2266, 1963, 3057, 2064, 1936, 2177, 1963, 1998,
    1931, 2061, 1773, 1940, 2093, 1951, 2022, 2017, 1914, 1959, 1854, 2057, 1975, 2080, 1976, 2024,
    2267, 2277, 1911, 1835, 2135, 2012, 1903, 1948, 2069, 1871, 2072, 1955, 2114, 2276, 2875, 4846,
    1979, 1936, 2081, 1957, 1969, 1994, 2050, 1889, 1960, 1831, 1923, 1779, 1942, 1868, 1953, 2187,
    2114, 1843, 1804, 1968, 1873, 1899, 2091, 1981, 1954, 2034, 1831, 1892, 2146, 1949, 1947, 1954,
    2067, 2031, 1898, 1998, 2023, 2637, 2214, 2026, 1967, 2182, 2092, 2059, 2004, 2071, 2218, 2249,
    2158, 2087, 1959, 1924, 2167, 2157, 2193, 2099, 2155, 2196, 2241, 2295, 1895, 2143, 2096, 2187,
    2162, 2172, 2090, 2121, 2101, 2007, 1990, 2026, 2207, 2086, 2157, 2002, 2038, 2112, 2474, 2328,
    2590, 2614, 3642, 2234, 2158, 2339, 2218, 2160, 2225, 2227, 2259, 2266, 2070, 2200, 1830, 1705,
    1576, 1672, 1675, 1574, 1635, 1763, 1824, 1942, 1911, 1798, 2039, 1906, 1895, 1971, 2123, 2474,
    2500, 2634, 3123, 3167, 3387, 4086, 4176, 5173, 5518, 7090, 8703, 12673, 16477, 25415, 43613, 99964,
    165407, 1]


def huffman_codes():
    weights = list(WEIGHTS)
    parent = [-1] * len(weights)
    children = [None] * len(weights)
    while True:
        free = [i for i in range(len(weights)) if parent[i] < 0]
        if len(free) < 2:
            break
        first = min(free, key=lambda i: (weights[i], i))
        second = min((i for i in free if i != first), key=lambda i: (weights[i], i))
        index = len(weights)
        weights.append(weights[first] + weights[second])
        parent.append(-1)
        children.append((first, second))
        parent[first] = parent[second] = index
    codes = []
    for symbol in range(258):
        bits = []
        node = symbol
        while parent[node] >= 0:
            bits.insert(0, 1 if children[parent[node]][1] == node else 0)
            node = parent[node]
        codes.append(bits)
    return codes


CODES = huffman_codes()


def huffman_encode(data):
    bits = []
    i = 0
    while i < len(data):
        if data[i:i + 4] == b"\0\0\0\0":
            bits += CODES[256]
            i += 4
        else:
            bits += CODES[data[i]]
            i += 1
    bits += CODES[257]
    out = bytearray((len(bits) + 7) // 8)
    for k, b in enumerate(bits):
        if b:
            out[k // 8] |= 1 << (k % 8)
    return bytes(out), len(bits)


def haar_forward(x):
    x = list(x)
    n = len(x)
    length = n
    while length >= 4:
        half = length // 2
        a = [(x[2 * i] + x[2 * i + 1]) / 2 for i in range(half)]
        d = [x[2 * i] - x[2 * i + 1] for i in range(half)]
        x[:length] = a + d
        length //= 2
    return x


def quantise_block(channels, factor):
    """channels: lists of coefficients. Returns (bytes of int16, chunk scale)."""
    coefficients = [c for channel in channels for c in channel]
    scale = max((abs(c) for c in coefficients), default=0.0) / factor or 1.0
    step = scale * 3.0518509e-05 * factor
    data = bytearray()
    for c in coefficients:
        q = max(-32767, min(32767, int(round(c / step))))
        data += struct.pack("<h", q)
    return bytes(data), scale


def wavelet_motion(big=False, chunks=3, samples=16, bones=None, frames_per_second=30.0):
    """A wavelet motion (Haar) of rotation tracks on the bones and one position track on the first."""
    if bones is None:
        bones = [("spine", (0.0, 0.5, 0.0)), ("arm_r", (0.4, 0.4, 0.0)), ("weapon", (0.5, 0.0, 0.0))]
    spacing = 1.0 / frames_per_second
    per_chunk = samples * spacing
    rotation_tracks = len(bones)
    position_tracks = 1
    factor = 1.0
    rotation_size = 2 * 4 * samples * rotation_tracks
    position_size = 2 * 3 * samples * position_tracks
    blocks = []
    for c in range(chunks):
        start = c * per_chunk
        rotation_channels = []
        for b in range(rotation_tracks):
            quats = [axis_quat((0, 0, 1), 0.8 * math.sin(2 * math.pi * (start + k * spacing) / (chunks * per_chunk) + b))
                     for k in range(samples)]
            for ch in range(4):
                rotation_channels.append(haar_forward([q[ch] for q in quats]))
        position_channels = [haar_forward([0.0] * samples),
                             haar_forward([0.1 * math.sin(4 * (start + k * spacing)) for k in range(samples)]),
                             haar_forward([0.0] * samples)]
        rotation_bytes, rotation_scale = quantise_block(rotation_channels, factor)
        position_bytes, position_scale = quantise_block(position_channels, factor)
        rotation_code, rotation_bits = huffman_encode(rotation_bytes)
        position_code, position_bits = huffman_encode(position_bytes)
        blocks.append((start, rotation_scale, position_scale, rotation_code, rotation_bits, position_code,
                       position_bits))

    w = Writer(big)
    header(w, b"XSMW")
    motion_info(w, 30, 1)
    w.begin(203, 1)
    w.u32(chunks)
    w.u32(samples)
    w.u32(rotation_size)
    w.u32(position_size)
    w.u32(0)
    w.u32(rotation_tracks)
    w.u32(0)
    w.u32(0)
    w.u32(position_tracks)
    w.u32(40)
    w.u32(sum(len(b[3]) + len(b[5]) for b in blocks))
    w.u32(0)
    w.u32(chunks * (rotation_size + position_size))
    w.u32(rotation_size // 2)
    w.u32(len(bones))
    w.f32(factor)
    w.f32(factor)
    w.f32(factor)
    w.f32(spacing)
    w.f32(per_chunk)
    w.f32(chunks * per_chunk - spacing)
    w.u8(0)
    w.u8(1)
    w.pad(2)
    for b in range(len(bones)):
        w.u16(0 if b == 0 else 65535)
        w.u16(b)
        w.u16(65535)
        w.u16(65535)
    for name, position in bones:
        w.cquat(IDENTITY_Q)
        w.cquat(IDENTITY_Q)
        w.cquat(IDENTITY_Q)
        w.cquat(IDENTITY_Q)
        w.vec(position)
        w.vec((1.0, 1.0, 1.0))
        w.vec(position)
        w.vec((1.0, 1.0, 1.0))
        w.f32(0.01)
        w.string(name)
    for start, rotation_scale, position_scale, rotation_code, rotation_bits, position_code, position_bits in blocks:
        w.f32(rotation_scale)
        w.f32(position_scale)
        w.f32(1.0)
        w.f32(start)
        w.u32(len(rotation_code))
        w.u32(len(position_code))
        w.u32(0)
        w.u32(position_bits)
        w.u32(rotation_bits)
        w.u32(0)
        w.raw(rotation_code)
        w.raw(position_code)
    w.end()
    chunk_events(w, 2, [("Default", True, [(0.3, 0.6, "strike", "blade"), (0.1, 0.1, "shout", "kiai")])])
    return bytes(w.out)


# ---- Morph motions and motion sets ----

def morph_record(w, name, keys, minimum=0.0, maximum=1.0):
    w.f32(0.0)
    w.f32(minimum)
    w.f32(maximum)
    w.u32(1)
    w.u32(len(keys))
    w.string(name)
    for time, value in keys:
        w.f32(time)
        w.u16(value)
        w.pad(2)


def face_motion(big=False):
    w = Writer(big)
    header(w, b"XPM ")
    w.begin(101, 1)
    w.u32(25)
    w.u8(1)
    w.u8(0)
    w.pad(2)
    for text in ("gen_kit_files.py", "face.max", "Dec 2026", "face"):
        w.string(text)
    w.end()
    w.begin(102, 1)
    w.u32(2)
    morph_record(w, "lean", [(0.0, 0), (1.0, 65535), (2.0, 0)])
    morph_record(w, "shrug", [(0.5, 0), (1.5, 32768)])
    w.end()
    w.begin(100, 1)
    morph_record(w, "breathe", [(0.0, 0), (0.5, 65535)], 0.2, 0.6)
    w.end()
    chunk_events(w, 1, [("Default", True, [(1.0, 1.0, "blink", "both")])])
    return bytes(w.out)


def motion_set(big=False):
    w = Writer(big)
    w.raw(b"MOS ")
    w.u8(1)
    w.u8(0)
    w.u8(1 if big else 0)
    w.begin(500, 1)
    sets = [("", "soldier", "", [("idle.xsm", "idle"), ("move.xsm", "move"), ("attack.xsm", "attack"),
                                 ("face.xpm", "face")]),
            ("SOLDIER", "soldier_extra", "", [("idle.XSM", "rest"), ("soldier.xac", "not_a_motion")])]
    w.u32(len(sets))
    for parent, name, folder, entries in sets:
        w.u32(0)
        w.u32(len(entries))
        w.string(parent)
        w.string(name)
        w.string(folder)
        for file_name, motion_id in entries:
            w.string(file_name)
            w.string(motion_id)
    w.end()
    return bytes(w.out)


# ---- The benchmark's actor ----

def bench_actor(vertices, bones):
    """A skinned grid of the vertex count on a chain of bones, in sub-meshes of at most 10,000 vertices."""
    w = Writer()
    header(w, b"XAC ")
    chunk_info(w, "bench")
    nodes = [("bone%d" % i, i - 1, (0.0, 0.0 if i == 0 else 1.0, 0.0), IDENTITY_Q) for i in range(bones)]
    chunk_nodes(w, nodes)
    chunk_standard_material(w, "bench", (0.5, 0.5, 0.5, 1.0), version=1)
    columns = 100
    rows = vertices // columns
    positions = [(c * 0.05, r * bones / rows, 0.0) for r in range(rows) for c in range(columns)]
    normals = [(0.0, 0.0, 1.0)] * len(positions)
    uvs = [(c / columns, r / rows) for r in range(rows) for c in range(columns)]
    influences = []
    for r in range(rows):
        bone = min(bones - 1, r * bones // rows)
        nxt = min(bones - 1, bone + 1)
        influences += [[(0.75, bone), (0.25, nxt)]] * columns
    submeshes = []
    rows_per_sub = 10000 // columns
    for first in range(0, rows, rows_per_sub):
        count = min(rows_per_sub, rows - first)
        idx = []
        for r in range(count - 1):
            for c in range(columns - 1):
                a = r * columns + c
                idx += [a, a + 1, a + columns, a + 1, a + columns + 1, a + columns]
        bone_list = sorted({b for v in influences[first * columns:(first + count) * columns] for _, b in v})
        submeshes.append((idx, count * columns, 0, bone_list))
    chunk_mesh(w, 0, mesh_layers(positions, normals, uvs, False), submeshes)
    chunk_skin(w, 0, influences, version=2)
    return bytes(w.out)


def bench_motion(bones, compressed):
    w = Writer()
    header(w, b"XSM ")
    motion_info(w, 30, 2)
    chunk_submotions(w, [("bone%d" % i, (0.0, 1.0, 0.0), {"rot": sway(31, 1.0, 0.2, (0, 0, 1))})
                         for i in range(bones)], compressed)
    return bytes(w.out)


# ---- Output ----

def save(directory, name, data):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def small_tga(rgb, size=4):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 24, 0)
    return header + bytes((rgb[2], rgb[1], rgb[0])) * (size * size)


def main(argv):
    if len(argv) >= 3 and argv[1] == "--bench":
        bones = 20
        save(argv[2], "bench.xac", bench_actor(20000, bones))
        save(argv[2], "bench_float.xsm", bench_motion(bones, False))
        save(argv[2], "bench_compressed.xsm", bench_motion(bones, True))
        save(argv[2], "bench_wavelet.xsm",
             wavelet_motion(chunks=64, samples=32, bones=[("bone%d" % i, (0.0, 1.0, 0.0)) for i in range(bones)]))
        return 0
    files = {
        "soldier.xac": soldier_actor(),
        "soldier_be.xac": soldier_actor(True),
        "idle.xsm": idle_motion(),
        "move.xsm": move_motion(),
        "attack.xsm": wavelet_motion(),
        "face.xpm": face_motion(),
        "soldier.mos": motion_set(),
    }
    for name, data in files.items():
        save(MODELS, name, data)
        save(FIXTURES, name, data)
    # The textures the soldier's materials name, beside the actor (4 x 4 uncompressed 24-bit TGA).
    save(MODELS, "soldier_diffuse.tga", small_tga((150, 120, 90)))
    save(MODELS, "soldier_arm.tga", small_tga((90, 90, 140)))
    # The fuzz seeds: every kind of file in both byte orders.
    seeds = dict(files)
    seeds.update({
        "idle_be.xsm": idle_motion(True),
        "move_be.xsm": move_motion(True),
        "attack_be.xsm": wavelet_motion(True),
        "face_be.xpm": face_motion(True),
        "soldier_be.mos": motion_set(True),
        "lod.xac": lod_actor(False),
    })
    for name, data in seeds.items():
        save(SEEDS, name, data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
