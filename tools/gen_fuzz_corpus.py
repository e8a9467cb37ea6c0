#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets to fuzz/corpus/<target>/: a few small files per target,
taken from the project's own fixtures and sample world or drawn here.

The command, interaction, network and map-data seeds and the binary common-data seeds are written by those targets themselves
(COMMAND_FUZZ_SEEDS, INTERACTION_FUZZ_SEEDS, NET_FUZZ_SEEDS and MAPDATA_FUZZ_SEEDS), and the save-block targets take their frames and seeds from saves that the build's
kalrun plays from the battle fixture (mid-battle and after it), so a fuzz build must exist first:

    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRENNAGARD_FUZZ=ON -DBRENNAGARD_TESTS=OFF
    cmake --build build-fuzz
    python3 tools/gen_fuzz_corpus.py [build-fuzz]
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
# The saves the save-block targets read their input in, each with the mark line where the input goes.
FRAMES = os.path.join(ROOT, "fuzz", "frames")
# Inputs that once made a target fail (fuzz/findings/<target>/), kept among its seeds.
FINDINGS = os.path.join(ROOT, "fuzz", "findings")
# Seeds made by hand or by other tools (the animation kit's writer, value widget files, effect edge
# cases): copied into the corpus as they are, since this script cannot make them again.
SEEDS = os.path.join(ROOT, "fuzz", "seeds")
MARK = "#FUZZ_INPUT"


def read(relative):
    with open(os.path.join(ROOT, relative), "rb") as f:
        return f.read()


def write(target, name, data):
    directory = os.path.join(CORPUS, target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def bmp(width, height, bits, rows, compression=0, colours=0, top_down=False):
    """A BMP file; `rows` are the pixel rows as stored (each already padded to four bytes)."""
    pixels = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", i * 40 % 256, i * 80 % 256, i * 20 % 256, 0) for i in range(colours))
    offset = 54 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, compression,
                       len(pixels), 2835, 2835, colours, 0)
    return header + info + palette + pixels


def pad(row):
    return row + b"\0" * (-len(row) % 4)


def bitmaps():
    write("bitmap_fuzz", "rgb24_3x2.bmp",
          bmp(3, 2, 24, [pad(bytes([10, 20, 30] * 3)), pad(bytes([200, 100, 50] * 3))]))
    write("bitmap_fuzz", "palette8_5x3_topdown.bmp",
          bmp(5, 3, 8, [pad(bytes(range(y, y + 5))) for y in range(3)], colours=8, top_down=True))
    write("bitmap_fuzz", "mono1_9x2.bmp", bmp(9, 2, 1, [pad(b"\xaa\x80"), pad(b"\x55\x00")], colours=2))
    write("bitmap_fuzz", "rgb16_2x2.bmp", bmp(2, 2, 16, [pad(b"\x1f\x00\xe0\x03"), pad(b"\x00\x7c\xff\x7f")]))
    # RLE8: a run, a literal, a delta, end of line, end of picture.
    rle = bytes([3, 7, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 2, 9, 0, 0, 0, 1])
    write("bitmap_fuzz", "rle8_6x3.bmp", bmp(6, 3, 8, [rle], compression=1, colours=4))
    # Sides at the extremes of int32: a size check that multiplies them must not overflow.
    write("bitmap_fuzz", "hostile_sides.bmp",
          b"BM" + struct.pack("<IHHI", 0, 0, 0, 54) +
          struct.pack("<IiiHHIIiiII", 40, -2**31, -2**31, 1, 32, 0, 0, 0, 0, 0, 0) + b"\0" * 8)
    write("bitmap_fuzz", "map_topology.bmp", read("tests/fixtures/map/terrain/topology.bmp"))


def dds(width, height, levels, four_cc=b"", caps2=0, depth=0, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)):
    """A DDS header: S3TC by its four-character code, else 32-bit RGB with the masks red, green, blue, alpha."""
    flags = 0x1007 | (0x20000 if levels else 0) | (0x800000 if caps2 & 0x200000 else 0)
    if four_cc:
        pixel_format = struct.pack("<II4sIIIII", 32, 0x4, four_cc, 0, 0, 0, 0, 0)
    else:
        pixel_format = struct.pack("<IIIIIIII", 32, 0x41 if masks[3] else 0x40, 0, 32, *masks)
    return (b"DDS " + struct.pack("<IIIIIII", 124, flags, height, width, 0, depth, levels) + b"\0" * 44 +
            pixel_format + struct.pack("<IIIII", 0x1000, caps2, 0, 0, 0))


def tga(image_type, width, height, depth, top_down=True):
    return struct.pack("<BBBHHBHHHHBB", 0, 0, image_type, 0, 0, 0, 0, 0, width, height, depth,
                       (0x20 if top_down else 0) | (8 if depth == 32 else 0))


