#!/usr/bin/env python3
"""Makes the golden plays that the test GoldenPlay replays: scripted pointer paths of a person
playing (not the built-in player), recorded with --record from a new save, and what their replay
must give.

    tools/replay/golden.py --game build/release/glitterpot [NAME ...]

For each play NAME (all of them when none is named) it writes tests/data/golden/NAME.rec, the
recording, and tests/data/golden/NAME.expected: the digest of the game's state at every tick
(the low 32 bits) and at quit (all 64), and the tick of each level completion.

A play is built as a person plays: it waits for what the game shows (the game's log says when a
pot is ready, when a layer is covered, when the hands hold the paper up), reacts after a moment,
pours in strokes at human speed with pauses, makes a few mistakes, and looks again when a layer
is not yet covered. Each step is tried by running the game headless on the path so far, so the
path still finishes its levels after a change of the game's feel. A play that cannot finish what
it is meant to (a button moved, a layer that its strokes no longer cover) stops with an error.

Re-record only for an intended change of how the game plays, named in the commit (see README,
"Golden plays").
"""
import argparse
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "tests", "data", "golden")
W, H = 540, 960            # the window the plays are made in
PX_PER_UNIT = 30.0         # pointer pixels per world unit of pot travel (gain 2 at 60 ticks a second)
READY = (3.0, -3.0)        # where a pot stands when it has arrived (x, z)
SEED = 20250101
# The wall clock the plays start at (2026-01-01 00:00 UTC), so that a play recorded again from the
# same path saves the same times and gives the same digests.
CLOCK_MS = 1767225600000


def level_probes(scene):
    """Each layer's probes in world (x, z), from the scene's authored positions (spread out by 2
    and 1.333 in the quad's frame of 10 x 15)."""
    with open(os.path.join(ROOT, "assets", "scenes", scene + ".scene.json")) as f:
        doc = json.load(f)
    layers = []

    def walk(o):
        if re.fullmatch(r"Layer\d", o.get("name", "")):
            layers.append([(c["position"][0] * 5.0, c["position"][1] * 15.0 / 1.333)
                           for c in o.get("children", []) if c.get("name", "").startswith("Probe")])
        for c in o.get("children", []):
            walk(c)

    for o in doc["objects"]:
        walk(o)
    return layers


class Path:
    """The pointer path: events at ticks, counted from 1, positions from the bottom left."""

    def __init__(self):
        self.lines = []
        self.tick = 1

    def wait(self, ticks):
        self.tick += max(0, int(ticks))

    def at_least(self, tick):
        self.tick = max(self.tick, int(tick))

    def add(self, text):
        self.lines.append("%d %s" % (self.tick, text))

    def press(self, x, y):
        self.add("press %.1f %.1f" % (x, y))

    def move(self, x, y):
        self.add("move %.1f %.1f" % (x, y))

    def release(self):
        self.add("release")

    def tap(self, x, y):
        self.add("tap %.1f %.1f" % (x, y))

    def text(self, end=None):
        lines = ["# clock: %d" % CLOCK_MS] + self.lines
        if end is not None:
            lines.append("%d quit" % end)
        return "\n".join(lines) + "\n"


class Game:
    """Runs the game headless on a path and reads what its log says."""

    def __init__(self, exe, scene):
        self.exe = exe
        self.scene = scene
        self.runs = 0

    def run(self, path, frames, extra=()):
        d = tempfile.mkdtemp(prefix="golden-")
        try:
            with open(os.path.join(d, "path.txt"), "w") as f:
                f.write(path.text())
            args = [self.exe, "--headless", "--data-dir", os.path.join(d, "data"), "--seed", str(SEED),
                    "--scene", self.scene, "--input", os.path.join(d, "path.txt"), "--frames", str(frames)]
            out = subprocess.run(args + list(extra), capture_output=True, text=True,
                                 env=dict(os.environ, ALSOFT_DRIVERS="null"))
            self.runs += 1
            if out.returncode != 0:
                sys.exit("golden: the game failed (%d) on a path:\n%s" % (out.returncode, out.stderr[-2000:]))
            return Log(out.stderr)
        finally:
            shutil.rmtree(d, ignore_errors=True)


