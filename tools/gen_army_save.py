#!/usr/bin/env python3
"""Writes a save of the Akitsu isles with armies on the move, tests/fixtures/game/akitsu_armies.kdv, from
the start save tests/fixtures/game/akitsu_start.kdv.

Two armies of two clans are added to their owners' demesnes: the lord of Minase marches across the
Minase strait into Asahara and on to Kiriyama, and the lord of Takase marches over land through Nakaoka
into Kawazoe. Each army's owner is
the holder of the county of the province it starts in, read from the start save, so the script runs
again unchanged when the start save is made anew (it stops with a message when the two owners turn out
to be of one dynasty). Armies and regiments take ids above every id of those kinds in the start save,
and the save's unit counter is raised to the last army id.

With --battle it writes tests/fixtures/game/akitsu_battle.kdv instead: two clans at war (a war record
between their clan titles is added) whose armies converge on Kiriyama, the Minase host over the strait
through Asahara and the Isonami host over the Hino river through Hinokuni.

With --siege it writes tests/fixtures/game/akitsu_siege.kdv instead: the clan of Minase at war with the
clan of Asahara, whose castle the Minase host, over the strait, has been besieging for some weeks. This
needs --kalrun: the program plays the weeks of the march and the siege.

With --data it writes the sample world's save data/save games/akitsu_armies.kdv instead, the one the game
setup's saved-games tab offers a player (use it with --kalrun).

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the new
records in the form and key order that the game writes.

    tools/gen_army_save.py [--battle | --siege | --data] [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import argparse
import os
import re
import sys

import sampleworld

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_armies.kdv")
BATTLE_OUTPUT = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_battle.kdv")
SIEGE_OUTPUT = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_siege.kdv")
DATA_OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_armies.kdv")

# The armies: name, the province it stands in (its owner holds that province's county), the provinces of
# its path in order (each a neighbour of the one before), and its regiments as (type, strength, home)
# with home 0 for a retinue regiment. Minase (9) reaches Asahara (1) only over the strait.
ARMIES = [
    ("Minase Vanguard", 9, [1, 2], [("samurai", "1.000", 0), ("ashigaru", "0.800", 9), ("cavalry", "1.000", 0)]),
    ("Takase Host", 4, [22, 20], [("ashigaru", "1.000", 4), ("archers", "0.900", 0)]),
]

# The armies of --battle: the lord of Minase (9) crosses the strait into Asahara (1) and goes on to
# Kiriyama (2); the lord of Isonami (7) crosses the Hino river into Hinokuni (5) and goes on to Kiriyama.
BATTLE_ARMIES = [
    ("Minase Host", 9, [1, 2], [("samurai", "1.000", 0), ("ashigaru", "1.000", 9), ("ashigaru", "1.000", 9),
                                ("archers", "1.000", 0), ("cavalry", "1.000", 0)]),
    ("Isonami Host", 7, [5, 2], [("samurai", "1.000", 0), ("ashigaru", "1.000", 7), ("ashigaru", "0.900", 7),
                                 ("archers", "1.000", 0)]),
]
# The war of --battle between the clans of the two armies' owners (their clan titles' keys).
BATTLE_WAR = ("Strait War", "e_clanleader_3", "e_clanleader_4")

# The army of --siege: the lord of Minase (9) crosses the strait into Asahara (1), a castle of the clan
# of Kiriyama, and besieges it; the war between the two clans; the days played before the save.
SIEGE_ARMIES = [
    ("Minase Besiegers", 9, [1], [("samurai", "1.000", 0), ("ashigaru", "1.000", 9), ("ashigaru", "1.000", 9),
                                  ("ashigaru", "1.000", 9), ("archers", "1.000", 0), ("cavalry", "1.000", 0)]),
]
SIEGE_WAR = ("Siege of the Strait", "e_clanleader_3", "e_clanleader_1")
SIEGE_DAYS = 40


def parse(text):
    """The save as a tree: a list of [key, value] with value a string or such a list. Bare values of a
    list block (levy troops and the like) are kept as [None, value]."""
    tokens = re.findall(r'"[^"]*"|[{}=]|[^\s{}=]+', text)
    position = 0

    def block():
        nonlocal position
        items = []
        while position < len(tokens) and tokens[position] != "}":
            token = tokens[position]
            position += 1
            if position < len(tokens) and tokens[position] == "=":
                position += 1
                if tokens[position] == "{":
                    position += 1
                    items.append([token, block()])
                    position += 1  # the closing brace
                else:
                    items.append([token, tokens[position]])
                    position += 1
            else:
                items.append([None, token])
        return items

    return block()


def write(items, depth=0):
    lines = []
    pad = "\t" * depth
    if items and all(key is None for key, _ in items):
        return [pad + " ".join(value for _, value in items) + " "]
    for key, value in items:
        if isinstance(value, list):
            lines += [pad + key + "=", pad + "{"] + write(value, depth + 1) + [pad + "}"]
        elif key is None:
            lines.append(pad + value)
        else:
            lines.append(pad + key + "=" + value)
    return lines


def find(items, key):
    return next((value for k, value in items if k == key), None)


def id_block(number, kind):
    return [["id", str(number)], ["type", str(kind)]]


def highest_id(items, kind):
    """The highest id of the kind anywhere in the tree."""
    best = 0
    for key, value in items:
        if isinstance(value, list):
            if find(value, "type") == str(kind) and (find(value, "id") or "").isdigit():
                best = max(best, int(find(value, "id")))
            best = max(best, highest_id(value, kind))
    return best


def county_holder(save, province):
    record = find(save, str(province))
    county = find(record, "title") if record else None
    holder = find(find(find(save, "title") or [], county.strip('"')) or [], "holder") if county else None
    if not holder:
        sys.exit("province %d has no county holder in the start save" % province)
    return int(find(holder, "id"))


def character(save, number):
    record = find(find(save, "character"), str(number))
    if record is None:
        sys.exit("character %d is missing from the start save" % number)
    return record


def army_block(number, name, owner, location, path, regiments, next_regiment):
    fields = [
        ["id", id_block(number, 41)],
        ["name", '"%s"' % name],
        ["movement_progress", "0.000"],
        ["path", [[None, str(p)] for p in path]],
        ["location", str(location)],
    ]
    for kind, strength, home in regiments:
        next_regiment += 1
        regiment = [
            ["id", id_block(next_regiment, 42)],
            ["type", '"%s"' % kind],
            ["strength", strength],
            ["morale", "1.000"],
        ]
        if home:
            regiment.append(["home", str(home)])
        regiment += [
            ["name", '"%s %d"' % (name, next_regiment)],
            ["owner", id_block(owner, 45)],
            ["original_owner", id_block(owner, 45)],
            ["builder", id_block(owner, 45)],
        ]
        fields.append(["regiment", regiment])
    return fields, next_regiment


def add_war(save, war):
    """A war record between the clan titles, begun on the save's date, after the save's active wars."""
    name, attacker, defender = war
    date = find(save, "date")
    for clan in (attacker, defender):
        if find(find(save, "title") or [], clan) is None:
            sys.exit("clan title %s is missing from the start save" % clan)
    record = [["name", '"%s"' % name], ["attacker", '"%s"' % attacker], ["defender", '"%s"' % defender],
              ["action", date], ["started", date], ["attacker_score", "0"], ["defender_score", "0"]]
    last = max(i for i, item in enumerate(save) if item[0] in ("war", "active_war"))
    save.insert(last + 1, ["active_war", record])


def add_armies(text, armies=ARMIES, war=None):
    save = parse(text)
    next_army = max(highest_id(save, 41), int(find(save, "unit") or 0))
    next_regiment = highest_id(save, 42)
    dynasties = set()
    for name, location, path, regiments in armies:
        owner = county_holder(save, location)
        record = character(save, owner)
        dynasty = find(find(record, "dynasty") or [], "id")
        if dynasty in dynasties:
            sys.exit("the armies' owners are of one dynasty (%s): choose other provinces" % dynasty)
        dynasties.add(dynasty)
        demesne = find(record, "demesne")
        if demesne is None:
            demesne = []
            record.append(["demesne", demesne])
        next_army += 1
        army, next_regiment = army_block(next_army, name, owner, location, path, regiments, next_regiment)
        demesne.append(["army", army])
    for item in save:
        if item[0] == "unit":
            item[1] = str(next_army)
    if war:
        add_war(save, war)
    return "\n".join(write(save)) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", help="the kalrun program, to write the save in the game's own form")
    parser.add_argument("--start", default=START)
    parser.add_argument("--output")
    parser.add_argument("--battle", action="store_true", help="the two clans at war instead")
    parser.add_argument("--siege", action="store_true", help="a castle besieged instead (needs --kalrun)")
    parser.add_argument("--data", action="store_true", help="the sample world's save instead of the fixture")
    arguments = parser.parse_args()
    if arguments.siege and not arguments.kalrun:
        sys.exit("--siege needs --kalrun: the program plays the march and the siege")
    output = arguments.output or (SIEGE_OUTPUT if arguments.siege else BATTLE_OUTPUT if arguments.battle else
                                  DATA_OUTPUT if arguments.data else OUTPUT)
    with open(arguments.start, newline="") as file:
        if arguments.battle:
            text = add_armies(file.read(), BATTLE_ARMIES, BATTLE_WAR)
        elif arguments.siege:
            text = add_armies(file.read(), SIEGE_ARMIES, SIEGE_WAR)
        else:
            text = add_armies(file.read())
    if arguments.siege:
        text = sampleworld.run_kalrun(arguments.kalrun, ["load=siege", "days=%d" % SIEGE_DAYS, "save=out"],
                                      saves={"siege": text}, prefix="akitsu_siege_")
    elif arguments.kalrun:
        text = sampleworld.resave(arguments.kalrun, text, "armies")
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", newline="") as file:
        file.write(text)


if __name__ == "__main__":
    main()
