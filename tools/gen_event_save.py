#!/usr/bin/env python3
"""Writes a save of the Akitsu isles in which an event waits for the player, data/save games/akitsu_event.kdv,
from the start save tests/fixtures/game/akitsu_start.kdv.

The save names no player: its saved-games list offers the rulers by rank and id, the lord of Asahara (the
holder of county 1) first. An envoy of the lord of Minase (the holder of county 9) is due at his gate:
event 19011 of data/events/akitsu_court.txt waits one day as a delayed event on him, FROM the lord of
Minase. The comet of 1560 counts as seen, so that no other window comes first. The first day played
opens the event window; each option keeps its answer in the variable envoy_answer.

With --kalrun, the program then loads the save and writes it again at once (days=0), which puts the
records in the form and key order that the game writes.

    tools/gen_event_save.py [--kalrun build/kalrun] [--start ...] [--output ...]
"""
import argparse
import os

import sampleworld
from gen_army_save import character, county_holder, find, parse, write

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_event.kdv")
EVENT = 19011


def scope(number, seed):
    return [["char", str(number)], ["seed", str(seed)]]


def add_envoy_event(text):
    """The save with the envoy's event waiting on the lord of Asahara."""
    save = parse(text)
    # The comet of 1560 counts as seen: its window, which the isles' first days bring, would open
    # over the envoy's.
    find(save, "flags").append(["comet_seen", [["status", "yes"], ["date", '"1560.1.1"']]])
    player, sender = county_holder(save, 1), county_holder(save, 9)
    character(save, player).append(["delayed_event", [
        ["event", str(EVENT)], ["days", "1"], ["scope", scope(player, 190110)],
        ["from_scope", scope(sender, 190110)], ["root_scope", scope(player, 190110)]]])
    return "\n".join(write(save)) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", help="the kalrun program, to write the save in the game's own form")
    parser.add_argument("--start", default=START)
    parser.add_argument("--output", default=OUTPUT)
    arguments = parser.parse_args()
    with open(arguments.start, newline="") as file:
        text = add_envoy_event(file.read())
    if arguments.kalrun:
        text = sampleworld.resave(arguments.kalrun, text, "event")
    os.makedirs(os.path.dirname(arguments.output), exist_ok=True)
    with open(arguments.output, "w", newline="") as file:
        file.write(text)


if __name__ == "__main__":
    main()
