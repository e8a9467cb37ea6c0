#!/usr/bin/env python3
"""Writes a save of the Akitsu isles for the military and religion views, data/save games/
akitsu_retinue.kdv, from the sample world's armies save data/save games/akitsu_armies.kdv.

The lord of Minase (the holder of county 9), who has his host on the march and a retinue of his own, has
just held a temple festival: its event modifier (shinto_relation 1) lasts into the next century and is
counted in his saved modifier sum, so that he favours the followers of the kami and may side with them.

His retinue is growing: one order of new regiments, a foot regiment being recruited (its days counting down)
and two rider regiments queued behind it; the lord of Kiriya (character 5) has an order of his own, which
the lord's panel does not show. A ronin band of the Sugiura (a new character, its leader) rests in Minase,
the lord's own province, long enough to be offered to him on his panel; it is the one band of the isles,
and the target number of bands is one, so that no other band gathers while a test plays.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_retinue_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import argparse
import os

import sampleworld
from gen_army_save import character, county_holder, find, id_block, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "data", "save games", "akitsu_armies.kdv")
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_retinue.kdv")
COUNTY = 9
CHARACTER = 45
RONIN_DYNASTY = 25
# The order of new regiments of the lord: the first kind is being recruited, with these days left.
ORDER = ["infantry", "cavalry", "cavalry"]
ORDER_DAYS = 12
OTHER_OWNER = 5
# The band's days before it moves on: longer than any test plays.
BAND_DAYS = 200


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
    add_retinue_orders(save, county_holder(save, COUNTY))
    return "\n".join(write(save)) + "\n"


def ronin(number, province):
    """A ronin of the Sugiura, his own host and employer, at rest in the province."""
    own = id_block(number, CHARACTER)
    return [["birth_name", '"Hayato"'], ["ronin", "yes"], ["province", str(province)],
            ["birth_date", '"1528.5.14"'], ["death_date", '"1.1.1"'],
            ["attributes", [["martial", "8"], ["diplomacy", "3"], ["intrigue", "2"]]],
            ["trait", '"patient"'], ["wealth", "0.000"], ["current_income", "0.000"], ["fertility", "0.700"],
            ["health", "5.000"], ["honor", "30.000"], ["culture", '"Japanese"'],
            ["dynasty", id_block(RONIN_DYNASTY, 46)], ["employer", own], ["host", own], ["demesne", []],
            ["dna", '"bphdommcfna"']]


def add_retinue_orders(save, lord):
    """The lord's order of new regiments, another lord's order and a ronin band in the lord's province."""
    manager = find(save, "retinue")
    if manager is None or any(key in ("retinue", "recruit") for key, _ in manager):
        raise SystemExit("the start save's retinue block is missing or not empty")
    # (The player record's null character, 4294967295, is no id to count from.)
    characters = find(save, "character")
    leader = max(int(key) for key, _ in characters if key and key.isdigit()) + 1
    characters.append([str(leader), ronin(leader, COUNTY)])
    band = ["retinue", [["id", "1"], ["name", '""'], ["leader", id_block(leader, CHARACTER)], ["cavalry", "1"],
                        ["infantry", "4"], ["arquebus", "0"], ["province", "0"],
                        ["history", [[None, "%d 0 0 0 0 0 0 0" % COUNTY]]], ["days", str(BAND_DAYS)]]]
    order = ["recruit", [["id", "2"], ["owner", id_block(lord, CHARACTER)]] +
             [[kind, "yes"] for kind in ORDER] + [["days", str(ORDER_DAYS)]]]
    other = ["recruit", [["id", "3"], ["owner", id_block(OTHER_OWNER, CHARACTER)], ["cavalry", "yes"],
                         ["days", "20"]]]
    manager[:] = [band, order, other, ["total", "1"], ["id", "3"]]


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
