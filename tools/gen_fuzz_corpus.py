#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets to fuzz/corpus/<target>/: a few small files per target,
taken from the project's own fixtures and sample world or drawn here.

The command and map-data seeds and the binary common-data seeds are written by those targets themselves (COMMAND_FUZZ_SEEDS and
MAPDATA_FUZZ_SEEDS), so a fuzz build must exist first:

    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRENNAGARD_FUZZ=ON -DBRENNAGARD_TESTS=OFF
    cmake --build build-fuzz
    python3 tools/gen_fuzz_corpus.py [build-fuzz]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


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


def cursors():
    write("cursor_fuzz", "normal.cur", read("data/gfx/cursors/normal.cur"))
    write("cursor_fuzz", "busy.ani", read("data/gfx/cursors/busy.ani"))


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


def from_target(build, target, variable):
    """Runs a target that writes its own seeds into the directory named by the environment variable."""
    program = os.path.join(build, "fuzz", target)
    with tempfile.TemporaryDirectory() as seeds:
        subprocess.run([program], env=dict(os.environ, **{variable: seeds}), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for name in sorted(os.listdir(seeds)):
            write(target, name, read(os.path.join(seeds, name)))
            # The binary command lists (first byte odd) are binary script text for the script target.
            data = read(os.path.join(seeds, name))
            if target == "command_fuzz" and data[0] & 1:
                write("script_fuzz", "binary_" + name, data[1:])


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-fuzz"))
    shutil.rmtree(CORPUS, ignore_errors=True)
    bitmaps()
    textures()
    scripts()
    tables()
    cursors()
    gfx_files()
    common_data()
    characters()
    provinces()
    history()
    from_target(build, "command_fuzz", "COMMAND_FUZZ_SEEDS")
    from_target(build, "mapdata_fuzz", "MAPDATA_FUZZ_SEEDS")
    # The binary forms of the common data seeds written above.
    from_target(build, "commondata_fuzz", "COMMONDATA_FUZZ_SEEDS")


if __name__ == "__main__":
    main()
