#!/usr/bin/env python3
"""Screenshots of the drive's effects in a real window (SDL's offscreen
driver): the drive with the clock sign, clouds and birds; photo mode flown
up to the car's left mirror (the world behind in the glass); photo mode's
wide view with its depth blur; the same with the old-film look.
Usage: effects_screenshots.py RACER OUT_PREFIX [extra racer options]"""
import json
import math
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
            [racer, "--automation", "--host", "desktop", "--data-dir", data, "--seed", "5", "--size", "1280x720",
             "--clock", "2026-12-24T10:00:00", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def send(self, cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("racer ended before replying to %r" % cmd)
            msg = json.loads(line)
            if "event" in msg:
                continue
            if not msg.get("ok"):
                raise RuntimeError("%r failed: %r" % (cmd, msg))
            return msg

    def node(self, target):
        return self.send({"cmd": "query", "target": target})["node"]

    def shot(self, path):
        self.send({"cmd": "screenshot", "file": path})
        print("effects_screenshots: wrote " + path)

    def key(self, k):
        self.send({"cmd": "key", "key": k, "action": "down"})
        self.send({"cmd": "step", "frames": 1})
        self.send({"cmd": "key", "key": k, "action": "up"})
        self.send({"cmd": "step", "frames": 1})

    def axes_for_a_frame(self, **axes):
        # Each axis command runs one frame with the value set: one frame per
        # axis, then one with it back at 0.
        for name, value in axes.items():
            self.send({"cmd": "axis", "name": name.replace("_", " "), "value": value})
            self.send({"cmd": "axis", "name": name.replace("_", " "), "value": 0})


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
    d.axes_for_a_frame(Mouse_X=dyaw / 6.0, Mouse_Y=(want_pitch - pitch_up) / 6.0)


def main():
    racer, out = sys.argv[1], sys.argv[2]
    extra = sys.argv[3:]
    with tempfile.TemporaryDirectory() as data:
        d = Driver(racer, data, extra)
        d.send({"cmd": "wait", "seconds": 2.5})
        d.send({"cmd": "tap", "target": "MainPanel.playBtn"})
        d.send({"cmd": "wait", "seconds": 1})
        d.send({"cmd": "tap", "target": "LevelPanel.levelButtons[0]"})
        for _ in range(600):
            d.send({"cmd": "step", "frames": 1})
            if d.send({"cmd": "state"})["scene"] == "Game":
                break
        d.send({"cmd": "wait", "seconds": 1.5})
        d.send({"cmd": "tap", "target": "MsgPanel.okBtm"})
        d.send({"cmd": "wait", "seconds": 0.5})
        d.send({"cmd": "tap", "target": "KeyDown.power"})
        d.send({"cmd": "axis", "name": "Vertical", "value": 0.6})
        d.send({"cmd": "wait", "seconds": 2.5})
        d.send({"cmd": "axis", "name": "Vertical", "value": 0})
        d.send({"cmd": "wait", "seconds": 1.5})
        d.shot(out + "-drive.png")

        # Photo mode, by its key; the wide view with the depth blur.
        d.key("P")
        d.send({"cmd": "wait", "seconds": 0.3})
        d.shot(out + "-photo.png")
        # The old-film look, by its button.
        d.send({"cmd": "tap", "target": "PhotoMode.filmBtn"})
        d.send({"cmd": "wait", "seconds": 0.3})
        d.shot(out + "-film.png")
        d.send({"cmd": "tap", "target": "PhotoMode.filmBtn"})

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
        d.axes_for_a_frame(Vertical=dist / 0.4)
        here = d.node("/PhotoCamera")["worldPosition"]
        print("effects_screenshots: flew %.2f m to %s" % (dist, here))
        aim(d, here, left)
        d.send({"cmd": "wait", "seconds": 0.3})
        d.shot(out + "-mirror.png")
        print("effects_screenshots: camera at %s, mirror at %s" % (here, left))
        d.key("P")
        d.send({"cmd": "wait", "seconds": 0.3})
        st = d.send({"cmd": "state"})
        print("effects_screenshots: after photo mode, state %s" % json.dumps(st)[:200])
        d.send({"cmd": "quit"})
        d.proc.wait(timeout=30)


if __name__ == "__main__":
    main()
