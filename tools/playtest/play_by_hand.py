#!/usr/bin/env python3
"""Plays the first level ("Avocado") in a real X window as a person would, with the mouse.

    xvfb-run -a -s "-screen 0 1920x1080x24" tools/playtest/play_by_hand.py --out DIR -- GAME --window 540x960 [ARGS...]

Starts a window manager (openbox) and GAME with SDL's x11 driver, then plays with xdotool at human
speed: for each of the three layers it waits for the pot, sweeps the glue in strokes of 300 to 800
pixels a second with pauses, and, while the layer is not done, looks at the screen for the orange
hint ring and pours over it. It taps when the pink "Tap to shake!" button shows (once, once, three
times). It reads nothing of the game but its window's pixels. Screenshots go to DIR, the game's
output to DIR/game.log; a line per step on stdout. Exit code 0 when the level-complete screen came.
With --minimise SECONDS it also looks away once, as a person reading a message would: after
the first layer's shake it minimises the window for SECONDS, then restores it and plays on.

To record the session and replay it without a window (the same digest at the end):

    xvfb-run -a -s "-screen 0 1920x1080x24" tools/playtest/play_by_hand.py --out DIR --minimise 5 -- \
        build/release/glitterpot --data-dir DIR/data --record DIR/session.txt
    build/release/glitterpot --headless --input DIR/session.txt --data-dir DIR/replay

The pot follows the mouse's motion at 2 world units a pixel-second, 1/30 unit a pixel at 60 ticks
a second; the camera is the Main scene's, so a point seen on screen maps to the table by geometry.
It assumes a 540x960 window: give the game --window 540x960 (without it the game opens as it was at
its last quit, or smaller than 540x960 on a 1080-pixel-high screen).
Needs xdotool, imagemagick (import, convert) and openbox.
"""
import argparse
import math
import os
import random
import signal
import subprocess
import sys
import time

PX_PER_UNIT = 30.0  # mouse pixels per world unit of pot travel
CAMERA = (0.0, 23.84, -13.676)
PITCH = math.radians(62.0)
FOV = math.radians(46.0)
READY = (3.0, -3.0)  # where a pot stands when it has arrived (x, z)
PROBE_HEIGHT = 0.87  # the hint ring's height above the table


def xdo(*a):
    return subprocess.run(["xdotool", *map(str, a)], capture_output=True, text=True).stdout.strip()


class Window:
    def __init__(self, wid):
        self.wid = wid
        geo = dict(l.split("=", 1) for l in xdo("getwindowgeometry", "--shell", wid).splitlines() if "=" in l)
        self.x, self.y = int(geo["X"]), int(geo["Y"])
        self.w, self.h = int(geo["WIDTH"]), int(geo["HEIGHT"])

    def shot(self, path):
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (self.w, self.h, self.x, self.y),
                        "+repage", path], check=True)

    def pixels(self):
        # The window's pixels as rows of (r, g, b), at a quarter of the size: plenty to find a ring.
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (self.w, self.h, self.x, self.y),
                              "+repage", "-resize", "25%", "-depth", "8", "rgb:-"], capture_output=True).stdout
        w, h = (self.w + 3) // 4, (self.h + 3) // 4
        w = max(1, round(self.w * 0.25))
        h = max(1, len(raw) // (3 * w))
        return w, h, raw

    def find(self, test, top=0.0, bottom=1.0):
        """Centre (window pixels) of the pixels that pass `test` between the fractions `top` and
        `bottom` of the height, and how many; None when few."""
        w, h, raw = self.pixels()
        sx = sy = n = 0
        for y in range(int(h * top), min(h, int(h * bottom))):
            row = raw[3 * w * y:3 * w * (y + 1)]
            for x in range(w):
                r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
                if test(r, g, b):
                    sx += x
                    sy += y
                    n += 1
        if n < 6:
            return None
        return (sx / n * 4, sy / n * 4, n)

    def region(self, x, y, w, h):
        """The pixels of a rectangle of the window, as (r, g, b) tuples."""
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, self.x + x, self.y + y),
                              "+repage", "-depth", "8", "rgb:-"], capture_output=True).stdout
        return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]

    def table_to_screen(self, x, y, z):
        fwd = (0.0, -math.sin(PITCH), math.cos(PITCH))
        up = (0.0, math.cos(PITCH), math.sin(PITCH))
        d = (x - CAMERA[0], y - CAMERA[1], z - CAMERA[2])
        zc = d[1] * fwd[1] + d[2] * fwd[2]
        yc = d[1] * up[1] + d[2] * up[2]
        t = math.tan(FOV / 2)
        nx, ny = d[0] / (zc * t * self.w / self.h), yc / (zc * t)
        return (nx + 1) / 2 * self.w, (1 - ny) / 2 * self.h

    def screen_to_table(self, u, v):
        # The ray through window pixel (u, v) meets the plane at the hint ring's height.
        aspect = self.w / self.h
        t = math.tan(FOV / 2)
        nx, ny = (2 * u / self.w - 1) * t * aspect, (1 - 2 * v / self.h) * t
        fwd = (0.0, -math.sin(PITCH), math.cos(PITCH))
        up = (0.0, math.cos(PITCH), math.sin(PITCH))
        d = (nx, fwd[1] + up[1] * ny, fwd[2] + up[2] * ny)
        k = (PROBE_HEIGHT - CAMERA[1]) / d[1]
        return CAMERA[0] + d[0] * k, CAMERA[2] + d[2] * k