class Log:
    def __init__(self, text):
        self.text = text

    def frames(self, pattern):
        return [int(m.group(1)) for m in re.finditer(pattern, self.text)]

    def pot_ready(self):
        return self.frames(r"the pot \S+ is ready to pour at frame (\d+)")

    def covered(self):
        return self.frames(r"layer \d of \S+ covered at frame (\d+)")

    def holding(self):
        return self.frames(r"the hands hold the paper up at frame (\d+)")

    def complete(self):
        return self.frames(r"level complete: .* at tick (\d+)")

    def requested(self):
        return self.frames(r"level flow: requesting level index (\d+)")


class Person:
    """A person with a mouse: strokes at human speed, pauses, looks, mistakes."""

    def __init__(self, path, rng):
        self.path = path
        self.rng = rng
        self.pot = READY
        self.strokes = 0

    def idle(self, lo, hi):
        self.path.wait(self.rng.randint(lo, hi))

    def stroke(self, dx_units, dz_units, speed):
        """Press somewhere comfortable, move at `speed` pixels a tick, release."""
        dx, dy = dx_units * PX_PER_UNIT, dz_units * PX_PER_UNIT
        x0 = min(max(W / 2 - dx / 2 + self.rng.uniform(-25, 25), 30), W - 30)
        y0 = min(max(H / 2 - dy / 2 + self.rng.uniform(-25, 25), 60), H - 60)
        p = self.path
        p.press(x0, y0)
        p.wait(1)
        steps = max(1, int(math.hypot(dx, dy) / speed))
        for i in range(1, steps + 1):
            # A hand wobbles a little across the line, and not every tick moves.
            wobble = self.rng.uniform(-1.5, 1.5) if i < steps else 0.0
            p.move(x0 + dx * i / steps + wobble * (dy != 0), y0 + dy * i / steps + wobble * (dx != 0))
            p.wait(1)
        p.release()
        # What the pot travelled is the motion from the press to the release.
        self.pot = (self.pot[0] + dx / PX_PER_UNIT, self.pot[1] + dy / PX_PER_UNIT)
        self.strokes += 1
        self.idle(4, 14)
        if self.strokes % 7 == 0:
            self.idle(20, 60)  # a look at the picture

    def go_to(self, x, z, speed=9.0):
        # Long ways in two strokes, as a hand runs out of room.
        dx, dz = x - self.pot[0], z - self.pot[1]
        if math.hypot(dx, dz) * PX_PER_UNIT > 420:
            self.stroke(dx / 2, dz / 2, speed)
            dx, dz = x - self.pot[0], z - self.pot[1]
        self.stroke(dx, dz, speed)

    def sweep(self, x0, x1, z0, z1, step=0.5):
        """Rows across the shape, top to bottom, at varying speed."""
        self.go_to(x0, z1)
        z = z1
        right = True
        while z >= z0 - 1e-6:
            self.go_to(x1 if right else x0, z, self.rng.uniform(7, 13))
            right = not right
            z -= step
            if z >= z0 - 1e-6:
                self.go_to(self.pot[0], z, 5.5)

    def circle(self, x, z, r=0.6):
        self.go_to(x + r, z)
        for k in range(1, 9):
            a = 2 * math.pi * k / 8
            self.go_to(x + r * math.cos(a), z + r * math.sin(a), 5.5)

    def tap_screen(self):
        self.path.tap(W / 2 + self.rng.uniform(-60, 60), H / 2 + self.rng.uniform(-60, 60))


def shape_box(probes, margin=0.7):
    xs = [p[0] for p in probes]
    zs = [p[1] for p in probes]
    return (max(min(xs) - margin, -3.4), min(max(xs) + margin, 3.4),
            max(min(zs) - margin, -5.8), min(max(zs) + margin, 5.8))


def first_after(values, tick):
    later = [v for v in values if v > tick]
    return min(later) if later else None


