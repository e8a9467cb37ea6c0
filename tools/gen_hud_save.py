#!/usr/bin/env python3
"""Writes the sample world's save data/save games/akitsu_hud.kdv, where the panels of the in-game screen
have something to show, from the start save tests/fixtures/game/akitsu_start.kdv.

The lord of Minase (the holder of Minase, 9), the save's player, is at war with the clan of Asahara:

- his host has crossed the strait into Asahara (1) and besieges its castle, and a second, smaller army of
  his stands beside it (two armies to merge);
- a horse ranch is laid out at his castle of Minase, and two regiments of his own retinue are being recruited;
- the lord of Takase (the holder of Takase, 4) offers him an alliance, waiting for his answer.

The program plays the weeks of the march and the siege without the computer's plans (kalrun noai), then
the offer is added (so that nobody answers it for him) and the save is written again in the game's own
form.

    tools/gen_hud_save.py --kalrun build/kalrun [--start ...] [--output ...]
"""
import argparse
import os
import sys

import sampleworld
from gen_army_save import (START, SIEGE_ARMIES, SIEGE_WAR, add_armies, army_block, character, county_holder,
                           find, highest_id, parse, write)
from gen_offers_save import interaction_record

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_hud.kdv")

PLAYER_PROVINCE = 9
SENDER_PROVINCE = 4
# The second army of the player, in the province his host besieges.
RESERVE = ("Minase Reserve", 1, [("ashigaru", "1.000", 9), ("archers", "0.800", 0)])
# A horse ranch (the fourth building of a castle) and its days.
BUILDING = 3
BUILD_START, BUILD_END = "1560.1.1", "1560.8.29"
# The player's retinue recruitment: its queued regiments and the days left of the first.
RECRUIT_QUEUE = ["infantry", "infantry"]
RECRUIT_DAYS = 90
DAYS = 40
OFFER = "offer_alliance_interaction"


def prepare(text):
    text = add_armies(text, SIEGE_ARMIES, SIEGE_WAR)
    save = parse(text)
    player = county_holder(save, PLAYER_PROVINCE)
    # The reserve: a second army of the player's, its ids after every other army and regiment.
    number = max(highest_id(save, 41), int(find(save, "unit") or 0)) + 1
    name, location, regiments = RESERVE
    army, _ = army_block(number, name, player, location, [], regiments, highest_id(save, 42))
    find(character(save, player), "demesne").append(["army", army])
    for item in save:
        if item[0] == "unit":
            item[1] = str(number)
        elif item[0] == "player":
            item[1] = [["id", str(player)], ["type", "45"]]
    castle = find(find(save, str(PLAYER_PROVINCE)), "castle")
    if castle is None or find(castle, "building_construction") is not None:
        sys.exit("province %d has no castle, or builds already" % PLAYER_PROVINCE)
    # Without a builder: a builder away from the castle (the lord is with his host) would stall the work.
    castle.insert(1, ["building_construction", [
        ["start_date", '"%s"' % BUILD_START], ["date", '"%s"' % BUILD_END], ["building", str(BUILDING)]]])
    retinue = find(save, "retinue")
    counter = int(find(retinue, "id") or 0) + 1
    recruit = [["id", str(counter)], ["owner", [["id", str(player)], ["type", "45"]]]]
    recruit += [[kind, "yes"] for kind in RECRUIT_QUEUE] + [["days", str(RECRUIT_DAYS)]]
    position = next(i for i, item in enumerate(retinue) if item[0] == "total")
    retinue.insert(position, ["recruit", recruit])
    for item in retinue:
        if item[0] == "id":
            item[1] = str(counter)
    return "\n".join(write(save)) + "\n", player, county_holder(save, SENDER_PROVINCE)


def add_offer(text, player, sender):
    """The offer as a record of the player's queue of incoming offers, added on the save's date. The
    text is the game's own, so the player's character record is found by its lines."""
    lines = text.split("\n")
    date = next(line for line in lines if line.startswith("date=")).split("=", 1)[1]
    counter = next(i for i, line in enumerate(lines) if line.startswith("interaction_id="))
    number = int(lines[counter].split("=", 1)[1]) + 1
    lines[counter] = "interaction_id=%d" % number
    start = lines.index("character=")
    head = lines.index("\t%d=" % player, start)
    end = lines.index("\t}", head)
    if any(line == "\t\tcharacter_action=" for line in lines[head:end]):
        sys.exit("character %d has offers waiting already" % player)
    record = interaction_record(OFFER, sender, player, number, [], ["added=%s" % date])
    block = ["\t\tcharacter_action=", "\t\t{"] + ["\t\t\t" + line for line in record] + ["\t\t}"]
    return "\n".join(lines[:end] + block + lines[end:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", required=True, help="the kalrun program that plays the siege's weeks")
    parser.add_argument("--start", default=START)
    parser.add_argument("--output", default=OUTPUT)
    arguments = parser.parse_args()
    with open(arguments.start, newline="") as file:
        text, player, sender = prepare(file.read())
    text = sampleworld.run_kalrun(arguments.kalrun, ["load=hud", "days=%d" % DAYS, "noai", "save=out"],
                                  saves={"hud": text}, prefix="akitsu_hud_")
    text = sampleworld.resave(arguments.kalrun, add_offer(text, player, sender), "hud")
    with open(arguments.output, "w", newline="") as file:
        file.write(text)


if __name__ == "__main__":
    main()
