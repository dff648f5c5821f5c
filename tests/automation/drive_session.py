#!/usr/bin/env python3
"""Driving through the automation interface: the engine button and the axes
move the car; an empty tank shows the shortage notice; standing still on a
pad with the engine off for `sleepTick` refills it; the pause panel stops
time and leads home through "LoadHomeScene"; a won level with 9 unlocked
gives 10 (and the next drive starts at spawn index 1); a lost level offers a
restart; G gets out of a stopped car (not a moving one), the camera follows
the walker, the axes walk it, and the panel's button gets back in.
Usage: drive_session.py path/to/racer"""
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


def q(s, target):
    r = s.send({"cmd": "query", "target": target})
    check(r["ok"], "query %s: %r" % (target, r))
    return r["node"]


def value(s, target):
    return q(s, target)["value"]


def saved(s, key):
    return s.send({"cmd": "prefs", "saved": True})["prefs"].get(key, {}).get("value")


def panels(s):
    return [p["name"] for p in s.send({"cmd": "panels"})["panels"] if not p["closing"]]


def drive_level(level, prefs=None):
    """A session in the drive of level number `level`, the start message closed."""
    s = Session(sys.argv[1], "--host", "desktop", "--clock", "2026-12-23T10:00:05")
    base = {"FirstParvexValue": 1, "ParvexLevels": 24, "ParvexBrawns": 10, "ParvexBrawnsTime": "2026-12-23 10:00:00"}
    base.update(prefs or {})
    s.send({"cmd": "prefs", "set": base})
    s.send({"cmd": "wait", "seconds": 2.0})
    check(s.send({"cmd": "tap", "target": "MainPanel.playBtn"})["ok"], "PLAY")
    s.send({"cmd": "wait", "seconds": 0.5})
    check(s.send({"cmd": "tap", "target": "LevelPanel.levelButtons[%d]" % (level - 1)})["ok"], "level %d" % level)
    s.send({"cmd": "wait", "seconds": 2.0})
    check(s.send({"cmd": "state"})["scene"] == "Game", "in the drive")
    s.send({"cmd": "tap", "target": "MsgPanel.okBtm"})
    s.send({"cmd": "wait", "seconds": 0.5})
    return s


def pos(s):
    return q(s, CAR)["worldPosition"]


def engine_and_throttle_move_the_car():
    s = drive_level(2)
    check(value(s, "CarController.engineRunning") is False, "the engine starts off")
    start = pos(s)
    r = s.send({"cmd": "tap", "target": "KeyDown.power"})
    check(r["ok"] and r["hit"].endswith("/Engine"), "the engine button: %r" % r)
    check(value(s, "CarController.engineRunning") is True, "the engine button starts the engine")
    s.send({"cmd": "axis", "name": "Vertical", "value": 1})
    s.send({"cmd": "wait", "seconds": 2.0})
    moved = math.dist(start, pos(s))
    check(moved > 5, "throttle held moves the car: %.1f m" % moved)
    s.send({"cmd": "axis", "name": "Vertical", "value": 0})
    check(s.quit() == 0, "exit code")


def an_empty_tank_shows_the_shortage_notice():
    s = drive_level(2, {"RunningDistance": 100.0, "engineRunningTick": 5000.0})
    s.send({"cmd": "tap", "target": "KeyDown.power"})
    s.send({"cmd": "wait", "seconds": 1.5})
    check(q(s, "GameHud.fuelShortageGo")["activeSelf"], "the shortage notice shows")
    check(not q(s, "GameHud.fuelFullGo")["activeSelf"], "and no fuel-full notice")
    check(s.quit() == 0, "exit code")