def play_level(game, person, probes, start, careless, app_pause):
    """Plays one level from tick `start` (the level has been asked for); returns the tick of its
    completion. `careless` adds a person's mistakes, `app_pause` a pause of the application."""
    path = person.path
    rng = person.rng
    limit = start + 12000
    for layer in range(3):
        # Wait until the pot is seen ready; a careless player presses too early once.
        log = game.run(path, path.tick + 1500)
        ready = first_after(log.pot_ready(), path.tick - 1)
        if ready is None:
            sys.exit("golden: layer %d's pot never came ready after tick %d" % (layer, path.tick))
        if careless and layer == 0:
            path.at_least(ready - 50)
            person.stroke(1.0, 0.5, 6)  # nothing happens: the pot is still sliding in
        path.at_least(ready + rng.randint(20, 45))
        person.pot = READY
        if careless and layer == 1:
            # Pours onto the table beside the paper first, then comes back.
            person.go_to(4.2, -1.0)
            person.idle(30, 50)
        x0, x1, z0, z1 = shape_box(probes[layer])
        person.sweep(x0, x1, z0, z1, step=0.55 if layer < 2 else 0.5)
        if app_pause and layer == 1:
            # The application is paused a moment (a call comes in) and resumed.
            path.add("pause")
            path.wait(rng.randint(150, 240))
            path.add("resume")
            person.idle(20, 40)
        # Look again where the layer is not done: a denser pass, then every probe in turn.
        passes = 0
        while True:
            log = game.run(path, path.tick + 120)
            covered = first_after(log.covered(), ready)
            if covered is not None:
                break
            passes += 1
            if passes == 1:
                person.sweep(x0 + 0.25, x1 - 0.25, z0 + 0.25, z1 - 0.25, step=0.45)
            elif passes <= 1 + len(probes[layer]):
                x, z = probes[layer][passes - 2]
                person.circle(x, z, 0.45)
            else:
                sys.exit("golden: layer %d is not covered after every probe was visited" % layer)
        # The hands lift the paper; a careless player taps before they hold it.
        log = game.run(path, covered + 400)
        holding = first_after(log.holding(), covered)
        if holding is None:
            sys.exit("golden: the hands never held layer %d's paper up" % layer)
        if careless and layer == 0:
            path.at_least(covered + 30)
            person.tap_screen()
        path.at_least(holding + rng.randint(18, 40))
        # Tap until the game goes on: the next pot comes (the paper is down, the brush paints the
        # next glue), or the level is complete. A tap during a shake does not count: tap again.
        for taps in range(12):
            person.tap_screen()
            path.wait(rng.randint(50, 80))
            log = game.run(path, path.tick + (700 if layer < 2 else 300))
            if layer < 2 and first_after(log.pot_ready(), holding) is not None:
                break
            if layer == 2 and first_after(log.complete(), holding - 1) is not None:
                return first_after(log.complete(), holding - 1)
        else:
            sys.exit("golden: layer %d took no tap" % layer)
        if path.tick > limit:
            sys.exit("golden: the level takes too long")
    sys.exit("golden: the level was not completed")


def avocado_by_hand(game, rng):
    """One whole level of Avocado as a person plays it: with mistakes and pauses."""
    path = Path()
    person = Person(path, rng)
    done = play_level(game, person, level_probes("Avocado"), 1, careless=True, app_pause=True)
    path.at_least(done + 200)  # a look at the finished picture
    return path, path.tick


def level_change(game, rng):
    """Avocado, "Next picture", and Balloons after it."""
    path = Path()
    person = Person(path, rng)
    done = play_level(game, person, level_probes("Avocado"), 1, careless=False, app_pause=False)
    # The confetti falls a moment, then the button below the picture.
    path.at_least(done + rng.randint(170, 220))
    path.tap(270 + rng.uniform(-40, 40), 115 + rng.uniform(-8, 8))
    log = game.run(path, path.tick + 300)
    if first_after(log.requested(), -1) is None or len(log.requested()) < 2:
        sys.exit("golden: \"Next picture\" did not ask for the next level (has the button moved?)")
    path.wait(5)
    done = play_level(game, person, level_probes("Balloons"), path.tick, careless=False, app_pause=False)
    path.at_least(done + 120)
    return path, path.tick


# The template showcase's buttons, from the top left of the 540 x 960 page.
SHOWCASE = {
    "tap": (197, 144), "away": (405, 144), "income": (135, 230), "bigger": (405, 230),
    "xp": (480, 344), "score": (72, 561), "end": (190, 561), "collect": (270, 602),
}


