#!/usr/bin/env python3
"""Writes a save of the Akitsu isles in the middle of things, tests/fixtures/game/akitsu_midgame.kdv, from the
start save tests/fixtures/game/akitsu_start.kdv.

The start save is made from the scenario history, which says families, hostages, wars and their truces,
castles and running modifiers. What a running game keeps and the history has no words for is added here:

- Kiriyama's stone walls under construction, driven by the county's holder at his building action there
  (a construction whose builder leaves the province or his action stalls);
- every castle's levy spent down to a quarter of its men, so that the months show them reinforced;
- Kiku of the Kiriya, not yet of age, betrothed to Sadatsugu of the Mizusawa, a pledge after the truce of
  the two clans;
- the votes for the next head of the Mizusawa, who elect their heads: the old lord backs his eldest son
  Sadayuki, who votes for himself, and Yoshitaka of the north stands for himself;
- the clans' religious factions;
- Mizuho's flags, variables and a raised base tax;
- a marshal already drilling the levies of one of his lord's provinces (his job action there);
- a refusal remembered: Kurogane Kagenori turned down Asahara Nobuhide's offer to exchange hostages, and
  will not hear it again until March.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the new
records in the form and key order that the game writes.

    tools/gen_midgame_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import os
import sys

import sampleworld
from gen_army_save import find, id_block, parse, write
from gen_offers_save import interaction_record

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_midgame.kdv")
BUILDINGS = os.path.join(ROOT, "data", "common", "buildings.txt")

# The construction: province, building key, start date, end date; its county, whose holder builds it at a
# building action of the kind (0 and 1 buildings, 2 the trade post) with the skill.
CONSTRUCTION = (2, "stone_walls", "1559.10.1", "1560.10.1")
BUILDER = ("c_kiriyama", 1, 6)
# The share of its maximum that every castle's levy holds.
LEVY_SHARE = 0.25
# The betrothed pair (character ids), each written under the other.
BETROTHAL = (25, 15)
# Nominations: title key, [(voter, nominee)].
NOMINATIONS = ("e_clanleader_3", [(9, 10), (11, 11), (10, 10)])
# The clans' religious factions: 0 buddhist, 1 shinto, 2 christian.
FACTIONS = {"e_clanleader_1": 0, "e_clanleader_2": 1, "e_clanleader_3": 0}
# Mizuho (3): a flag, a variable and a raised base tax.
MIZUHO = 3
MIZUHO_FLAG = ("pirate_haven", "1559.8.15")
MIZUHO_VARIABLE = ("harbour_fees", "2.500")
MIZUHO_BASE_TAX = "14.000"
# The acting councillor: character, province, job action (its index in job_actions.txt, counted from 1).
ACTING_COUNCILLOR = (14, 4, 3)
# The remembered refusal: who refused, the offer's keyword, who made it, his opinion then, the day it is
# forgotten.
REFUSAL = (68, "offer_alliance_interaction", 1, -10, "1560.3.10")


def building_index(key):
    """The index the game gives the building type: every building block of every holding block of
    buildings.txt, counted from 1 in file order."""
    with open(BUILDINGS, newline="") as file:
        text = "\n".join(line.split("#", 1)[0] for line in file.read().splitlines())
    index = 0
    for _, holding in parse(text):
        for name, value in holding if isinstance(holding, list) else []:
            if isinstance(value, list):
                index += 1
                if name == key:
                    return index
    sys.exit("no building %s in %s" % (key, BUILDINGS))


def record(items, key, what):
    found = find(items, key)
    if found is None:
        sys.exit("%s %s is missing from the start save" % (what, key))
    return found


def insert_after(items, keys, item):
    """Inserts the item after the last of the items whose key is among the keys (at the end when none)."""
    last = max((i for i, (k, _) in enumerate(items) if k in keys), default=len(items) - 1)
    items.insert(last + 1, item)


def add_construction(save):
    province, key, start, end = CONSTRUCTION
    castle = record(record(save, str(province), "province"), "castle", "castle of province")
    if find(castle, key) is not None:
        sys.exit("province %d has built its %s already" % (province, key))
    county, kind, skill = BUILDER
    holder = find(record(record(save, "title", "block"), county, "title"), "holder")
    if holder is None:
        sys.exit("%s has no holder to build in province %d" % (county, province))
    builder = find(holder, "id")
    construction = [["start_date", '"%s"' % start], ["date", '"%s"' % end], ["building", str(building_index(key))],
                    ["character", id_block(builder, 45)]]
    insert_after(castle, ("type",), ["building_construction", construction])
    character = record(record(save, "character", "block"), builder, "character")
    character += [["building_action", str(kind)], ["action_location", str(province)], ["building_skill", str(skill)]]


def spend_levies(save):
    for key, province in save:
        castle = find(province, "castle") if isinstance(province, list) and key.isdigit() else None
        levy = find(castle, "levy") if castle else None
        if not levy:
            continue
        troops = find(levy, "troops")
        maximum = find(levy, "maxValue")
        for i, (_, value) in enumerate(maximum):
            troops[i][1] = "%.3f" % (float(value) * LEVY_SHARE)


def add_betrothal(save):
    characters = record(save, "character", "block")
    first, second = BETROTHAL
    for one, other in ((first, second), (second, first)):
        insert_after(record(characters, str(one), "character"), ("host", "employer", "dynasty"),
                     ["betrothal", id_block(other, 45)])


def add_title_state(save):
    titles = record(save, "title", "block")
    key, votes = NOMINATIONS
    title = record(titles, key, "title")
    for voter, nominee in votes:
        title.append(["nomination", [["voter", id_block(voter, 45)], ["nominee", id_block(nominee, 45)]]])
    for key, faction in FACTIONS.items():
        record(titles, key, "title").append(["faction", str(faction)])


def add_mizuho_state(save):
    province = record(save, str(MIZUHO), "province")
    flag, date = MIZUHO_FLAG
    record(province, "flags", "flags of province").append([flag, [["status", "yes"], ["date", '"%s"' % date]]])
    name, value = MIZUHO_VARIABLE
    record(province, "variables", "variables of province").append([name, value])
    province.append(["base_tax", MIZUHO_BASE_TAX])


def add_acting_councillor(save):
    number, province, action = ACTING_COUNCILLOR
    character = record(record(save, "character", "block"), str(number), "character")
    if find(character, "job_title") is None:
        sys.exit("character %d holds no office" % number)
    character += [["action_location", str(province)], ["action", str(action)]]


def add_refusal(save):
    """Marks the refusing character's record; the marker becomes the keyless refusal record when written.
    The refused offer takes the next number of the game's interaction counter."""
    number, keyword, actor, opinion, date = REFUSAL
    record(record(save, "character", "block"), str(number), "character").append(["rejected", "@rejected@"])
    for i, (key, value) in enumerate(save):
        if key == "interaction_id":
            interaction = int(value)
            save[i][1] = str(interaction + 1)
            break
    else:
        sys.exit("the start save has no interaction counter")
    return interaction_record(keyword, actor, number, interaction, [],
                              ["opinion=%d" % opinion, 'date="%s"' % date])


def midgame(text):
    save = parse(text)
    add_construction(save)
    spend_levies(save)
    add_betrothal(save)
    add_title_state(save)
    add_mizuho_state(save)
    add_acting_councillor(save)
    refusal = add_refusal(save)
    lines = []
    for line in write(save):
        if line.strip() == "rejected=@rejected@":
            pad = line[:len(line) - len(line.lstrip("\t"))]
            lines += [pad + "rejected=", pad + "{"] + [pad + "\t" + entry for entry in refusal] + [pad + "}"]
        else:
            lines.append(line)
    return "\n".join(lines) + "\n"


def main():
    sampleworld.derived_save_main(__doc__, START, OUTPUT, "midgame", midgame)


if __name__ == "__main__":
    main()
