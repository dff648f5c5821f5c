#!/usr/bin/env python3
"""Screenshots of the garage in a real window (SDL's offscreen driver): two
cars, each painted and fitted differently, in the language given. The
driver plays the host and grants the videos.
Usage: garage_screenshots.py RACER OUT_PREFIX [--lang zh]"""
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

    def granted(self):
        self.send({"cmd": "message", "method": "callMsg", "arg": "done"})

    def shot(self, path):
        self.send({"cmd": "wait", "seconds": 0.8})
        self.send({"cmd": "screenshot", "file": path})
        print("garage_screenshots: wrote " + path)


def paint(d, body, metall, gloss, wheels):
    d.tap("GaragePanel.colorsBtn")
    for ch, v in zip("RGB", body):
        d.slide("GaragePanel.bodySlider" + ch, v)
    d.slide("GaragePanel.bodySliderMetall", metall)
    d.slide("GaragePanel.bodySliderGloss", gloss)
    d.tap("GaragePanel.colorDownBtn")
    for ch, v in zip("RGB", wheels):
        d.slide("GaragePanel.wheelsSlider" + ch, v)


def fit(d, steps):
    """steps[g]: how many times to step the part of group g + 1."""
    d.tap("GaragePanel.partsBtn")
    for group, n in enumerate(steps):
        d.tap("GaragePanel.partsNextBtn", n)
        d.tap("GaragePanel.partsDownBtn")


def main():
    racer, prefix = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as data:
        d = Driver(racer, data, sys.argv[3:])
        d.send({"cmd": "prefs", "set": {"ParvexCoins": 20000}})
        d.send({"cmd": "wait", "seconds": 3})
        d.tap("MainPanel.shopBtn")
        d.send({"cmd": "wait", "seconds": 1})
        # The first car: sunset orange, metallic, with a wing, a splitter and mesh rims; saved.
        paint(d, (1.0, 0.42, 0.08), 0.55, 0.85, (0.12, 0.12, 0.14))
        d.tap("GaragePanel.colorUseBtn")
        d.granted()
        fit(d, [2, 1, 1, 1, 1, 1, 1])
        d.tap("GaragePanel.partsUseBtn")
        d.granted()
        d.tap("GaragePanel.carsBtn")
        d.shot(prefix + "-1.png")
        # The third car (a pickup), bought and fitted with other parts, then
        # painted teal with gold rims (shown before any refresh brings back
        # the stored colours).
        d.tap("GaragePanel.carNextBtn", 2)
        d.tap("GaragePanel.carBuyBtn")
        fit(d, [1, 2, 1, 1, 0, 2, 1])
        paint(d, (0.05, 0.6, 0.62), 0.3, 0.6, (0.95, 0.75, 0.1))
        d.shot(prefix + "-2.png")
        d.send({"cmd": "quit"})
        d.proc.wait(timeout=30)


if __name__ == "__main__":
    main()