def template_showcase(game, rng):
    """Every button of the template showcase, as a person tries them out."""
    path = Path()

    def press(name, hold=(3, 8)):
        x, y = SHOWCASE[name]
        x += rng.uniform(-12, 12)
        y += rng.uniform(-6, 6)
        path.press(x, H - y)
        path.wait(rng.randint(*hold))
        path.release()
        path.wait(rng.randint(12, 30))

    path.wait(90)  # the page comes up
    for _ in range(4):
        press("tap")
    press("income")  # not enough coins yet: nothing
    for _ in range(12):
        press("tap")
    press("income")
    press("bigger")
    path.wait(40)
    for _ in range(6):
        press("tap")
    press("away")
    path.wait(120)  # the welcome-back pop-up
    press("collect")
    path.wait(60)
    for _ in range(3):
        press("xp")
    path.wait(100)  # the typewriter tells of the level
    for _ in range(5):
        press("score")
    press("end")
    path.wait(60)
    for _ in range(2):
        press("score")
    # A swipe along the touch area.
    path.press(120, H - 860)
    for i in range(1, 16):
        path.wait(1)
        path.move(120 + 20 * i, H - 860 + rng.uniform(-2, 2))
    path.release()
    path.wait(90)
    return path, path.tick


PLAYS = {
    "avocado-by-hand": ("Main", avocado_by_hand),
    "level-change": ("Main", level_change),
    "template-showcase": ("TemplateShowcase", template_showcase),
}


def states(text):
    out = {}
    for m in re.finditer(r"state: tick (\d+), digest ([0-9a-f]{16})", text):
        out[int(m.group(1))] = m.group(2)
    return out


def make(exe, name, out):
    scene, build = PLAYS[name]
    game = Game(exe, scene)
    path, end = build(game, random.Random(name))
    work = tempfile.mkdtemp(prefix="golden-" + name + "-")
    try:
        source = os.path.join(work, "path.txt")
        with open(source, "w") as f:
            f.write(path.text(end))
        rec = os.path.join(out, name + ".rec")
        env = dict(os.environ, ALSOFT_DRIVERS="null")
        made = subprocess.run([exe, "--headless", "--data-dir", os.path.join(work, "a"), "--seed", str(SEED),
                               "--scene", scene, "--input", source, "--record", rec],
                              capture_output=True, text=True, env=env)
        if made.returncode != 0:
            sys.exit("golden: recording %s failed:\n%s" % (name, made.stderr[-2000:]))
        replay = subprocess.run([exe, "--headless", "--data-dir", os.path.join(work, "b"), "--input", rec,
                                 "--state-digest", "1"], capture_output=True, text=True, env=env)
        if replay.returncode != 0:
            sys.exit("golden: replaying %s failed:\n%s" % (name, replay.stderr[-2000:]))
        recorded, replayed = states(made.stderr), states(replay.stderr)
        if not recorded or max(recorded) != end or recorded[end] != replayed.get(end):
            sys.exit("golden: %s: the replay of the recording ends otherwise than the session (%s, %s)"
                     % (name, recorded.get(end), replayed.get(end)))
        complete = Log(replay.stderr).complete()
        with open(os.path.join(out, name + ".expected"), "w") as f:
            f.write("# What the replay of %s.rec gives: made by tools/replay/golden.py; re-record with\n"
                    "#   tools/replay/golden.py --game build/release/glitterpot %s\n" % (name, name))
            f.write("final %d %s\n" % (end, replayed[end]))
            for t in complete:
                f.write("complete %d\n" % t)
            f.write("ticks %d\n" % end)
            for t in range(1, end + 1):
                f.write(replayed[t][8:] + "\n")
        print("%s: %d ticks, levels complete at %s, digest %s (%d trial runs)"
              % (name, end, ", ".join(map(str, complete)) or "none", replayed[end], game.runs))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--game", default=os.path.join(ROOT, "build", "release", "glitterpot"))
    p.add_argument("--out", default=OUT, help="where the plays go (default: tests/data/golden)")
    p.add_argument("names", nargs="*", help="plays to make: %s (default: all)" % ", ".join(PLAYS))
    args = p.parse_args()
    names = args.names or list(PLAYS)
    for n in names:
        if n not in PLAYS:
            sys.exit("golden: no play named %s (there are %s)" % (n, ", ".join(PLAYS)))
    os.makedirs(args.out, exist_ok=True)
    for n in names:
        make(os.path.abspath(args.game), n, args.out)


if __name__ == "__main__":
    main()