def textures():
    # DXT1 8 x 8 with its full chain (4, 1, 1, 1 blocks), DXT3 and DXT5 4 x 4 with alpha.
    write("texture_fuzz", "dxt1_mips.dds", dds(8, 8, 4, b"DXT1") + bytes(range(8)) * 7)
    write("texture_fuzz", "dxt3.dds", dds(4, 4, 1, b"DXT3") + b"\x1f\xf0" * 4 + b"\x00\xf8\x1f\x00\xe4\x00\x00\x00")
    write("texture_fuzz", "dxt5.dds", dds(4, 4, 1, b"DXT5") + b"\xff\x00\x88\x02" + b"\0" * 4 + b"\x1f\x00\x00\xf8" * 2)
    write("texture_fuzz", "rgb_cube.dds", dds(2, 2, 2, b"", 0xFE00) + bytes(range(20)) * 6)
    write("texture_fuzz", "dxt5_volume.dds", dds(4, 4, 2, b"DXT5", 0x200000, 2) + bytes(range(48)))
    write("texture_fuzz", "xrgb.dds", dds(3, 1, 0, b"", 0, 0, (0xFF, 0xFF00, 0xFF0000, 0)) + bytes(range(12)))
    write("texture_fuzz", "rgb24.tga", tga(2, 2, 2, 24, False) + bytes(range(12)))
    write("texture_fuzz", "rle32.tga", tga(10, 3, 1, 32) + b"\x81\x10\x20\x30\x40\x00\x50\x60\x70\x00")
    write("texture_fuzz", "mapped.tga",
          struct.pack("<BBBHHBHHHHBB", 0, 1, 9, 1, 2, 24, 0, 0, 2, 1, 8, 0x30) + b"\xaa\xbb\xcc\x11\x22\x33" +
          b"\x81\x01")
    write("texture_fuzz", "grey.tga", tga(3, 2, 2, 8) + b"\x00\x40\x80\xff")
    write("texture_fuzz", "rgb24.bmp", bmp(3, 2, 24, [pad(bytes([10, 20, 30] * 3)), pad(bytes([200, 100, 50] * 3))]))
    # A 1-bit BMP of 126 x 2 pixels with its data at offset 0 that was once read as 8 bits per pixel, past
    # the end of its pixels.
    write("texture_fuzz", "one_bit_126x2.bmp", base64.b64decode(
        "Qk1OAAAAAABOAAAAAAAAAAAAfgAAAAIAAAABCQEAAAAAAAAEAAAAAAAAAADmnAAAgGAAAAABAAAAAAAAEAAAIAAAAATQAAAARFhUMQAA"))
    # An 8-bit BMP whose pixel rows end past the end of the file.
    write("texture_fuzz", "short_rows8.bmp", bmp(4, 3, 8, [pad(bytes(range(4)))] * 3, colours=4)[:-5])


def scripts():
    for name, path in [("persistent.txt", "tests/fixtures/script/persistent_sample.txt"),
                       ("settings.txt", "tests/fixtures/settings/full.txt"),
                       ("defines.txt", "tests/fixtures/defines/defines.txt"),
                       ("save.txt", "tests/fixtures/game/sample_save.txt"),
                       ("terrain.txt", "tests/fixtures/map/terrain/terrain.txt")]:
        write("script_fuzz", name, read(path))


def tables():
    # The first byte chooses the language: byte % 16 - 1 (0 the key column, 1 the first language).
    write("csv_fuzz", "texts_a_first_language.csv", b"\x02" + read("tests/fixtures/localisation/texts_a.csv"))
    write("csv_fuzz", "texts_b_keys.csv", b"\x01" + read("tests/fixtures/localisation/texts_b.csv"))
    write("csv_fuzz", "dates_second_language.csv", b"\x33" + read("data/localisation/dates.csv"))


def gfx_files():
    for name in ("sample_sprites.gfx", "sample_effects.gfx"):
        write("gfx_fuzz", name, read("data/interface/" + name))
    write("gfx_fuzz", "bad_entries.gfx", b"spriteTypes = { textSpriteType = { name = \"t\" } spriteType = 3 "
          b"font = { name = \"f\" } spriteType = { name = \"A\" loadType = \"frontend\" } }\n"
          b"guiTypes = { } objectTypes = { gunSmoke = { name = \"A\" textureFile = { } } } fonts = 4 }")


def xfiles():
    quad = (b"xof 0303txt 0032\n"
            b"Material Stone { 0.5;0.5;0.5;1.0;; 8.0; 0.2;0.2;0.2;; 0;0;0;; TextureFilename { \"stone_diff.dds\"; } }\n"
            b"Frame Root { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,10,0,1;; }\n"
            b" Mesh Gate { 5; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 2;2;2;; 2; 4;0,1,2,3;, 3;1,4,2;;\n"
            b"  MeshNormals { 1; 0;0;-1;; 2; 4;0,0,0,0;, 3;0,0,0;; }\n"
            b"  MeshTextureCoords { 5; 0;1;, 1;1;, 1;0;, 0;0;, 0.5;0.5;; }\n"
            b"  MeshMaterialList { 2; 2; 0, 1;; { Stone } Material Paint { 0.8;0.1;0.1;1;; 20; 1;1;1;; 0;0;0;; } } } }\n")
    write("xfile_fuzz", "quad_and_triangle.x", quad)
    write("xfile_fuzz", "template_only.x", b"xof 0303txt 0032\ntemplate Vector { <3d82ab5e-62da-11cf> FLOAT x; }\n")
    write("xfile_fuzz", "cut_short.x", quad[:200])
    write("xfile_fuzz", "binary.x", b"xof 0303bin 0032" + bytes(range(32)))
    write("xfile_fuzz", "skinned.x",
          b"xof 0303txt 0032\nAnimTicksPerSecond { 30; }\n"
          b"Frame Root { Frame Hip { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } }\n"
          b" Mesh Body { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
          b"  SkinWeights { \"Hip\"; 2; 0, 1; 1.0, 0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; } } }\n"
          b"AnimationSet Wave { Animation { { Hip } AnimationKey { 2; 2; 0; 3; 0, 0, 0;;, 30; 3; 0, 1, 0;;; } } }\n")


