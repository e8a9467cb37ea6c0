#!/usr/bin/env python3
"""Writes a save of the Akitsu isles in which the player's ruler dies on his first day, data/save
games/akitsu_succession.kdv, from the start save tests/fixtures/game/akitsu_start.kdv.

The save names no player: its saved-games list offers the rulers by rank and id. The lord of Minase (the
holder of county 9) has event 19901 of data/events/akitsu_succession.txt waiting one day as a delayed
event on him: its one option is his death, and his heir takes over with the succession screen. The lines of
succession are the game's own (his death draws them anew): his heir takes every title he held, and the
other candidates of his clan title are the pretenders. The comet of 1560 counts as seen, so that no other
window comes first.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_succession_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import argparse
import os

import sampleworld
from gen_army_save import character, county_holder, find, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_succession.kdv")
EVENT = 19901
COUNTY = 9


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
    return "\n".join(write(save)) + "\n"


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
