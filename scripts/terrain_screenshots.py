#!/usr/bin/env python3
"""Screenshots of the terrain drive in a real window (SDL's offscreen
driver): the car driving on the island, then the island from above; with
--fps, the frame rate of the drive at quality levels 0 and 5.
Usage: terrain_screenshots.py RACER OUT_PREFIX [--fps SECONDS]"""
import json
import os
import subprocess
import sys
import tempfile
import time


class Driver:
    def __init__(self, racer, data):
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.proc = subprocess.Popen(
            [racer, "--automation", "--host", "desktop", "--data-dir", data, "--seed", "5", "--size", "1280x720",
             "--clock", "2026-12-23T10:00:00"],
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

    def shot(self, path):
        self.send({"cmd": "screenshot", "file": path})
        print("terrain_screenshots: wrote " + path)


def fps(d, seconds):
    """Frames drawn per second of wall time while the car drives."""
    start = time.monotonic()
    frames = 0
    while time.monotonic() - start < seconds:
        d.send({"cmd": "step", "frames": 1})
        frames += 1
    return frames / (time.monotonic() - start)


def arrive(d):
    d.send({"cmd": "load", "scene": "TerrainDrive"})
    for _ in range(3000):
        d.send({"cmd": "step", "frames": 1})
        if d.send({"cmd": "query", "target": "TerrainArrival.arrived"})["node"]["value"]:
            break
    d.send({"cmd": "wait", "seconds": 1.0})
    d.send({"cmd": "tap", "target": "MsgPanel.okBtm"})
    d.send({"cmd": "wait", "seconds": 0.5})
    d.send({"cmd": "tap", "target": "KeyDown.power"})
    d.send({"cmd": "axis", "name": "Vertical", "value": 1})


def main():
    racer, out = sys.argv[1], sys.argv[2]
    fps_seconds = float(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--fps" else 0
    with tempfile.TemporaryDirectory() as data:
        d = Driver(racer, data)
        d.send({"cmd": "wait", "seconds": 2.0})
        if fps_seconds > 0:
            for level in (0, 5):
                d.send({"cmd": "prefs", "set": {"appseting_QualityLevel": level}})
                arrive(d)
                d.send({"cmd": "wait", "seconds": 1})
                print("terrain_screenshots: quality %d: %.1f frames per second" % (level, fps(d, fps_seconds)))
        d.send({"cmd": "prefs", "set": {"appseting_QualityLevel": 3}})
        arrive(d)
        d.send({"cmd": "wait", "seconds": 3})
        d.send({"cmd": "axis", "name": "Horizontal", "value": 0.3})
        d.send({"cmd": "wait", "seconds": 1})
        d.shot(out + "-drive.png")
        # From above: the follow camera high over the car.
        d.send({"cmd": "axis", "name": "Vertical", "value": 0})
        d.send({"cmd": "key", "key": "O", "action": "down"})
        d.send({"cmd": "key", "key": "O", "action": "up"})
        d.send({"cmd": "wait", "seconds": 2})
        d.shot(out + "-above.png")
        d.send({"cmd": "quit"})
        d.proc.wait(timeout=30)


if __name__ == "__main__":
    main()