def a_pad_refills_with_the_engine_off():
    # Level 1 starts on a refuelling pad.
    s = drive_level(1, {"RunningDistance": 100.0, "engineRunningTick": 5000.0})
    sleep = value(s, "Game.sleepTick")
    check(value(s, "Game.RunningDistance") >= 100, "empty at the start")
    s.send({"cmd": "wait", "seconds": sleep + 0.5})
    check(value(s, "Game.RunningDistance") == 0, "refilled after sleepTick")
    check(q(s, "GameHud.fuelFullGo")["activeSelf"], "the fuel-full notice shows")
    check(saved(s, "RunningDistance") == 0 and saved(s, "engineRunningTick") == 0, "the full tank is stored")
    check(s.quit() == 0, "exit code")


def pause_stops_time_and_home_goes_through_load_home_scene():
    s = drive_level(1)
    check(s.send({"cmd": "tap", "target": "GamePanel.pauseBtn"})["ok"], "pause")
    check(s.send({"cmd": "state"})["timeScale"] == 0, "time scale 0 while paused")
    at = pos(s)
    s.send({"cmd": "axis", "name": "Vertical", "value": 1})
    s.send({"cmd": "wait", "seconds": 0.5})
    check(math.dist(at, pos(s)) < 1e-3, "nothing moves while paused")
    s.send({"cmd": "axis", "name": "Vertical", "value": 0})
    s.send({"cmd": "wait", "seconds": 0.5})
    check(s.send({"cmd": "tap", "target": "PausePanel.homeBtn"})["ok"], "home")
    s.send({"cmd": "wait", "seconds": 3.0})
    scenes = [e["name"] for e in s.events if e["event"] == "scene"]
    check(scenes == ["LoadHomeScene", "MainMenu"], "home through the home loading scene: %r" % scenes)
    check(s.quit() == 0, "exit code")


def steer_to(s, waypoints, seconds):
    """Drives through the waypoints (x, z) with a simple bearing controller:
    steer towards the next point, slow down for sharp turns. True once the
    win panel is up."""
    s.send({"cmd": "tap", "target": "KeyDown.power"})
    last = pos(s)
    heading = 0.0
    i = 0
    step = 0.1
    for _ in range(int(seconds / step)):
        p = pos(s)
        speed = math.dist((p[0], p[2]), (last[0], last[2])) / step
        if speed * step > 0.2:
            heading = math.atan2(p[0] - last[0], p[2] - last[2])
        last = p
        tx, tz = waypoints[i]
        if math.dist((p[0], p[2]), (tx, tz)) < 8 and i + 1 < len(waypoints):
            i += 1
            tx, tz = waypoints[i]
        want = math.atan2(tx - p[0], tz - p[2])
        diff = (want - heading + math.pi) % (2 * math.pi) - math.pi
        throttle = 0.6 if abs(diff) < 0.25 else (0.3 if speed < 5 else -0.4)
        s.send({"cmd": "axis", "name": "Horizontal", "value": max(-1.0, min(1.0, diff * 2.5))})
        s.send({"cmd": "axis", "name": "Vertical", "value": throttle})
        s.send({"cmd": "wait", "seconds": step})
        if "WinPanel" in panels(s):
            return True
    return False


def a_won_level_with_nine_gives_ten():
    s = drive_level(1, {"ParvexLevels": 9})
    won = steer_to(s, [(0, 52), (40, 60)], 55)
    check(won, "level 1 won by driving to the fuel station")
    brawns = saved(s, "ParvexBrawns")
    check(s.send({"cmd": "tap", "target": "WinPanel.nextBtn"})["ok"], "next")
    check(saved(s, "ParvexLevels") == 10, "levels 9 -> 10")
    check(value(s, "BrawnManager.tempLevelId") == 1, "from ten levels on the next drive is spawn index 1")
    check(saved(s, "ParvexBrawns") == brawns - 1, "next costs a brawn")
    check(s.quit() == 0, "exit code")


