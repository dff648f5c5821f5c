#!/usr/bin/env python3
"""Screenshots of the terrain drive in a real window (SDL's offscreen
driver): the car driving on the island, photo mode, the island from above, the
whole-island map, and a start with an empty tank on a fuel pad; with --fps,
the frame rate of the drive at quality levels 0 and 5.
Usage: terrain_screenshots.py RACER OUT_PREFIX [--fps SECONDS]"""
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "automation", "lib"))
from racer_window import Window  # noqa: E402


def fps(d, seconds):
    """Frames drawn per second of wall time while the car drives."""
    start = time.monotonic()
    frames = 0
    while time.monotonic() - start < seconds:
        d.step()
        frames += 1
    return frames / (time.monotonic() - start)


def arrive(d, drive=True):
    d.send({"cmd": "load", "scene": "TerrainDrive"})
    for _ in range(3000):
        d.step()
        if d.node("TerrainArrival.arrived")["value"]:
            break
    d.wait(1.0)
    d.tap("MsgPanel.okBtm")
    d.wait(0.5)
    if drive:
        d.tap("KeyDown.power")
        d.axis("Vertical", 1)


def main():
    racer, out = sys.argv[1], sys.argv[2]
    fps_seconds = float(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--fps" else 0
    d = Window(racer, name="terrain_screenshots", host="desktop")
    d.wait(2.0)
    if fps_seconds > 0:
        for level in (0, 5):
            d.prefs({"appseting_QualityLevel": level})
            arrive(d)
            d.wait(1)
            print("terrain_screenshots: quality %d: %.1f frames per second" % (level, fps(d, fps_seconds)))
    d.prefs({"appseting_QualityLevel": 3})
    arrive(d)
    d.wait(3)
    d.axis("Horizontal", 0.3)
    d.wait(1)
    d.shot(out + "-drive.png")
    # Photo mode: the depth blur keeps the ground near the car as sharp as
    # the car itself.
    d.axis("Horizontal", 0)
    d.axis("Vertical", 0)
    for action in ("down", "up"):
        d.send({"cmd": "key", "key": "P", "action": action})
        d.step()
    d.wait(1)
    d.shot(out + "-photo.png")
    for action in ("down", "up"):
        d.send({"cmd": "key", "key": "P", "action": action})
        d.step()
    d.wait(0.5)
    # From above: the follow camera high over the car.
    d.send({"cmd": "key", "key": "O", "action": "down"})
    d.send({"cmd": "key", "key": "O", "action": "up"})
    d.wait(2)
    d.shot(out + "-above.png")
    d.send({"cmd": "key", "key": "O", "action": "down"})
    d.send({"cmd": "key", "key": "O", "action": "up"})
    # The whole island on the large map: land, sea, the pads, the car.
    d.tap("GameHud.miniMap")
    d.wait(0.5)
    d.shot(out + "-map.png")
    d.tap("GameHud.maxMiniMap")
    # An empty tank starts on a pad; standing there with the engine off
    # fills it. (A drive stores its meter as it ends: leave it first.)
    d.send({"cmd": "load", "scene": "MainMenu"})
    d.wait(1.0)
    d.prefs({"RunningDistance": 100.0, "engineRunningTick": 5000.0})
    arrive(d, drive=False)
    d.wait(1)
    d.shot(out + "-pad.png")
    d.quit()


if __name__ == "__main__":
    main()
