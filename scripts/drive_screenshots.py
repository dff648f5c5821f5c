#!/usr/bin/env python3
"""Screenshots of a drive in progress in a real window (SDL's offscreen
driver): the car on the road with the in-game panel, its controls and the
mini-map; then the large map; then the driver out of the car, walking. Also measures the level start (tap on the
level to the first drivable frame) in frames of the window.
Usage: drive_screenshots.py RACER OUT_PREFIX [--lang zh]"""
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "automation", "lib"))
from racer_window import Window  # noqa: E402


def main():
    racer, out = sys.argv[1], sys.argv[2]
    d = Window(racer, *sys.argv[3:], name="drive_screenshots", host="desktop")
    d.wait(2.5)
    d.tap("MainPanel.playBtn")
    d.wait(1)
    d.tap("LevelPanel.levelButtons[0]")
    # Level start: frames until the drive's scene is on and its car stands.
    start = time.monotonic()
    frames = 0
    while True:
        d.step()
        frames += 1
        if d.state()["scene"] == "Game":
            break
    print("drive_screenshots: level start %.2f s of wall time, %d frames" % (time.monotonic() - start, frames))
    d.wait(1.5)
    d.tap("MsgPanel.okBtm")
    d.wait(0.5)
    d.tap("KeyDown.power")
    d.axis("Vertical", 1)
    d.wait(4)
    d.axis("Horizontal", 0.4)
    d.wait(1)
    d.shot(out + "-1.png")
    d.axis("Horizontal", 0)
    d.wait(2)
    d.tap("GameHud.miniMap")
    d.wait(0.3)
    d.shot(out + "-2.png")
    # On foot: the car stopped, G, a few steps away from it.
    d.tap("GameHud.maxMiniMap")
    d.axis("Vertical", 0)
    d.send({"cmd": "key", "key": "Space", "action": "down"})  # the handbrake
    d.wait(4)
    d.send({"cmd": "key", "key": "Space", "action": "up"})
    for action in ("down", "up"):
        d.send({"cmd": "key", "key": "G", "action": action})
        d.step()
    if d.node("OnFoot.onFoot")["value"] is not True:
        raise SystemExit("drive_screenshots: the driver did not get out")
    d.axis("Horizontal", -1)
    d.wait(0.6)
    d.axis("Horizontal", 0)
    d.axis("Vertical", 1)
    d.wait(0.5)
    d.axis("Vertical", 0)
    d.shot(out + "-3.png")
    d.quit()


if __name__ == "__main__":
    main()