def a_lost_level_offers_restart():
    # Empty and far from every pad: the level is lost after its grace time.
    s = drive_level(2, {"RunningDistance": 100.0, "engineRunningTick": 5000.0})
    s.send({"cmd": "wait", "seconds": 6.0})
    check("LostPanel" in panels(s), "the lost panel: %r" % panels(s))
    check(q(s, "LostPanel.restartBtn")["activeSelf"], "with a restart button")
    brawns = saved(s, "ParvexBrawns")
    check(s.send({"cmd": "tap", "target": "LostPanel.restartBtn"})["ok"], "restart")
    s.send({"cmd": "wait", "seconds": 2.0})
    check(saved(s, "ParvexBrawns") == brawns - 1, "a restart costs a brawn")
    check(s.send({"cmd": "state"})["scene"] == "Game", "the level again")
    check(value(s, "BrawnManager.tempLevelId") == 1, "the same level")
    check(s.quit() == 0, "exit code")


def key(s, name):
    s.send({"cmd": "key", "key": name, "action": "down"})
    s.send({"cmd": "step", "frames": 1})
    s.send({"cmd": "key", "key": name, "action": "up"})
    s.send({"cmd": "step", "frames": 1})


def walker_pos(s):
    return q(s, "/Walker")["worldPosition"]


def getting_out_walking_and_back_in():
    s = drive_level(2)
    check(value(s, "OnFoot.onFoot") is False, "the drive starts in the car")
    # A moving car keeps its driver.
    s.send({"cmd": "tap", "target": "KeyDown.power"})
    s.send({"cmd": "axis", "name": "Vertical", "value": 1})
    s.send({"cmd": "wait", "seconds": 1.5})
    key(s, "G")
    check(value(s, "OnFoot.onFoot") is False, "no getting out at speed")
    s.send({"cmd": "axis", "name": "Vertical", "value": -1})
    s.send({"cmd": "wait", "seconds": 1.0})
    s.send({"cmd": "axis", "name": "Vertical", "value": 0})
    s.send({"cmd": "wait", "seconds": 3.0})
    # Stopped: G gets out; the camera follows the walker; the axes walk it, not the car.
    key(s, "G")
    check(value(s, "OnFoot.onFoot") is True, "out of the stopped car")
    check(q(s, "FollowCamera.target")["path"] == "/Walker", "the camera follows the walker")
    car_at, start = pos(s), walker_pos(s)
    check(math.dist(car_at[0::2], start[0::2]) < 3, "beside the car: %r %r" % (car_at, start))
    s.send({"cmd": "axis", "name": "Vertical", "value": 1})
    s.send({"cmd": "wait", "seconds": 1.0})
    s.send({"cmd": "axis", "name": "Vertical", "value": 0})
    walked = math.dist(start, walker_pos(s))
    check(walked > 3, "the walker walked: %.1f m" % walked)
    check(math.dist(car_at, pos(s)) < 0.3, "the car stayed put")
    # Far off, the panel's button is off; back near the car, it gets in.
    s.send({"cmd": "tap", "target": "GameHud.onFootBtn"})
    check(value(s, "OnFoot.onFoot") is True, "no getting in from %.1f m" % math.dist(car_at, walker_pos(s)))
    s.send({"cmd": "axis", "name": "Vertical", "value": -1})
    s.send({"cmd": "wait", "seconds": 0.8})
    s.send({"cmd": "axis", "name": "Vertical", "value": 0})
    check(s.send({"cmd": "tap", "target": "GameHud.onFootBtn"})["ok"], "Get in")
    check(value(s, "OnFoot.onFoot") is False, "back in the car")
    check(q(s, "FollowCamera.target")["path"] == CAR, "the camera follows the car again")
    check(not q(s, "/Walker")["activeSelf"], "the walker is put away")
    check(s.quit() == 0, "exit code")


for test in (getting_out_walking_and_back_in, engine_and_throttle_move_the_car, an_empty_tank_shows_the_shortage_notice,
             a_pad_refills_with_the_engine_off, pause_stops_time_and_home_goes_through_load_home_scene,
             a_won_level_with_nine_gives_ten, a_lost_level_offers_restart):
    test()
    print("drive_session: %s: ok" % test.__name__)
