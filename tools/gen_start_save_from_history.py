#!/usr/bin/env python3
"""Writes the start save of the Akitsu isles from the scenario history: kalrun starts a new game in a copy
of data/ (history run to the start date, then the new-game completion) and saves it on the same day.

    tools/gen_start_save_from_history.py --kalrun build/kalrun [--output tests/fixtures/game/akitsu_start.kdv]

Two runs give the same bytes: the new game draws only from the seeded shared generator. The script
checks that by running kalrun twice and comparing the saves.
"""
import argparse
import os
import sys

import sampleworld

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")


def new_game_save(kalrun, mod):
    """Runs kalrun on a copy of data/ without a save to load (a new game from history); the saved text."""
    return sampleworld.run_kalrun(kalrun, ["days=0", "save=start"] + (["-mod", mod] if mod else []),
                                  output="start", prefix="akitsu_history_")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", required=True, help="the kalrun program")
    parser.add_argument("--output", default=FIXTURE)
    parser.add_argument("--mod", default="", help="a mod to start the game with")
    arguments = parser.parse_args()
    first = new_game_save(arguments.kalrun, arguments.mod)
    if new_game_save(arguments.kalrun, arguments.mod) != first:
        sys.exit("two new games from the same history differ")
    with open(arguments.output, "w", newline="\n") as file:
        file.write(first)


if __name__ == "__main__":
    main()
