#!/usr/bin/env python3
"""Writes a save of the Akitsu isles ten years into the game, data/save games/akitsu_decade.kdv: kalrun
plays the start save tests/fixtures/game/akitsu_start.kdv for ten years (every clan run by the AI), so
that the yearly series of the clans' provinces hold ten years and the families have had children.

    tools/gen_decade_save.py --kalrun build/kalrun [--start ...] [--output ...] [--days N]
"""
import argparse
import os

import sampleworld

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
START = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")
OUTPUT = os.path.join(ROOT, "data", "save games", "akitsu_decade.kdv")
# Ten years from 1560.1.1 and a day, so that the tenth new year's sample is taken.
DAYS = 3654


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kalrun", required=True, help="the kalrun program that plays the years")
    parser.add_argument("--start", default=START)
    parser.add_argument("--output", default=OUTPUT)
    parser.add_argument("--days", type=int, default=DAYS)
    arguments = parser.parse_args()
    with open(arguments.start, newline="") as file:
        start = file.read()
    text = sampleworld.run_kalrun(arguments.kalrun, ["load=decade_start", "days=%d" % arguments.days, "save=out"],
                                  saves={"decade_start": start}, prefix="akitsu_decade_")
    os.makedirs(os.path.dirname(arguments.output), exist_ok=True)
    with open(arguments.output, "w", newline="") as file:
        file.write(text)


if __name__ == "__main__":
    main()
