#!/usr/bin/env python3
"""Writes a save of the Akitsu isles with ninja missions under way, tests/fixtures/game/akitsu_ninja.kdv,
from the start save tests/fixtures/game/akitsu_start.kdv.

The five clans of data/common/ninjas.txt are each at work:

- Kage no Mori, for the lord of Minase, near the end of an attempt on the life of a member of the court
  of the lord of Asahara;
- Kiri-gakure guards the lord of Asahara, so the attempt above runs against a guarded court;
- Ishiyama Band weakens the defences of Nakaoka for the lord of Takase;
- Tsukikage spreads rumours against the lord of Nakaoka for the lord of Isonami;
- Hebi-ryu waits for the orders of the lord of Minase.

Each employer and target is read from the start save (the holder of a county, a member of a court), so
the script runs again unchanged when the start save is made anew. add_ninja_missions(text) is the step
other generators call to put the same missions into their saves.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_ninja_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import os
import sys

import sampleworld
from gen_army_save import county_holder, find, id_block, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_ninja.kdv")

# Mission type numbers, by their names in ninjas.txt.
IDLE, ASSASSINATE, PROTECT, WEAKEN_DEFENSES, UNDERMINE_HONOR = 0, 1, 2, 5, 8


def court_member(save, lord):
    """The first living member of the lord's court other than the lord himself, in the save's order."""
    for number, record in find(save, "character"):
        host = find(record, "host")
        if number != str(lord) and host and find(host, "id") == str(lord) and find(record, "job_title") is None:
            return int(number)
    sys.exit("the court of character %d has no member in the start save" % lord)


def mission(employer=None, target=None, province=0, progress=0, kind=IDLE, discovered=0):
    fields = []
    if target:
        fields.append(["target", id_block(target, 45)])
    if employer:
        fields.append(["employer", id_block(employer, 45)])
    if province:
        fields.append(["province", str(province)])
    fields += [["progress", str(progress)], ["mission", str(kind)], ["discovered", str(discovered)]]
    return fields


def add_ninja_missions(text):
    save = parse(text)
    minase, asahara = county_holder(save, 9), county_holder(save, 1)
    takase, nakaoka, isonami = county_holder(save, 4), county_holder(save, 22), county_holder(save, 7)
    courtier = court_member(save, asahara)
    records = [
        mission(minase, courtier, 1, 380, ASSASSINATE, 400),
        mission(asahara, None, 0, 20, PROTECT),
        mission(takase, None, 22, 150, WEAKEN_DEFENSES, 170),
        mission(isonami, nakaoka, 22, 120, UNDERMINE_HONOR, 140),
        mission(minase),
    ]
    save = [item for item in save if item[0] != "ninja"]
    save.append(["ninja", [["ninja_mission", record] for record in records]])
    return "\n".join(write(save)) + "\n"


if __name__ == "__main__":
    sampleworld.derived_save_main(__doc__, START, OUTPUT, "ninja", add_ninja_missions)
