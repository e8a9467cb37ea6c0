#!/usr/bin/env python3
"""Writes a save of the Akitsu isles in which the player's ruler dies on his first day, data/save
games/akitsu_succession.kdv, from the start save tests/fixtures/game/akitsu_start.kdv.

The save names no player: its saved-games list offers the rulers by rank and id. The lord of Minase (the
holder of county 9) has event 19901 of data/events/akitsu_succession.txt waiting one day as a delayed
event on him: its one option is his death, and his heir takes over with the succession screen. The comet of
1560 counts as seen, so that no other window comes first.

His clan title is elective, and its voters have chosen: the lord himself and most of his vassals nominate
his kinsman the lord of the north (character 11), two vassals their own men. The clan title and the
kingdom beside it go to the lord of the north; the lands go by primogeniture to the eldest son
(character 10), who is the player's heir; the other nominees are the pretenders. The elected kinsman leads
by so many votes that the computer's monthly votes of the first days cannot overturn him: the heir is the
same whenever the player closes the event.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_succession_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import argparse
import os

import sampleworld
from gen_army_save import character, county_holder, find, id_block, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_succession.kdv")
EVENT = 19901
COUNTY = 9
CLAN_TITLE = "e_clanleader_3"
CHARACTER = 45
# The clan title's voters and their nominees, in the order the title keeps them: the lord (whose own vote
# weighs most), the lord of the north and two vassals for the lord of the north, two vassals for the lord
# of Tomari (character 39) and the eldest son. (The computer's voters follow their liege's nominee when
# they vote again, which the first of them do on the first day.)
NOMINATIONS = [(9, 11), (11, 11), (116, 11), (10, 11), (39, 39), (110, 10)]
# The line of succession the votes give, best first: the title's candidates as the game keeps them.
CANDIDATES = [11, 39, 10]


def scope(number, seed):
    return [["char", str(number)], ["seed", str(seed)]]


def add_last_day(text):
    """The save with the old lord's last day waiting on the lord of Minase."""
    save = parse(text)
    find(save, "flags").append(["comet_seen", [["status", "yes"], ["date", '"1560.1.1"']]])
    ruler = county_holder(save, COUNTY)
    character(save, ruler).append(["delayed_event", [
        ["event", str(EVENT)], ["days", "1"], ["scope", scope(ruler, 199010)],
        ["root_scope", scope(ruler, 199010)]]])
    elect_kinsman(save)
    return "\n".join(write(save)) + "\n"


def elect_kinsman(save):
    """The clan title under elective succession with the votes and the line of succession they give."""
    title = find(find(save, "title"), CLAN_TITLE)
    if title is None:
        raise SystemExit("the start save has no title " + CLAN_TITLE)
    if find(title, "holder") is None or find(find(title, "holder"), "id") != "9":
        raise SystemExit(CLAN_TITLE + " is not held by the lord of Minase in the start save")
    # A loaded title is elective unless it names another law: no succession_law line, the elective law.
    title[:] = [[key, value] for key, value in title
                if key not in ("succession_law", "nomination", "candidate")]
    for item in title:
        if item[0] == "law" and item[1] == '"succ_primogeniture"':
            item[1] = '"succ_feudal_elective"'
    at = max(i for i, (key, _) in enumerate(title) if key in ("holder", "law")) + 1
    blocks = [["nomination", [["voter", id_block(voter, CHARACTER)], ["nominee", id_block(nominee, CHARACTER)]]]
              for voter, nominee in NOMINATIONS]
    blocks += [["candidate", id_block(number, CHARACTER)] for number in CANDIDATES]
    title[at:at] = blocks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", help="the kalrun program, to write the save in the game's own form")
    parser.add_argument("--start", default=START)
    parser.add_argument("--output", default=OUTPUT)
    arguments = parser.parse_args()
    with open(arguments.start, newline="") as file:
        text = add_last_day(file.read())
    if arguments.kalrun:
        text = sampleworld.resave(arguments.kalrun, text, "succession")
    os.makedirs(os.path.dirname(arguments.output), exist_ok=True)
    with open(arguments.output, "w", newline="") as file:
        file.write(text)


if __name__ == "__main__":
    main()
