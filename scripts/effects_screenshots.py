#!/usr/bin/env python3
"""Screenshots of the drive's effects in a real window (SDL's offscreen
driver): the drive with the clock sign, clouds and birds; photo mode flown
up to the car's left mirror (the world behind in the glass); photo mode's
wide view with its depth blur; the same with the old-film look.
Usage: effects_screenshots.py RACER OUT_PREFIX [extra racer options]"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "automation", "lib"))
from racer_window import Window  # noqa: E402


def key(d, k):
    """A key press, with a frame after each edge."""
    d.send({"cmd": "key", "key": k, "action": "down"})
    d.step()
    d.send({"cmd": "key", "key": k, "action": "up"})
    d.step()


def axes_for_a_frame(d, **axes):
    # Each axis command runs one frame with the value set: one frame per
    # axis, then one with it back at 0.
    for name, value in axes.items():
        d.axis(name.replace("_", " "), value)
        d.axis(name.replace("_", " "), 0)


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def add(a, b, k=1.0):
    return [a[i] + b[i] * k for i in range(3)]


def norm(a):
    n = math.sqrt(sum(x * x for x in a)) or 1.0
    return [x / n for x in a]


def aim(d, src, dst):
    """Turns the free camera (look speed 6 degrees per unit, pitch up
    positive) at dst from src, in one frame."""
    cam = d.node("/PhotoCamera")
    rot = cam["rotation"]
    yaw = rot[1]
    pitch_up = -(rot[0] - 360 if rot[0] > 180 else rot[0])
    v = sub(dst, src)
    want_yaw = math.degrees(math.atan2(v[0], v[2]))
    want_pitch = math.degrees(math.atan2(v[1], math.hypot(v[0], v[2])))
    dyaw = (want_yaw - yaw + 540) % 360 - 180
    axes_for_a_frame(d, Mouse_X=dyaw / 6.0, Mouse_Y=(want_pitch - pitch_up) / 6.0)


def main():
    racer, out = sys.argv[1], sys.argv[2]
    d = Window(racer, *sys.argv[3:], name="effects_screenshots", host="desktop", clock="2026-12-24T10:00:00")
    d.wait(2.5)
    d.tap("MainPanel.playBtn")
    d.wait(1)
    d.tap("LevelPanel.levelButtons[0]")
    for _ in range(600):
        d.step()
        if d.state()["scene"] == "Game":
            break
    d.wait(1.5)
    d.tap("MsgPanel.okBtm")
    d.wait(0.5)
    d.tap("KeyDown.power")
    d.axis("Vertical", 0.6)
    d.wait(2.5)
    d.axis("Vertical", 0)
    d.wait(1.5)
    d.shot(out + "-drive.png")

    # Photo mode, by its key; the wide view with the depth blur.
    key(d, "P")
    d.wait(0.3)
    d.shot(out + "-photo.png")
    # The old-film look, by its button.
    d.tap("PhotoMode.filmBtn")
    d.wait(0.3)
    d.shot(out + "-film.png")
    d.tap("PhotoMode.filmBtn")

    # Fly up behind the left mirror and look into it.
    car = "/DefCarSpawn/Pico/Visual/Model/Mirrors/"
    left = d.node(car + "MirrorL")["worldPosition"]
    right = d.node(car + "MirrorR")["worldPosition"]
    side = norm(sub(right, left))                 # the car's right
    fwd = norm([-side[2], 0.0, side[0]])          # right x up
    spot = add(add(add(left, fwd, -0.42), side, -0.1), [0, 1, 0], 0.05)
    cam = d.node("/PhotoCamera")["worldPosition"]
    aim(d, cam, spot)
    print("effects_screenshots: aimed %s at %s: %s" % (cam, spot, d.node("/PhotoCamera")["rotation"]))
    dist = math.sqrt(sum(x * x for x in sub(spot, cam)))
    axes_for_a_frame(d, Vertical=dist / 0.4)
    here = d.node("/PhotoCamera")["worldPosition"]
    print("effects_screenshots: flew %.2f m to %s" % (dist, here))
    aim(d, here, left)
    d.wait(0.3)
    d.shot(out + "-mirror.png")
    print("effects_screenshots: camera at %s, mirror at %s" % (here, left))
    key(d, "P")
    d.wait(0.3)
    st = d.state()
    print("effects_screenshots: after photo mode, state %s" % json.dumps(st)[:200])
    d.quit()


if __name__ == "__main__":
    main()
