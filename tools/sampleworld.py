"""Runs kalrun in a throw-away copy of the sample world in data/ and answers the save it wrote. Shared by
the scripts that make the test fixtures from the sample world."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_kalrun(kalrun, arguments, saves=None, output="out", prefix="akitsu_"):
    """Copies data/ (without logs and saves) to a temporary folder, writes each `saves` entry (name ->
    text) into its "save games", runs kalrun with the arguments there and answers the text of the save
    `output`. A failed run ends the script with kalrun's last error line."""
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        data = os.path.join(ROOT, "data")
        for name in os.listdir(data):
            if name in ("logs", "save games"):
                continue
            source = os.path.join(data, name)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, os.path.join(folder, name))
        os.makedirs(os.path.join(folder, "save games"))
        for name, text in (saves or {}).items():
            with open(os.path.join(folder, "save games", name + ".kdv"), "w", newline="") as file:
                file.write(text)
        run = subprocess.run([os.path.abspath(kalrun)] + arguments, cwd=folder,
                             env=dict(os.environ, BRENNAGARD_HEADLESS="1"), capture_output=True, text=True)
        if run.returncode != 0:
            lines = run.stderr.strip().splitlines()
            sys.exit("kalrun failed: " + (lines[-1] if lines else "exit code %d" % run.returncode))
        with open(os.path.join(folder, "save games", output + ".kdv"), newline="") as file:
            return file.read()
    finally:
        shutil.rmtree(folder)


def resave(kalrun, text, name):
    """Loads the save text in a copy of data/ and saves it again at once, which puts every record in the
    form and key order that the game writes; the saved text."""
    return run_kalrun(kalrun, ["load=" + name, "days=0", "save=out"], saves={name: text},
                      prefix="akitsu_%s_" % name)


def derived_save_main(doc, start, output, name, transform):
    """The command line of a generator that writes a fixture save from another one: reads --start, applies
    transform to its text, puts the result in the game's own form when --kalrun is given (saved under
    name), and writes --output."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--kalrun", help="the kalrun program, to write the save in the game's own form")
    parser.add_argument("--start", default=start)
    parser.add_argument("--output", default=output)
    arguments = parser.parse_args()
    with open(arguments.start, newline="") as file:
        text = transform(file.read())
    if arguments.kalrun:
        text = resave(arguments.kalrun, text, name)
    with open(arguments.output, "w", newline="") as file:
        file.write(text)