class Hand:
    """The mouse, and where it has taken the pot (world x, z) by the motion it made."""

    def __init__(self, win):
        self.win = win
        self.pot = READY
        self.strokes = 0

    def stroke(self, dx_units, dz_units, speed):
        # A press somewhere comfortable, a move at `speed` pixels a second, a release.
        dx, dy = dx_units * PX_PER_UNIT, -dz_units * PX_PER_UNIT
        x0 = self.win.w / 2 - dx / 2 + random.uniform(-20, 20)
        y0 = self.win.h / 2 - dy / 2 + random.uniform(-20, 20)
        xdo("mousemove", int(self.win.x + x0), int(self.win.y + y0))
        time.sleep(0.05)
        xdo("mousedown", 1)
        dist = max(1.0, math.hypot(dx, dy))
        steps = max(1, int(dist / speed / 0.02))
        last = (int(x0), int(y0))
        for i in range(1, steps + 1):
            p = (int(x0 + dx * i / steps), int(y0 + dy * i / steps))
            xdo("mousemove", self.win.x + p[0], self.win.y + p[1])
            time.sleep(0.02)
            last = p
        moved = ((last[0] - int(x0)) / PX_PER_UNIT, -(last[1] - int(y0)) / PX_PER_UNIT)
        xdo("mouseup", 1)
        self.pot = (self.pot[0] + moved[0], self.pot[1] + moved[1])
        self.strokes += 1
        if self.strokes % 7 == 0:
            time.sleep(random.uniform(0.3, 0.8))  # a look at the picture

    def go_to(self, x, z, speed=450):
        self.stroke(x - self.pot[0], z - self.pot[1], speed)

    def sweep(self, x0, x1, z0, z1, step=0.5, halfway=None):
        self.go_to(x0, z1)
        z = z1
        right = True
        while z >= z0 - 1e-6:
            if halfway and z < (z0 + z1) / 2 <= z + step:
                halfway()
            self.go_to(x1 if right else x0, z, random.uniform(420, 780))
            right = not right
            z -= step
            self.go_to(self.pot[0], z, 320)

    def circle(self, x, z, r=0.5):
        self.go_to(x + r, z)
        for k in range(1, 9):
            a = 2 * math.pi * k / 8
            self.go_to(x + r * math.cos(a), z + r * math.sin(a), 320)


def is_orange(r, g, b):
    return r > 225 and 115 < g < 185 and b < 60


def is_pink(r, g, b):
    return r > 200 and 50 < g < 120 and 100 < b < 190


def find_ring(win):
    # Below the level's label (its star is orange too).
    return win.find(is_orange, top=0.15, bottom=0.95)


def pot_has_arrived(win):
    """The pot standing ready: its collar and glass edges, dark grey among the light lid and label,
    at the spot where an arrived pot stands (the glue there has none of these greys)."""
    u, v = win.table_to_screen(READY[0], 3.0, READY[1])
    u, v = u + 21, v + 11  # the jar's collar, right of and below the pot's centre on screen
    box = 30
    pixels = win.region(int(u - box), int(v - box), 2 * box, 2 * box)[::4]
    grey = sum(1 for r, g, b in pixels if 40 < r < 130 and max(r, g, b) - min(r, g, b) < 14)
    light = sum(1 for r, g, b in pixels if r > 200 and max(r, g, b) - min(r, g, b) < 14)
    return grey >= 40 and light >= 250


def is_skin(r, g, b):
    return r > 215 and 165 < g < 215 and 120 < b < 190 and r - b > 40


