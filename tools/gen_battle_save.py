#!/usr/bin/env python3
"""Writes the sample world's saves with a battle and a siege under way, data/save games/akitsu_battle.kdv
and data/save games/akitsu_siege.kdv, the ones the game setup's saved-games tab offers a player for the
battle and siege windows.

Both start from the start save tests/fixtures/game/akitsu_start.kdv with the armies and wars of
tools/gen_army_save.py. For the battle, the lord of Minase's host and the lord of Isonami's converge on
Kiriyama, where they meet on the 18th day: the program plays 19 days, so that the battle is a day old
(its armies may not yet retreat) when it is saved. For the siege, the lord of Minase's host crosses the
strait and lays siege to the castle of Asahara for some weeks. The computer's plans are left out of the
days played: its lords would send the hosts elsewhere.

    tools/gen_battle_save.py --kalrun build/kalrun [--battle | --siege] [--start ...] [--output ...]
"""
import argparse
import os

import sampleworld
from gen_army_save import BATTLE_ARMIES, BATTLE_WAR, SIEGE_ARMIES, SIEGE_DAYS, SIEGE_WAR, START, add_armies

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAVES = os.path.join(ROOT, "data", "save games")
BATTLE_DAYS = 19

# name: (armies, war, days played, output)
SCENES = {
    "battle": (BATTLE_ARMIES, BATTLE_WAR, BATTLE_DAYS, os.path.join(SAVES, "akitsu_battle.kdv")),
    "siege": (SIEGE_ARMIES, SIEGE_WAR, SIEGE_DAYS, os.path.join(SAVES, "akitsu_siege.kdv")),
}


def write_scene(kalrun, name, start, output=None):
    armies, war, days, default = SCENES[name]
    with open(start, newline="") as file:
        text = add_armies(file.read(), armies, war)
    text = sampleworld.run_kalrun(kalrun, ["load=" + name, "days=%d" % days, "threads=1", "noai", "save=out"],
                                  saves={name: text}, prefix="akitsu_%s_" % name)
    output = output or default
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", newline="") as file:
        file.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", required=True, help="the kalrun program, which plays the days")
    parser.add_argument("--start", default=START)
    parser.add_argument("--output", help="with --battle or --siege: where to write that one save")
    parser.add_argument("--battle", action="store_true", help="only the battle save")
    parser.add_argument("--siege", action="store_true", help="only the siege save")
    arguments = parser.parse_args()
    names = [n for n in SCENES if getattr(arguments, n)] or list(SCENES)
    if arguments.output and len(names) != 1:
        parser.error("--output needs --battle or --siege")
    for name in names:
        write_scene(arguments.kalrun, name, arguments.start, arguments.output)


if __name__ == "__main__":
    main()
