#!/usr/bin/env python3
"""Writes a save of the Akitsu isles in which ninja clans serve the player, data/save games/akitsu_ninja.kdv,
from the start save tests/fixtures/game/akitsu_start.kdv.

The lord of Asahara (the holder of county 1) employs three of the five clans of data/common/ninjas.txt:
Kage no Mori and Kiri-gakure wait idle for orders, and the Ishiyama Band guards his court (a protect
mission, a quarter done). The other two clans have no employer yet. The lord is rich enough for any
mission the ninja view offers.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_ninja_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import os

import sampleworld
from gen_army_save import character, county_holder, find, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_ninja.kdv")
# The character id type of the saves.
CHARACTER_TYPE = 45
CLANS = 5


def mission(employer=None, mission_type=0, progress=0):
    fields = []
    if employer is not None:
        fields.append(["employer", [["id", str(employer)], ["type", str(CHARACTER_TYPE)]]])
    fields += [["progress", str(progress)], ["mission", str(mission_type)], ["discovered", "0"]]
    return ["ninja_mission", fields]


def add_ninja_clans(text):
    """The save with three clans serving the lord of Asahara."""
    save = parse(text)
    player = county_holder(save, 1)
    lord = character(save, player)
    wealth = next((item for item in lord if item[0] == "wealth"), None)
    if wealth:
        wealth[1] = "500.000"
    else:
        lord.append(["wealth", "500.000"])
    records = [mission(player), mission(player), mission(player, 2, 30)]
    records += [mission() for _ in range(CLANS - len(records))]
    save = [item for item in save if item[0] != "ninja"]
    save.append(["ninja", records])
    return "\n".join(write(save)) + "\n"


def main():
    sampleworld.derived_save_main(__doc__, START, OUTPUT, "ninja", add_ninja_clans)


if __name__ == "__main__":
    main()
