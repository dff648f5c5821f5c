#!/usr/bin/env python3
"""Screenshots of the showroom in a real window (SDL's offscreen driver), at
quality 3: the paint page with a metallic and with a matte body (the same
colour, the same moment of the orbit, so that only the finish differs), and
the body selection with two different parts fitted. Each picture has a
session of its own that sends the same commands in the same order, so the
orbit camera stands at the same place in every one.
Usage: showroom_screenshots.py RACER OUT_PREFIX [--lang zh]
Writes OUT_PREFIX-metallic.png, -matte.png, -parts-1.png, -parts-2.png."""
import json
import os
import subprocess
import sys
import tempfile


class Driver:
    def __init__(self, racer, data, extra):
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.proc = subprocess.Popen(
            [racer, "--automation", "--host", "client", "--data-dir", data, "--seed", "5", "--size", "1280x720",
             "--clock", "2026-12-23T10:00:00", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def send(self, cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("racer ended before replying to %r" % cmd)
            msg = json.loads(line)
            if "event" not in msg:
                if not msg.get("ok"):
                    raise RuntimeError("%r failed: %r" % (cmd, msg))
                return msg

    def tap(self, target, times=1):
        for _ in range(times):
            self.send({"cmd": "tap", "target": target})

    def slide(self, target, value):
        self.send({"cmd": "set", "target": target, "value": value})

    def shot(self, path):
        self.send({"cmd": "wait", "seconds": 1.0})
        self.send({"cmd": "screenshot", "file": path})
        print("showroom_screenshots: wrote " + path)

    def quit(self):
        self.send({"cmd": "quit"})
        self.proc.wait(timeout=30)


def enter(racer, data, extra):
    d = Driver(racer, data, extra)
    d.send({"cmd": "prefs", "set": {"appseting_QualityLevel": 3}})
    d.send({"cmd": "wait", "seconds": 3})
    d.tap("MainPanel/Root/Frame/Showroom")
    d.send({"cmd": "wait", "seconds": 1})
    return d


def paint_shot(racer, extra, path, metallic, gloss):
    """A deep blue body; only the metallic and gloss values differ."""
    with tempfile.TemporaryDirectory() as data:
        d = enter(racer, data, extra)
        d.tap("Main.PaintSelectionBtn")
        for ch, v in zip("RGB", (0.08, 0.22, 0.62)):
            d.slide("Main.PaintSelectionBodySlider" + ch, v)
        d.slide("Main.PaintSelectionBodySliderMetall", metallic)
        d.slide("Main.PaintSelectionBodySliderGloss", gloss)
        d.shot(path)
        d.quit()


def parts_shot(racer, extra, path, steps):
    """steps[c]: how many times the part of category c is stepped, on a car
    painted a warm red first (Done keeps the paint)."""
    with tempfile.TemporaryDirectory() as data:
        d = enter(racer, data, extra)
        d.tap("Main.PaintSelectionBtn")
        for ch, v in zip("RGB", (0.78, 0.1, 0.06)):
            d.slide("Main.PaintSelectionBodySlider" + ch, v)
        d.slide("Main.PaintSelectionBodySliderMetall", 0.4)
        d.slide("Main.PaintSelectionBodySliderGloss", 0.8)
        d.tap("Main.PaintSelectionBackBtn")
        d.tap("Main.BodySelectionBtn")
        for category, n in enumerate(steps):
            if category:
                d.tap("Main.BodySelectionNextCategoryBtn")
            d.tap("Main.BodySelectionNextPartBtn", n)
        d.shot(path)
        d.quit()


def main():
    racer, prefix, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    paint_shot(racer, extra, prefix + "-metallic.png", metallic=1.0, gloss=1.0)
    paint_shot(racer, extra, prefix + "-matte.png", metallic=0.0, gloss=0.0)
    # Categories: spoiler, bumper, hood, wheels, skirts, roof, exhaust. The
    # first car with the tall wing, the splitter and the second rims; then
    # the ducktail, the rally bumper, the vented hood, the third rims, the
    # skirts and the roof rack.
    parts_shot(racer, extra, prefix + "-parts-1.png", steps=[2, 1, 0, 1])
    parts_shot(racer, extra, prefix + "-parts-2.png", steps=[1, 2, 1, 2, 1, 1])


if __name__ == "__main__":
    main()