def animated_models():
    # A model script of two frames with locators, its cache, the cache cut short, and a cache whose
    # second frame holds more locators than the first names.
    script = (b'textureFile = "banner.dds" speed = 4 EffectStartFrame = 1\n'
              b'frame = { noOfTriangles = 1 indices = { 0 1 2 }\n'
              b'  vertices = { 0 0 0 0 0 0 1 0 0  1 0 0 0 0 0 1 1 0  1 1 0 0 0 0 1 1 1 }\n'
              b'  locatorname = "top" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 2 0 1 } }\n'
              b'frame = { mrda = { vertices = { 0 0 1 0 0 0 1 0 0  1 0 1 0 0 0 1 1 0  1 1 1 0 0 0 1 1 1 }\n'
              b'  locatorname = "top" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 3 0 1 } } }\n')
    write("mrdab_fuzz", "banner.mrda", script)

    def cache(frame_locators):
        texture = b"banner.dds"
        out = b"MRDAB\0" + struct.pack("<HHHHHfHH", 1, 4, 2, 3, 1, 4.0, 1, len(texture)) + texture + b"\0"
        out += struct.pack("<HHH", 0, 1, 2)
        out += struct.pack("<HH", 1, 3) + b"top\0"
        for frame in range(2):
            out += struct.pack("<H", frame_locators[frame])
            for _ in range(frame_locators[frame]):
                out += struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 2 + frame, 0, 0, 1, 0, 0, 0, 0, 1)
            vertices = [0.0] * 27
            out += struct.pack("<H", 27) + struct.pack("<27f", *vertices)
        return out

    good = cache([1, 1])
    write("mrdab_fuzz", "banner.mrdab", good)
    write("mrdab_fuzz", "cut_short.mrdab", good[:len(good) // 2])
    write("mrdab_fuzz", "more_locators.mrdab", cache([1, 2]))


def font_files():
    # A text (its length first) and a glyph file: the sample world's font, a small one with codes and
    # kerning, and one whose header is cut short.
    text = "A \xa7Rred\xa7! word @abc {07} and a line\nbreak".encode("cp1252")
    small = (b"info face=\"T\" size=8 bold=0 italic=0 charset=\"cp1252\" unicode=0 stretchH=100 smooth=1 aa=1\n"
             b"padding = 0 0 0 0 spacing=1 1 lines common\nlineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n"
             b"char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n"
             b"char id=65 x=1 y=1 width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0\n"
             b"char id=256 x=1 y=1 width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0\n"
             b"kerning first=65 second=65 amount=-1\nkerning first=66 second=65 amount=-1\n")
    write("font_fuzz", "sample_body.bin", bytes([len(text)]) + text + read("data/gfx/fonts/akitsu_body.fnt"))
    write("font_fuzz", "small.bin", bytes([len(text)]) + text + small)
    write("font_fuzz", "cut_header.bin", b"\x05AAAAAinfo face=\"T\" size=8 bold=0")


def cursors():
    write("cursor_fuzz", "normal.cur", read("data/gfx/cursors/normal.cur"))
    write("cursor_fuzz", "busy.ani", read("data/gfx/cursors/busy.ani"))


def waves():
    # A sample effect, and a small stereo file with two frames.
    write("wave_fuzz", "click.wav", read("data/sound/click.wav"))
    write("wave_fuzz", "stereo.wav", b"RIFF" + struct.pack("<I", 44) + b"WAVE" + b"fmt " +
          struct.pack("<IHHIIHH", 16, 1, 2, 8000, 32000, 4, 16) + b"data" + struct.pack("<I", 8) +
          bytes([1, 0, 2, 0, 3, 0, 4, 0]))


def replay_scripts():
    # Every command of the input replay, good and bad forms side by side.
    write("replay_fuzz", "all_commands.txt", b"""# a comment
click single_player_button
click bookmark#0
rclick bookmark_characters/frame#2
click province 12
rclick province 44
click army 3
click at 100 200
rclick at 5 5
drag 10 10 200 200
drag army 7
key F11
key Keypad +
type hello there
wait 5
wait date 300
wait screen ingame 3000
wait element menu/save 10
wait file save games/e2e.kdv
screenshot running_1
screenshot ../escape
note the date moves
locate topbar_date
wait screen nowhere
click province x
drag 1 2 3
quit
""")


def console_lines():
    # The console's commands, with good and bad arguments.
    write("console_fuzz", "commands.txt", b"""help
honor 50
money -20
gold 1e30
age 3 12
age 999999 5
event 1
event 1 3
event 1 99999
revolt 12 4
revolt 0
kill 424242
fow 3
cash
siege
mapmode tax
window open x
reload events
debug ai
debug fow
mapautosave 4096 2048
morehumans
play 5
spawnactor samurai 3
""")


def common_data():
    # Every file of the sample world's common data, and a save record of a province's timed modifiers,
    # technology levels and variables (the target installs a table of three technologies).
    common = os.path.join(ROOT, "data", "common")
    for name in sorted(os.listdir(common)):
        if name.endswith(".txt"):
            write("commondata_fuzz", name, read(os.path.join("data", "common", name)))
    write("commondata_fuzz", "succession_laws.txt", read(os.path.join("data", "decisions", "succession_laws.txt")))
    write("commondata_fuzz", "province_record.txt",
          b'modifier = { modifier = "harvest" date = "1561.3.10" inherit = no hidden = yes }\n'
          b'modifier = { modifier = "unrest" date = "1.1.1" }\n'
          b'level = { 1 5 0 2 }\n'
          b'Rice_Stock = 12.5 debt = -3 zero = 0\n')
    # The ninja clans' save block: records for the first clans (one beyond them when fewer are read), a
    # type outside the table, and the provinces' weights.
    write("commondata_fuzz", "ninja_record.txt",
          b'ninja_clan = { name = "A" ability = 2 stealth = 3 }\n'
          b'ninja_clan = { name = "B" ability = 1 }\n'
          b'ninja_mission = { type = protect cost = 10 time = 5 }\n'
          b'ninja_mission = { target = { id = 5 type = 45 } employer = { id = 1 type = 45 } province = 3\n'
          b'  progress = 17 mission = 1 discovered = 40 }\n'
          b'ninja_mission = { progress = 2 mission = 9 discovered = 0 }\n'
          b'ninja_mission = { mission = 2 }\n'
          b'chance = { 0 4 -2 7 }\n')


def start_save_block(key):
    """The inner lines of a top-level block of the start save fixture (without its key and braces)."""
    lines = read(os.path.join("tests", "fixtures", "game", "akitsu_start.kdv")).decode().split("\n")
    start = lines.index(key + "=") + 2
    return "\n".join(lines[start:lines.index("}", start)]).encode() + b"\n"


def characters():
    # The trait file, the characters' save fixture, and the families of the start save.
    write("character_fuzz", "traits.txt", read(os.path.join("data", "common", "traits.txt")))
    write("character_fuzz", "characters.txt", read(os.path.join("tests", "fixtures", "characters", "characters.txt")))
    write("character_fuzz", "start_characters.txt", start_save_block("character"))
    # The start save's dynasties and titles (holders, lieges, factions, relations) for the common data.
    write("commondata_fuzz", "start_dynasties.txt", start_save_block("dynasties"))
    write("commondata_fuzz", "start_titles.txt", start_save_block("title"))


def provinces():
    # The province blocks of the start save fixture, each without its id line and braces.
    lines = read(os.path.join("tests", "fixtures", "game", "akitsu_start.kdv")).decode().split("\n")
    index = 0
    while index < len(lines):
        line = lines[index]
        if line.rstrip("=").isdigit() and line.endswith("=") and index + 1 < len(lines) and lines[index + 1] == "{":
            end = lines.index("}", index + 2)
            write("province_fuzz", "province_%s.txt" % line.rstrip("="),
                  "\n".join(lines[index + 2:end]).encode() + b"\n")
            index = end
        index += 1
    # A castle with buildings, a running construction and a levy (the building types of the target).
    write("province_fuzz", "province_castle.txt",
          b'name="Kiri"\nrevolt_risk=2.000\ncastle=\n{\ntype=castle\nbuilding_construction=\n{\n'
          b'start_date="1560.1.1"\ndate="1560.7.20"\nbuilding=2\n}\ntrade_post=2\nwalls=yes\nyard=yes\n'
          b'levy=\n{\ntroops=\n{\n\t1.500 0.250 0.000 \n}\nmaxValue=\n{\n\t2.000 1.000 0.000 \n}\n}\n'
          b'unit=\n{\nid=4\ntype=42\n}\n}\nwestern=no\ngarrison=1.000\n')


def history():
    # Every file of the sample history and the sample mod's, and the bookmarks.
    for folder in (os.path.join("data", "history"), os.path.join("data", "mod", "sakura", "history")):
        for directory, _, names in sorted(os.walk(os.path.join(ROOT, folder))):
            for name in sorted(names):
                relative = os.path.relpath(os.path.join(directory, name), ROOT)
                seed = relative.replace(os.sep, "_").replace(" ", "_")
                write("history_fuzz", seed, read(relative))
    write("history_fuzz", "bookmarks.txt", read(os.path.join("data", "common", "bookmarks.txt")))


def events():
    # The sample world's event and decision files go to the one target that reads both kinds; a broken
    # event and a broken decision group besides.
    for folder in ("events", "decisions"):
        for name in sorted(os.listdir(os.path.join(ROOT, "data", folder))):
            write("event_fuzz", folder + "_" + name, read(os.path.join("data", folder, name)))
    for directory, _, names in sorted(os.walk(os.path.join(ROOT, "tests", "fixtures", "mods"))):
        for name in sorted(names):
            relative = os.path.relpath(os.path.join(directory, name), ROOT)
            if os.sep + "events" + os.sep in relative and name.endswith(".txt"):
                write("event_fuzz", relative.replace(os.sep, "_"), read(relative))
    write("event_fuzz", "broken.txt",
          b"character_event = { id = 7 desc = EVT7 trigger = { age = 16 } option = { name = A prestige = 5 } }\n"
          b"province_event = { id = -1 }\nnarrative_event = { title = T id = 8 mean_time_to_happen = { months = 3 "
          b"modifier = { factor = 0.5 trait = brave } } immediate = { } option = { } }\n"
          b"decisions = { feast = { potential = { } allow = { } effect = { } ai_will_do = { factor = 1 } } }\n"
          b"laws = 3 plot = { }\n")


def effect_blocks():
    # Option bodies with every family of character effects and iterators, a scope change, and bad input.
    blocks = {
        "values.txt": b"change_martial = 2.7 change_diplomacy = -1 change_intrigue = root wealth = -15\n"
                      b"treasury = 10 honor = 50 health = -3 arquebus = 2\n",
        "traits.txt": b"add_trait = brave add_trait = craven remove_trait = patient add_trait = typo\n"
                      b"character_culture = root character_culture = nonesuch\n",
        "iterators.txt": b"any_courtier = { limit = { NOT = { check_variable = { which = x value = 1 } } }\n"
                         b"  honor = -1 random_child = { change_martial = 1 } }\n"
                         b"any_child = { any_sibling = { wealth = 1 } } random_courtier = { add_trait = poet }\n"
                         b"random_neighbor_province = { wealth = 5 } any_kori_in_kuni = { arquebus = 1 }\n"
                         b"random_vassal = { } random_neighbor = { honor = 1 } any_character = { health = 0 }\n",
        "scopes.txt": b"father = { wealth = 5 liege = { honor = 1 } } 1 = { wealth = 3 } employer = { }\n"
                      b"random_list = { 10 = { honor = 1 } 90 = { any_direct_vassal = { wealth = 1 } } }\n",
        "broken.txt": b"any_courtier = 5 random_child = { limit = 3 } wealth = { } add_trait = { brave }\n"
                      b"any_sibling = { limit = { limit = { } } } }\n",
    }
    for name, data in blocks.items():
        write("effectblock_fuzz", name, data)


def gui_files():
    for name in sorted(os.listdir(os.path.join(ROOT, "data", "interface"))):
        if name.endswith(".gui"):
            write("gui_fuzz", name, read(os.path.join("data", "interface", name)))
    for directory, _, names in sorted(os.walk(os.path.join(ROOT, "tests", "fixtures"))):
        for name in sorted(names):
            if name.endswith(".gui"):
                relative = os.path.relpath(os.path.join(directory, name), ROOT)
                write("gui_fuzz", relative.replace(os.sep, "_"), read(relative))
    # Parents in a ring, a parent of another kind, and unknown and malformed definitions.
    write("gui_fuzz", "parents.gui",
          b'guiTypes = {\n windowType = { name = "a" parent = "b" size = { x = 10 y = 20 } }\n'
          b' windowType = { name = "b" parent = "a" orientation = "CENTER" }\n'
          b' guiButtonType = { name = "c" parent = "a" position = { x = -5 y = 7 } spriteType = "GFX_x" }\n'
          b' windowType = { name = "d" guiButtonType = { name = "e" parent = "c" } }\n'
          b' iconType = 5 unknownType = { name = "f" } }\nguiTypes = 3\n')
    # Text kinds at the edges: boxes narrower than a glyph, the widest box, broken text blocks.
    write("gui_fuzz", "texts.gui",
          b'guiTypes = {\n instantTextBoxType = { name = "a" maxWidth = 0 text = "one two three" format = center }\n'
          b' textBoxType = { name = "b" maxWidth = 3 text = "unbrokenwordthatneverfits"\n'
          b'  textblock = { text = "x" } textblock = { size = { x = } } }\n'
          b' editBoxType = { name = "c" size = { x = 6 y = 6 } borderSize = { x = 4 y = 4 } text = "a\\nb c" }\n'
          b' instantTextBoxType = { name = "d" maxWidth = 70000 text = "wide" }\n'
          b' windowType = { name = "w" editBoxType = { name = "e" size = { x = 65535 y = 1 } } } }\n')


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").split("\n")


def block_end(lines, start):
    """The index of the closing line of the block whose key line is lines[start] ("key=" then "{")."""
    indent = lines[start][:len(lines[start]) - len(lines[start].lstrip("\t"))]
    return lines.index(indent + "}", start + 2)


def blocks(lines, key, indent):
    """(first, last) line indices of every block "key=" at the indentation."""
    found = []
    index = 0
    while index < len(lines):
        if lines[index] == indent + key + "=" and index + 1 < len(lines) and lines[index + 1] == indent + "{":
            end = block_end(lines, index)
            found.append((index, end))
            index = end
        index += 1
    return found


def runs(spans):
    """The spans grouped into runs of blocks that follow one another."""
    groups = []
    for span in spans:
        if groups and groups[-1][-1][1] + 1 == span[0]:
            groups[-1].append(span)
        else:
            groups.append([span])
    return groups


def text_of(lines, first, last):
    return ("\n".join(lines[first:last + 1]) + "\n").encode("latin-1")


def write_frame(target, lines, first, last):
    """The save with lines[first..last] replaced by the mark line."""
    os.makedirs(FRAMES, exist_ok=True)
    with open(os.path.join(FRAMES, target + ".kdv"), "wb") as f:
        f.write("\n".join(lines[:first] + [MARK] + lines[last + 1:]).encode("latin-1"))


def played_saves(build):
    """The battle fixture played by the build's kalrun: the save mid-battle (day 22) and 20 days on."""
    with tempfile.TemporaryDirectory() as folder:
        for name in os.listdir(os.path.join(ROOT, "data")):
            if name not in ("logs", "save games"):
                source = os.path.join(ROOT, "data", name)
                (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, os.path.join(folder, name))
        saves = os.path.join(folder, "save games")
        os.makedirs(saves)
        shutil.copy(os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_battle.kdv"),
                    os.path.join(saves, "battle.kdv"))
        # The objects kept for the whole process on purpose are no leak of the run.
        environment = dict(os.environ, LSAN_OPTIONS="suppressions=" + os.path.join(ROOT, "tools", "lsan.supp"))
        for arguments in (["load=battle", "days=22", "save=mid"], ["load=mid", "days=20", "save=end"]):
            subprocess.run([os.path.join(build, "kalrun"), "threads=1"] + arguments, cwd=folder, env=environment,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return lines_of(os.path.join(saves, "mid.kdv")), lines_of(os.path.join(saves, "end.kdv"))


def save_blocks(build):
    fixtures = os.path.join(ROOT, "tests", "fixtures", "game")
    armies = lines_of(os.path.join(fixtures, "akitsu_armies.kdv"))
    battle = lines_of(os.path.join(fixtures, "akitsu_battle.kdv"))
    mid, end = played_saves(build)

    # Armies: the input stands for the army blocks of the first character with armies in the armies save.
    # Seeds: every character's army blocks of the saves.
    for name, lines in (("armies", armies), ("battle", battle), ("mid", mid), ("end", end)):
        for number, group in enumerate(runs(blocks(lines, "army", "\t\t\t"))):
            write("army_fuzz", "%s_%d.txt" % (name, number), text_of(lines, group[0][0], group[-1][1]))
    first = runs(blocks(armies, "army", "\t\t\t"))[0]
    write_frame("army_fuzz", armies, first[0][0], first[-1][1])

    # Combats: the input is the inside of the mid-battle save's combat block.
    start, close = blocks(mid, "combat", "")[0]
    write("combat_fuzz", "mid_battle.txt", text_of(mid, start + 2, close - 1))
    # The same battle with its phase and day moved on, and one with a side that names no army.
    inside = text_of(mid, start + 2, close - 1).decode("latin-1")
    write("combat_fuzz", "late_phase.txt", inside.replace("phase=0", "phase=2").replace("day=", "day=1").encode())
    write("combat_fuzz", "unknown_army.txt", b"land_combat=\n{\nlocation=2\nattacker=\n{\nunit=\n{\nid=999\n"
          b"type=41\n}\n}\ndefender=\n{\n}\n}\nsea_combat=\n{\n}\n")
    write_frame("combat_fuzz", mid, start + 2, close - 1)

    # Wars: the input stands for the battle save's war blocks (the spare war and the active wars). Seeds:
    # the war blocks of every save, and the ended battle's war as a previous war.
    for name, lines in (("armies", armies), ("battle", battle), ("mid", mid), ("end", end)):
        spans = [span for key in ("war", "active_war", "previous_war") for span in blocks(lines, key, "")]
        spans.sort()
        write("war_fuzz", name + ".txt", text_of(lines, spans[0][0], spans[-1][1]))
    spans = blocks(end, "active_war", "")
    write("war_fuzz", "previous.txt",
          text_of(end, spans[0][0], spans[-1][1]).replace(b"active_war=", b"previous_war="))
    spans = sorted(span for key in ("war", "active_war") for span in blocks(battle, key, ""))
    write_frame("war_fuzz", battle, spans[0][0], spans[-1][1])

    # Relations: the input comes after the armies save's titles, before its wars: the characters' opinion
    # modifiers ("rel_" blocks) and the clans' relations (a second title block, read into the same
    # titles).
    spare = blocks(armies, "war", "")[0][0]
    write("relation_fuzz", "opinions_and_relations.txt",
          b'rel_5=\n{\n\t7=\n\t{\n\t\tsent_gift="1560.6.1"\n\t\tpromised_daimyo_title="1561.1.1"\n\t}\n'
          b'\t1=\n\t{\n\t\topinion_at_war="1560.2.1"\n\t}\n}\nrel_7=\n{\n\t5=\n\t{\n\t\tsent_gift="1560.3.1"\n'
          b'\t}\n}\ntitle=\n{\n\te_clanleader_4=\n\t{\n\t\trelation=\n\t\t{\n\t\t\ttruce="1562.1.1"\n'
          b'\t\t\tfirst="e_clanleader_2"\n\t\t\tsecond="e_clanleader_4"\n\t\t}\n\t}\n\te_clanleader_3=\n\t{\n'
          b'\t\trelation=\n\t\t{\n\t\t\talliance=yes\n\t\t\tfighting_war_together=yes\n'
          b'\t\t\tnegotiation_rights="1560.5.1"\n\t\t\tfirst_negotiates=yes\n\t\t\tfirst="e_clanleader_1"\n'
          b'\t\t\tsecond="e_clanleader_3"\n\t\t\tfirst_hostage=\n\t\t\t{\n\t\t\t\tid=14\n\t\t\t\ttype=45\n'
          b'\t\t\t}\n\t\t\tfirst_hostage_end="1565.1.1"\n\t\t}\n\t\tfaction=1\n\t}\n}\n')
    write("relation_fuzz", "bad_parties.txt",
          b'rel_99={ 5={ sent_gift="1560.1.1" } }\nrel_5={ 5={ sent_gift="x" } 7=3 }\nrel_x=4\n'
          b'title={ e_clanleader_1={ relation={ first="e_clanleader_1" second="e_clanleader_1" truce="1560.1.1" } '
          b'relation={ first="c_none" second="e_clanleader_2" alliance=yes } relation=7 } }\n')
    write_frame("relation_fuzz", armies, spare, spare - 1)
    ai_state(mid, end)


def ai_state(mid, end):
    # The AI's state: the input is the inside of the mid-battle save's "ai" block. Seeds: the insides of
    # both played saves' blocks, the first holder alone, and entries the reader must log and skip.
    for name, lines in (("mid", mid), ("end", end)):
        start, close = blocks(lines, "ai", "")[0]
        write("aistate_fuzz", name + ".txt", text_of(lines, start + 2, close - 1))
        holder = blocks(lines, "1", "\t")[0]
        write("aistate_fuzz", name + "_first_holder.txt", text_of(lines, holder[0], holder[1]))
    write("aistate_fuzz", "bad_entries.txt",
          b"random=\n{\n\tseed=-5\n\tcount=-1\n}\nid=-3\n99999=\n{\n\tvalue=1\n}\n1=\n{\n\tvalue=x\n"
          b"\ttype=\n\t{\n\t\tid=2\n\t\tvalue=4\n\t\tdata=\n\t\t{\n1 2 3 4 5 6 7 8 9 10 11 12 13\n\t\t}\n\t}\n"
          b"\ttype=\n\t{\n\t\tid=77\n\t\tvalue=-4\n\t}\n\tdefence=\n\t{\n\t\tid=8\n\t\tvalue=1\n"
          b"\t\tprovince=-9\n\t\tunit=\n\t\t{\n424242 -1\n\t\t}\n\t}\n\tunit=\n\t{\n5 5 5\n\t}\n}\nbogus=3\n")
    start, close = blocks(mid, "ai", "")[0]
    write_frame("aistate_fuzz", mid, start + 2, close - 1)


def offers_and_arms():
    # The job actions, missions and coats of arms of the sample world, and files that break their rules.
    write("jobaction_fuzz", "job_actions.txt", read(os.path.join("data", "common", "job_actions.txt")))
    write("jobaction_fuzz", "broken.txt",
          b"action_twice = { abroad = yes }\naction_twice = { demesne = yes attribute = stewardship }\n"
          b"action_bad = { multiplied = { local_tax_modifier = 2147483 } simple = 4 events = { x 7 } }\n"
          b"stray = 5\naction_open = { vassals = maybe improve_relations = { } \n")
    write("mission_fuzz", "missions.txt", read(os.path.join("data", "common", "missions.txt")))
    write("mission_fuzz", "broken.txt",
          b"mission_odd = { target_type = title unknown_block = { potential_creator = { always = no } }\n"
          b"  success_trigger = { wealth = 100 } success_effect = { wealth = 5 } creation_effect = { }\n"
          b"  ai_creation_factor = { factor = 0 modifier = { factor = 2 is_ruler = yes } } }\n"
          b"mission_odd = { creation_trigger = { any_courtier = { age = 16 } } }\nloose = 3\n")
    write("coatofarms_fuzz", "coats_of_arms.txt",
          read(os.path.join("data", "interface", "coats_of_arms.txt")))
    # Data that lacks what generation needs, and values at the edges of their range.
    write("coatofarms_fuzz", "lacking.txt",
          b'textures = { a = { noOfFrames = 0 } b = { file = "x.tga" noOfFrames = -3 size = { 1 } } 7 }\n'
          b'templates = { "plain" "wide:-4" }\ncolor = { { 1 2 3 } 5 }\nbanned_colors = { { 0 9 -1 } 4 }\n')
    write("coatofarms_fuzz", "edges.txt",
          b'textures = { a = { noOfFrames = 2147483647 size = { 0 0 } emblem = yes } }\n'
          b'templates = { "big:99" } color = { { 255 255 255 } { 0 0 0 } }\nbanned_colors = { { 1 } { 0 } }\n'
          b'noOfEmblem = 2147483647 rebel = -5 flag_size = { 0 0 } flag_texture_size = { 1 1 }\n'
          b'data = { 0 0 1 0 -1 -1 7 0 2 } layer = { texture = 1 color = 0 color = 1 }\n')


def offer_queues():
    # The input is read inside the record of character 1 of the start save: the offers waiting for his
    # answer and the refusals he remembers. Seeds: offers of living lords, an answered and an undecided
    # one, refusals, and records that name lost characters or unknown kinds.
    lines = read(os.path.join("tests", "fixtures", "game", "akitsu_start.kdv")).decode("latin-1").split("\n")
    first = lines.index("\t1=", lines.index("character=")) + 2
    write_frame("offerqueue_fuzz", lines, first, first - 1)

    def party(key, number):
        return "%s=\n{\nid=%d\ntype=45\n}\n" % (key, number)

    def interaction(kind, state, actor, number):
        return ("%s=\n{\ntype=%d\n%s%sinteraction_id=%d\n}\n" %
                (kind, state, party("actor", actor), party("recipient", 1), number))

    write("offerqueue_fuzz", "waiting.txt", (
        "character_action=\n{\n{\n" + interaction("send_gift_interaction", 1, 10, 0) +
        "ai_will_do=yes\ndate=\"1560.1.3\"\nadded=\"1559.12.30\"\n}\n{\n" +
        interaction("offer_marrige_interaction", 1, 11, 1) + "added=\"1560.1.1\"\n}\n{\n" +
        interaction("demand_seppuku_interaction", 3, 106, 2) + "date=\"1560.1.1\"\n}\n}\n").encode())
    write("offerqueue_fuzz", "refused.txt", (
        "rejected=\n{\n{\n" + interaction("send_gift_interaction", 2, 10, 3) +
        "opinion=-25\ndate=\"1560.3.1\"\n}\n{\n" + interaction("join_clan", 2, 11, 4) +
        "opinion=2147483647\ndate=\"1561.1.1\"\n}\n}\n").encode())
    write("offerqueue_fuzz", "broken.txt", (
        "character_action=\n{\n{\n" + interaction("send_gift_interaction", 1, 9999, 5) + "}\n{\n" +
        "no_such_interaction={ type=1 }\nstray=4\n}\n{ }\n7\n}\nrejected=\n{\n{\n" +
        interaction("invite_to_plot", 7, 10, -1) + "opinion=x\ndate=\"bad\"\n}\n}\n").encode())


def findings():
    for target in sorted(os.listdir(FINDINGS)):
        for name in sorted(os.listdir(os.path.join(FINDINGS, target))):
            write(target, "finding_" + name, read(os.path.join("fuzz", "findings", target, name)))


def kept_seeds():
    for target in sorted(os.listdir(SEEDS)):
        for name in sorted(os.listdir(os.path.join(SEEDS, target))):
            write(target, name, read(os.path.join("fuzz", "seeds", target, name)))


def from_target(build, target, variable):
    """Runs a target that writes its own seeds into the directory named by the environment variable."""
    program = os.path.join(build, "fuzz", target)
    with tempfile.TemporaryDirectory() as seeds:
        # The process-long objects of the suppressions file are no leak here either.
        environment = dict(os.environ, LSAN_OPTIONS="suppressions=" + os.path.join(ROOT, "tools", "lsan.supp"))
        subprocess.run([program], env=dict(environment, **{variable: seeds}), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name in sorted(os.listdir(seeds)):
            write(target, name, read(os.path.join(seeds, name)))
            # The binary command lists (first byte odd) are binary script text for the script target.
            data = read(os.path.join(seeds, name))
            if target == "command_fuzz" and data[0] & 1:
                write("script_fuzz", "binary_" + name, data[1:])


def byte_buffers():
    # bytebuffer_fuzz: the first byte picks the reader (bits 0-1: bzip2, Base64, chat message as text or
    # binary) and the bzip2 output limit (bits 2-4).
    import bz2
    save = read("tests/fixtures/localisation/texts_a.csv")
    write("bytebuffer_fuzz", "save_text.bz2", b"\x1c" + bz2.compress(save, 9))
    write("bytebuffer_fuzz", "zeros_past_limit.bz2", b"\x00" + bz2.compress(bytes(4096), 9))
    write("bytebuffer_fuzz", "empty.bz2", b"\x04" + bz2.compress(b"", 9))
    write("bytebuffer_fuzz", "cut_short.bz2", b"\x1c" + bz2.compress(save, 9)[:-7])
    write("bytebuffer_fuzz", "padded.b64", b"\x01" + base64.b64encode(b"chat line\x00"))
    write("bytebuffer_fuzz", "bad_size.b64", b"\x01QUJD\x3d")
    write("bytebuffer_fuzz", "chat_standard.txt", b"\x02tickstamp = 3 identity = 7 chatbuffer = { id = 4702 type = 3 }"
          b" standardchatmessage = { message = \"konnichiwa\" user = \"Hiro\" }")
    write("bytebuffer_fuzz", "chat_country.txt", b"\x02countrychat = { message = \"to arms\" alluserlist = no"
          b" user = \"Hiro\" userslist = \"Aki\" userslist = \"Jun\" identity = 12 name = \"Akitsu\" }")
    write("bytebuffer_fuzz", "chat_system_twice.txt", b"\x02systemmessage = { message = \"joined\" }"
          b" personalmessage = { message = \"psst\" bogus = 1 }")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-fuzz"))
    shutil.rmtree(CORPUS, ignore_errors=True)
    shutil.rmtree(FRAMES, ignore_errors=True)
    bitmaps()
    textures()
    scripts()
    tables()
    cursors()
    waves()
    replay_scripts()
    console_lines()
    gfx_files()
    font_files()
    xfiles()
    animated_models()
    common_data()
    characters()
    provinces()
    history()
    events()
    effect_blocks()
    gui_files()
    save_blocks(build)
    offers_and_arms()
    offer_queues()
    byte_buffers()
    findings()
    kept_seeds()
    from_target(build, "command_fuzz", "COMMAND_FUZZ_SEEDS")
    from_target(build, "mapdata_fuzz", "MAPDATA_FUZZ_SEEDS")
    from_target(build, "interaction_fuzz", "INTERACTION_FUZZ_SEEDS")
    from_target(build, "net_fuzz", "NET_FUZZ_SEEDS")
    # The binary forms of the common data seeds written above.
    from_target(build, "commondata_fuzz", "COMMONDATA_FUZZ_SEEDS")


if __name__ == "__main__":
    main()
