#!/usr/bin/env python3
"""Writes a save of the Akitsu isles for the military and religion views, data/save games/
akitsu_retinue.kdv, from the sample world's armies save data/save games/akitsu_armies.kdv.

The lord of Minase (the holder of county 9), who has his host on the march and a retinue of his own, has
just held a temple festival: its event modifier (shinto_relation 1) lasts into the next century and is
counted in his saved modifier sum, so that he favours the followers of the kami and may side with them.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_retinue_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import argparse
import os

import sampleworld
from gen_army_save import character, county_holder, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "data", "save games", "akitsu_armies.kdv")
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_retinue.kdv")
COUNTY = 9


def add_festival(text):
    """The save with the temple festival's modifier on the lord of Minase."""
    save = parse(text)
    lord = character(save, county_holder(save, COUNTY))
    modifier = ["modifier", [["modifier", '"temple_festival"'], ["date", '"1600.1.1"'], ["inherit", "no"],
                             ["hidden", "no"]]]
    # Before the modifier sum, as the game writes a character's modifiers.
    at = next((i for i, (key, _) in enumerate(lord) if key == "modifier_sum"), len(lord))
    lord.insert(at, modifier)
    # The saved sum is what a loaded game reads until the modifiers change: it counts the festival too.
    total = next((value for key, value in lord if key == "modifier_sum"), None)
    if total is not None:
        entry = next((item for item in total if item[0] == "shinto_relation"), None)
        if entry:
            entry[1] = "%.3f" % (float(entry[1]) + 1.0)
        else:
            total.append(["shinto_relation", "1.000"])
    return "\n".join(write(save)) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", help="the kalrun program, to write the save in the game's own form")
    parser.add_argument("--start", default=START)
    parser.add_argument("--output", default=OUTPUT)
    arguments = parser.parse_args()
    with open(arguments.start, newline="") as file:
        text = add_festival(file.read())
    if arguments.kalrun:
        text = sampleworld.resave(arguments.kalrun, text, "retinue")
    os.makedirs(os.path.dirname(arguments.output), exist_ok=True)
    with open(arguments.output, "w", newline="") as file:
        file.write(text)


if __name__ == "__main__":
    main()
