#!/usr/bin/env python3
"""Writes the start save of the Akitsu isles from the scenario history: kalrun starts a new game in a copy
of data/ (history run to the start date, then the new-game completion) and saves it on the same day.

    tools/gen_start_save_from_history.py --kalrun build/kalrun [--output tests/fixtures/game/akitsu_start.kdv]

Two runs give the same bytes: the new game draws only from the seeded shared generator. The script
checks that by running kalrun twice and comparing the saves.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "game", "akitsu_start.kdv")


def new_game_save(kalrun, mod):
    """Runs kalrun on a copy of data/ without a save to load (a new game from history); the saved text."""
    folder = tempfile.mkdtemp(prefix="akitsu_history_")
    try:
        data = os.path.join(ROOT, "data")
        for name in os.listdir(data):
            if name in ("logs", "save games"):
                continue
            source = os.path.join(data, name)
            target = os.path.join(folder, name)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, target)
        os.makedirs(os.path.join(folder, "save games"))
        command = [os.path.abspath(kalrun), "days=0", "save=start"]
        if mod:
            command += ["-mod", mod]
        run = subprocess.run(command, cwd=folder, env=dict(os.environ, BRENNAGARD_HEADLESS="1"),
                             capture_output=True, text=True)
        if run.returncode != 0:
            lines = run.stderr.strip().splitlines()
            sys.exit("kalrun failed: " + (lines[-1] if lines else "exit code %d" % run.returncode))
        with open(os.path.join(folder, "save games", "start.kdv"), newline="") as file:
            return file.read()
    finally:
        shutil.rmtree(folder)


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
