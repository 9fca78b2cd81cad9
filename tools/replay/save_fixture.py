#!/usr/bin/env python3
"""Makes a save file fixture: the prefs.sqlite3 that today's build leaves after two levels, the
settings switched and money and upgrades bought in the template showcase, for the test that
loads it with every later build (OldSaveTest).

    tools/replay/save_fixture.py --game build/release/glitterpot --out tests/data/saves/NAME.sqlite3

On one new data folder, headless: the golden play level-change.rec (Avocado and Balloons done),
the Showcase scene's settings (sound effects off in the settings pop-up, then the sound widget),
and the golden play template-showcase.rec (coins, both upgrades, the offline earnings, XP, a
score). Each step starts its clock an hour after the one before. It prints every stored value.

A fixture is made once, when the stored format is what it is; when the format changes on
purpose, the old fixture stays and a new one is added beside it.
"""
import argparse
import base64
import gzip
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOLDEN = os.path.join(ROOT, "tests", "data", "golden")
HOUR_MS = 3600 * 1000

# The Showcase page at 540 x 960, from the bottom left: the info pop-up's OK, the gear, the
# settings pop-up's sound switch and its Close, the sound widget.
SETTINGS = """# clock: %d
100 tap 270 365
160 tap 482 788
230 tap 390 550
300 tap 270 330
380 tap 90 788
470 quit
"""


def run(exe, data, script, scene=None):
    args = [exe, "--headless", "--data-dir", data, "--input", script]
    if scene:
        args += ["--scene", scene]
    r = subprocess.run(args, capture_output=True, text=True, env=dict(os.environ, ALSOFT_DRIVERS="null"))
    if r.returncode != 0:
        sys.exit("save_fixture: %s failed (%d):\n%s" % (os.path.basename(script), r.returncode, r.stderr[-2000:]))
    return r.stderr


def with_clock(src, dst, clock):
    with open(src) as f:
        text = f.read()
    with open(dst, "w") as f:
        f.write(re.sub(r"(?m)^# clock: \d+$", "# clock: %d" % clock, text, count=1))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--game", default=os.path.join(ROOT, "build", "release", "glitterpot"))
    p.add_argument("--out", required=True)
    args = p.parse_args()
    exe = os.path.abspath(args.game)
    work = tempfile.mkdtemp(prefix="save-fixture-")
    try:
        data = os.path.join(work, "data")
        levels = os.path.join(work, "levels.rec")
        with open(os.path.join(GOLDEN, "level-change.rec")) as f:
            start = int(re.search(r"(?m)^# clock: (\d+)$", f.read()).group(1))
        with_clock(os.path.join(GOLDEN, "level-change.rec"), levels, start)
        log = run(exe, data, levels)
        if log.count("level complete: ") != 2:
            sys.exit("save_fixture: the level-change play did not complete two levels")
        settings = os.path.join(work, "settings.txt")
        with open(settings, "w") as f:
            f.write(SETTINGS % (start + HOUR_MS))
        run(exe, data, settings, "Showcase")
        template = os.path.join(work, "template.rec")
        with_clock(os.path.join(GOLDEN, "template-showcase.rec"), template, start + 2 * HOUR_MS)
        run(exe, data, template)
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        shutil.copyfile(os.path.join(data, "prefs.sqlite3"), args.out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    db = sqlite3.connect(args.out)
    for key, kind, value in db.execute("SELECT key, type, value FROM prefs ORDER BY key"):
        if isinstance(value, str) and value.startswith("{"):
            record = json.loads(value)
            if record.get("compressed"):
                value = gzip.decompress(base64.b64decode(record["data"])).decode()
        print("%s (%s): %s" % (key, kind, value))


if __name__ == "__main__":
    main()