def hands_in_sight(win):
    w = win.w
    left = win.region(0, int(win.h * 0.35), int(w * 0.12), int(win.h * 0.25))[::3]
    right = win.region(int(w * 0.88), int(win.h * 0.35), int(w * 0.12), int(win.h * 0.25))[::3]
    return sum(1 for p in left + right if is_skin(*p)) > 40


def wait_for_pot(win, first):
    """As a person does: wait for the hands to put the paper down, then until the pot stands ready
    (seen three times in a row)."""
    time.sleep(0.5 if first else 2.5)
    seen = 0
    end = time.time() + 40
    while time.time() < end and seen < 3:
        seen = seen + 1 if pot_has_arrived(win) and not hands_in_sight(win) else 0
        time.sleep(0.4)


def main():
    argv = sys.argv[1:]
    rest = argv[argv.index("--") + 1:] if "--" in argv else []
    argv = argv[:argv.index("--")] if "--" in argv else argv
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--out", required=True)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--minimise", type=float, default=0, metavar="SECONDS",
                   help="minimise the window for SECONDS after the first layer's shake")
    args = p.parse_args(argv)
    random.seed(args.seed)
    os.makedirs(args.out, exist_ok=True)
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    env = dict(os.environ, SDL_VIDEODRIVER="x11", ALSOFT_DRIVERS=os.environ.get("ALSOFT_DRIVERS", "null"))
    log = open(os.path.join(args.out, "game.log"), "w")
    game = subprocess.Popen(rest, env=env, stdout=log, stderr=subprocess.STDOUT)
    wid = None
    for _ in range(150):
        ids = xdo("search", "--onlyvisible", "--pid", game.pid).split()
        if ids:
            wid = ids[-1]
            break
        time.sleep(0.2)
    if not wid:
        print("no window")
        return 1
    time.sleep(0.5)
    win = Window(wid)
    hand = Hand(win)
    done = False
    for layer in range(3):
        wait_for_pot(win, layer == 0)
        hand.pot = READY
        win.shot(os.path.join(args.out, "layer%d-ready.png" % layer))
        print("layer %d: sweeping" % layer, flush=True)
        hand.sweep(-3.0, 3.0, -5.4, 5.4,
                   halfway=lambda: win.shot(os.path.join(args.out, "layer%d-halfway.png" % layer)))
        for attempt in range(12):
            time.sleep(1.6)  # the layer completes 1.2 s after its last probe
            if win.find(is_pink):
                break
            ring = find_ring(win)
            if not ring:
                # No hint yet: pour for a few seconds where the pot is, as a person waiting would.
                xdo("mousedown", 1)
                time.sleep(3.5)
                xdo("mouseup", 1)
                ring = find_ring(win)
            if ring:
                x, z = win.screen_to_table(ring[0], ring[1])
                print("layer %d: the hint points at (%.1f, %.1f); pouring there" % (layer, x, z), flush=True)
                if attempt == 0:
                    win.shot(os.path.join(args.out, "layer%d-hint.png" % layer))
                hand.go_to(x, z)
                hand.circle(x, z)
        win.shot(os.path.join(args.out, "layer%d-covered.png" % layer))
        # Tap while the prompt asks for it, and then while the hands still hold the paper up, as
        # a person does (the hands take a tap only once they hold the paper, one shake at a time;
        # the last layer asks once and takes three).
        taps = after_prompt = 0
        end = time.time() + 40
        while time.time() < end:
            prompt = win.find(is_pink)
            if not prompt and (taps == 0 or not hands_in_sight(win) or after_prompt >= 4):
                if taps:
                    break
                time.sleep(0.3)
                continue
            after_prompt += 0 if prompt else 1
            taps += 1
            print("layer %d: tap %d" % (layer, taps), flush=True)
            xdo("mousemove", win.x + win.w // 2 + random.randint(-40, 40), win.y + win.h // 2 + random.randint(-40, 40))
            xdo("click", 1)
            time.sleep(1.2)
        if layer == 0 and args.minimise > 0:
            print("minimising the window for %.1f s" % args.minimise, flush=True)
            xdo("windowminimize", "--sync", wid)
            time.sleep(args.minimise)
            xdo("windowmap", "--sync", wid)
            xdo("windowactivate", "--sync", wid)
            time.sleep(0.5)
            win = Window(wid)
            hand.win = win
    time.sleep(4)
    win.shot(os.path.join(args.out, "level-complete.png"))
    done = True
    game.send_signal(signal.SIGTERM)
    rc = game.wait(timeout=30)
    wm.terminate()
    print("game exited with %d" % rc)
    return 0 if done and rc == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
