#!/usr/bin/env python3
# Generates the localisation tables of the sample world in data/.
#
# Run from anywhere after editing the texts below:
#     python3 tools/gen_sample_localisation.py
# It rewrites data/localisation/dates.csv, data/localisation/text.csv and the sakura mod's
# data/mod/sakura/localisation/sakura.csv.
#
# Table format, as the game reads it: one row per key, cells separated by ";" (no quoting, so no
# text may hold a ";"), the key first, then the text of each of the 13 languages in the order
# ENGLISH ... FINNISH, then ";x" as the end-of-row marker, so that the carriage return of the line
# end falls into the marker cell and never into a text. Rows end in CR LF; the bytes are
# Windows-1252. A row whose key begins with "#" is a comment; every table opens with one that
# names the columns. A language without its own text repeats the English one: an empty cell would
# make the key its own text and draw a warning in the text log.

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The table columns after the key, by language index 1..13.
LANGUAGES = ["ENGLISH", "FRENCH", "GERMAN", "POLISH", "SPANISH", "ITALIAN", "SWEDISH",
             "CZECH", "HUNGARIAN", "DUTCH", "PORTUGESE", "RUSSIAN", "FINNISH"]

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def date_rows():
    # The keys of the game date are the English names themselves; a short name is the first three
    # letters. "May" is both a month and its short form, so it has one row only.
    rows = []
    for names in (MONTHS, WEEKDAYS):
        rows += [(name, name) for name in names]
        rows += [(name[:3], name[:3]) for name in names if name[:3] != name]
    return rows


def text_rows():
    # The language names that the language option shows, under the keys of the column names.
    names = ["English", "French", "German", "Polish", "Spanish", "Italian", "Swedish", "Czech",
             "Hungarian", "Dutch", "Portuguese", "Russian", "Finnish"]
    rows = list(zip(LANGUAGES, names))
    # A language is offered only when its "_SUPPORTED" key has a text: the sample world is English.
    rows.append(("ENGLISH_SUPPORTED", "1"))
    return rows


def mod_rows():
    # Texts that only the sakura mod brings. Mod tables come after the game's tables, and the
    # first text of a key wins, so a mod adds keys here rather than changing the game's.
    return [
        ("SAKURA_MOD_TITLE", "Sakura"),
        ("SAKURA_MOD_DESC", "Cherry blossom season in the home provinces"),
    ]


def row(key, english):
    if ";" in key or ";" in english or "\n" in english:
        raise ValueError("a cell may hold neither ';' nor a line break: " + key)
    return ";".join([key] + [english] * len(LANGUAGES)) + ";x"


def write_table(relative, rows):
    path = os.path.join(ROOT, "data", *relative.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = [";".join(["#CODE"] + LANGUAGES) + ";x"]
    lines += [row(key, text) for key, text in rows]
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp1252"))


def main():
    write_table("localisation/dates.csv", date_rows())
    write_table("localisation/text.csv", text_rows())
    write_table("mod/sakura/localisation/sakura.csv", mod_rows())


if __name__ == "__main__":
    main()
