#!/usr/bin/env python3
"""The terrain drive through the automation interface: the island loads,
its heights are applied only after the builder's worker has finished (the
car waits off the island until then), the car stands on the ground and
drives on it; the mini-map shows the island and its two fuel pads; photo
mode and the clouds are there; a drive
started with an empty tank stands on a pad, and waiting there with the
engine off fills the tank. Usage: terrain_session.py path/to/racer"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from racer_session import Session  # noqa: E402

CAR = "/DefCarSpawn/Pico"  # the car of a fresh installation


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def value(s, target):
    r = s.send({"cmd": "query", "target": target})
    check(r["ok"], "query %s: %r" % (target, r))
    return r["node"]["value"]


def wait_for_arrival(s):
    frames = 0
    while not value(s, "TerrainArrival.arrived"):
        check(frames < 3000, "the heights never arrived")
        s.send({"cmd": "step", "frames": 1})
        frames += 1
    return frames


def q_active(s, target):
    return s.send({"cmd": "query", "target": target})["node"]["activeSelf"]


def node(s, target):
    r = s.send({"cmd": "query", "target": target})
    return r["node"] if r["ok"] else None


def main():
    s = Session(sys.argv[1], "--host", "desktop", "--clock", "2026-12-23T10:00:05")
    s.send({"cmd": "wait", "seconds": 2.0})
    check(s.send({"cmd": "load", "scene": "TerrainDrive"})["ok"], "load the terrain drive")
    check(not s.send({"cmd": "load", "scene": "NoSuchPlace"})["ok"], "an unknown scene is an error reply")
    s.send({"cmd": "step", "frames": 1})
    state = s.send({"cmd": "state"})
    check(state["scene"] == "TerrainDrive" and state["buildIndex"] == 9, "on the island: %r" % state)
    loaded_at = state["frame"]

    # The worker builds the heights; the car waits until they are in.
    frames = wait_for_arrival(s)
    arrival = value(s, "TerrainArrival.arrivalFrame")
    check(arrival >= loaded_at, "the heights came after the scene had started: frame %r, loaded %r" % (arrival, loaded_at))
    print("terrain_session: heights applied %d frames after the load" % frames)

    # Standing: the car settles on its wheels on the ground.
    s.send({"cmd": "tap", "target": "MsgPanel.okBtm"})
    s.send({"cmd": "wait", "seconds": 2.0})
    clearance = value(s, "TerrainArrival.carClearance")
    check(-0.3 < clearance < 1.2, "the car stands on the ground (root %.2f m above it)" % clearance)
    start = s.send({"cmd": "query", "target": CAR})["node"]["worldPosition"]
    spot = value(s, "TerrainArrival.spot")
    check(math.dist(start[0::2], spot[0::2]) < 3, "where the arrival put it: %r vs %r" % (start, spot))

    # Driving: power on, throttle held, a little steering.
    s.send({"cmd": "tap", "target": "KeyDown.power"})
    check(value(s, "CarController.engineRunning") is True, "the engine runs")
    s.send({"cmd": "axis", "name": "Vertical", "value": 1})
    s.send({"cmd": "wait", "seconds": 3.0})
    s.send({"cmd": "axis", "name": "Horizontal", "value": 0.3})
    s.send({"cmd": "wait", "seconds": 1.0})
    s.send({"cmd": "axis", "name": "Vertical", "value": 0})
    s.send({"cmd": "axis", "name": "Horizontal", "value": 0})
    end = s.send({"cmd": "query", "target": CAR})["node"]["worldPosition"]
    moved = math.dist(start[0::2], end[0::2])
    check(moved > 8, "the car drove across the island: %.1f m" % moved)
    clearance = value(s, "TerrainArrival.carClearance")
    check(-0.5 < clearance < 2.5, "and stayed on the ground (%.2f m)" % clearance)
    print("terrain_session: drove %.1f m" % moved)

    # The map: the island's picture under two pad marks, like the pads on the ground.
    check(value(s, "TerrainArrival.padCount") == 2, "two fuel pads on the island")
    pads = [node(s, "/World/Pads#%d" % i) for i in range(4)]
    pads = [p["worldPosition"] for p in pads if p and p["name"] == "FuelPad"]
    check(len(pads) == 2 and math.dist(pads[0][0::2], pads[1][0::2]) > 300, "two pads far apart: %r" % pads)
    for m in ("GameHud.miniMap", "GameHud.maxMiniMapView"):
        picture = node(s, m + "/Picture")
        check(picture and "RawImage" in picture["components"], "%s shows the island's picture" % m)
        check(node(s, m + "/Pads#1") and not node(s, m + "/Pads#2"), "%s marks the two pads" % m)
    small = node(s, "GameHud.miniMap/Picture")
    span = small["offsetMax"][0] - small["offsetMin"][0]
    check(2400 < span < 2700, "the picture spans the island and its sea at the small map's scale: %.0f" % span)

    # The small effects: photo mode (P) pauses and gives way again; the
    # clouds step aside while the camera is above them (O).
    for down in (True, False):
        s.send({"cmd": "key", "key": "P", "action": "down"})
        s.send({"cmd": "key", "key": "P", "action": "up"})
        s.send({"cmd": "step", "frames": 2})
        scale = s.send({"cmd": "state"})["timeScale"]
        check(scale == (0 if down else 1), "photo mode %s: time scale %r" % ("in" if down else "out", scale))
    check(q_active(s, "/World/Clouds"), "clouds over the island")
    s.send({"cmd": "key", "key": "O", "action": "down"})
    s.send({"cmd": "key", "key": "O", "action": "up"})
    s.send({"cmd": "step", "frames": 2})
    check(value(s, "TerrainArrival.overview") and not q_active(s, "/World/Clouds"), "no clouds under the overview")

    # An empty tank: the next drive starts on a pad (the meter is stored as
    # a drive ends, so the tank is emptied between drives).
    s.send({"cmd": "load", "scene": "MainMenu"})
    s.send({"cmd": "wait", "seconds": 1.0})
    s.send({"cmd": "prefs", "set": {"RunningDistance": 100.0, "engineRunningTick": 5000.0}})
    s.send({"cmd": "load", "scene": "TerrainDrive"})
    s.send({"cmd": "step", "frames": 1})
    wait_for_arrival(s)
    check(value(s, "TerrainArrival.startedOnPad") is True, "an empty tank starts on a pad")
    check(value(s, "Game.RunningDistance") >= 100, "empty at the start")
    s.send({"cmd": "tap", "target": "MsgPanel.okBtm"})
    sleep = value(s, "Game.sleepTick")
    s.send({"cmd": "wait", "seconds": sleep + 1.0})
    at = s.send({"cmd": "query", "target": CAR})["node"]["worldPosition"]
    pad = node(s, "/World/Pads/FuelPad")["worldPosition"]
    check(math.dist(at[0::2], pad[0::2]) < 3, "the car stands on the pad: %r vs %r" % (at, pad))
    check(value(s, "Game.RunningDistance") == 0, "the pad filled the tank")
    check(q_active(s, "GameHud.fuelFullGo"), "the fuel-full notice shows")
    print("terrain_session: refuelled on the pad at %.0f, %.0f" % (pad[0], pad[2]))
    check(s.quit() == 0, "exit code")
    print("terrain_session: ok")


if __name__ == "__main__":
    main()
