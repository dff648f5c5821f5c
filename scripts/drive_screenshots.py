#!/usr/bin/env python3
"""Screenshots of a drive in progress in a real window (SDL's offscreen
driver): the car on the road with the in-game panel, its controls and the
mini-map; then the large map. Also measures the level start (tap on the
level to the first drivable frame) in frames of the window.
Usage: drive_screenshots.py RACER OUT_PREFIX [--lang zh]"""
import json
import os
import subprocess
import sys
import tempfile
import time


class Driver:
    def __init__(self, racer, data, extra):
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.proc = subprocess.Popen(
            [racer, "--automation", "--host", "desktop", "--data-dir", data, "--seed", "5", "--size", "1280x720",
             "--clock", "2026-12-23T10:00:00", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        self.events = []

    def send(self, cmd):
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("racer ended before replying to %r" % cmd)
            msg = json.loads(line)
            if "event" in msg:
                self.events.append(msg)
                continue
            if not msg.get("ok"):
                raise RuntimeError("%r failed: %r" % (cmd, msg))
            return msg

    def shot(self, path):
        self.send({"cmd": "screenshot", "file": path})
        print("drive_screenshots: wrote " + path)


def main():
    racer, out = sys.argv[1], sys.argv[2]
    extra = sys.argv[3:]
    with tempfile.TemporaryDirectory() as data:
        d = Driver(racer, data, extra)
        d.send({"cmd": "wait", "seconds": 2.5})
        d.send({"cmd": "tap", "target": "MainPanel.playBtn"})
        d.send({"cmd": "wait", "seconds": 1})
        d.send({"cmd": "tap", "target": "LevelPanel.levelButtons[0]"})
        # Level start: frames until the drive's scene is on and its car stands.
        start = time.monotonic()
        frames = 0
        while True:
            d.send({"cmd": "step", "frames": 1})
            frames += 1
            st = d.send({"cmd": "state"})
            if st["scene"] == "Game":
                break
        print("drive_screenshots: level start %.2f s of wall time, %d frames" % (time.monotonic() - start, frames))
        d.send({"cmd": "wait", "seconds": 1.5})
        d.send({"cmd": "tap", "target": "MsgPanel.okBtm"})
        d.send({"cmd": "wait", "seconds": 0.5})
        d.send({"cmd": "tap", "target": "KeyDown.power"})
        d.send({"cmd": "axis", "name": "Vertical", "value": 1})
        d.send({"cmd": "wait", "seconds": 4})
        d.send({"cmd": "axis", "name": "Horizontal", "value": 0.4})
        d.send({"cmd": "wait", "seconds": 1})
        d.shot(out + "-1.png")
        d.send({"cmd": "axis", "name": "Horizontal", "value": 0})
        d.send({"cmd": "wait", "seconds": 2})
        d.send({"cmd": "tap", "target": "GameHud.miniMap"})
        d.send({"cmd": "wait", "seconds": 0.3})
        d.shot(out + "-2.png")
        d.send({"cmd": "quit"})
        d.proc.wait(timeout=30)


if __name__ == "__main__":
    main()
