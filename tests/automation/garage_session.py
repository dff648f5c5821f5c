#!/usr/bin/env python3
"""The garage on a fresh installation, driven from outside as a test tool
would, playing the host (videos answered by hand): the free car owned and in
use, GARAGE opening the garage, buying with exactly enough and with too few
coins, using a second car (a restart shows it), stepping round both ends,
and a colour save through a failed and a watched video.
Usage: garage_session.py path/to/racer"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from racer_session import Session  # noqa: E402

COLOUR_KEYS = ["CarBodyColorR", "CarBodyColorG", "CarBodyColorB", "CarBodyColorColorVal", "CarBodyColorReflection",
               "CarWheelsColorR", "CarWheelsColorG", "CarWheelsColorB", "CarGlassColorR", "CarGlassColorG",
               "CarGlassColorB", "CarGlassColorA"]


def check(cond, what):
    if not cond:
        raise AssertionError(what)


class GarageSession(Session):
    """A session on a data folder that outlives it, so that a restart sees the store."""

    def __init__(self, racer, data):
        self.data = None
        self.proc = subprocess.Popen(
            [racer, "--headless", "--automation", "--data-dir", data, "--seed", "3", "--clock", "2026-12-23T10:00:00"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.events = []

    def close(self):
        return self.proc.wait(timeout=30)

    def saved(self):
        return self.send({"cmd": "prefs", "saved": True})["prefs"]

    def node(self, target):
        r = self.send({"cmd": "query", "target": target})
        check(r["ok"], "query %s: %r" % (target, r))
        return r["node"]

    def tap(self, target):
        r = self.send({"cmd": "tap", "target": target})
        check(r["ok"], "tap %s: %r" % (target, r))

    def value(self, target):
        return self.node(target)["value"]

    def panels(self):
        return {p["name"]: p for p in self.send({"cmd": "panels"})["panels"]}

    def to_menu(self):
        for _ in range(40):
            if self.send({"cmd": "state"})["scene"] == "MainMenu":
                self.send({"cmd": "step", "frames": 2})
                return
            self.send({"cmd": "wait", "seconds": 0.25})
        raise AssertionError("the main menu never came")


def main():
    racer = sys.argv[1]
    with tempfile.TemporaryDirectory() as data:
        s = GarageSession(racer, data)
        s.to_menu()
        p = s.saved()
        check(p.get("CollectCars0") == {"kind": "int", "value": 2}, "free car owned and in use: %r" % p.get("CollectCars0"))
        check(p.get("CurrentCarNum") == {"kind": "int", "value": 0}, "free car current: %r" % p.get("CurrentCarNum"))

        s.tap("MainPanel.shopBtn")
        s.send({"cmd": "wait", "seconds": 0.6})
        panels = s.panels()
        check("GaragePanel" in panels and panels["GaragePanel"]["active"], "GARAGE opens the garage: %r" % panels)
        check(s.node("GaragePanel.carName")["text"] == "Pico", "the free car on display")
        check(s.node("GaragePanel.priceText")["text"] == "FREE", "free car's price line")
        check(s.node("GaragePanel.carUsedBtn")["activeSelf"], "free car marked in use")

        # Exactly enough for the second car (3000).
        s.send({"cmd": "prefs", "set": {"ParvexCoins": 3000}})
        s.tap("GaragePanel.carNextBtn")
        check(s.value("MenuScene.CarIndex") == 1, "next car")
        check(s.node("GaragePanel.priceText")["text"] == "Price:3000", "price line of the second car")
        s.tap("GaragePanel.carBuyBtn")
        p = s.saved()
        check(p["ParvexCoins"]["value"] == 0, "exactly enough coins leave 0: %r" % p["ParvexCoins"])
        check(p.get("CollectCars1") == {"kind": "int", "value": 1}, "bought car owned")
        check(s.node("GaragePanel.coinsText")["text"] == "0", "the garage's coin label")

        # Too few for the third (5000): the coin offer, nothing charged.
        s.tap("GaragePanel.carNextBtn")
        s.tap("GaragePanel.carBuyBtn")
        check("GetCoinsPanel" in s.panels(), "too few coins open the coin offer")
        p = s.saved()
        check(p["ParvexCoins"]["value"] == 0 and "CollectCars2" not in p, "nothing charged: %r" % p.get("CollectCars2"))
        s.tap("GetCoinsPanel.noBtn")
        s.send({"cmd": "wait", "seconds": 0.6})

        # Use the second car.
        s.tap("GaragePanel.carPrevBtn")
        s.tap("GaragePanel.carUseBtn")
        p = s.saved()
        check(p["CurrentCarNum"]["value"] == 1, "using the second car makes it current: %r" % p["CurrentCarNum"])
        check(p["CollectCars0"]["value"] == 1 and p["CollectCars1"]["value"] == 2, "one car in use")

        # Round both ends.
        s.tap("GaragePanel.carPrevBtn")
        s.tap("GaragePanel.carPrevBtn")
        last = s.value("MenuScene.CarIndex")
        check(last == 5, "previous on the first car shows the last: %r" % last)
        check(s.node("/ShowroomBackdrop/Turntable/Cars/Atlas")["activeSelf"], "the last car is shown")
        s.tap("GaragePanel.carNextBtn")
        check(s.value("MenuScene.CarIndex") == 0, "next on the last car shows the first")
        check(s.node("/ShowroomBackdrop/Turntable/Cars/Pico")["activeSelf"], "the first car is shown")
        s.tap("GaragePanel.carNextBtn")

        # A colour save: a failed video writes nothing, a watched one the twelve keys.
        s.tap("GaragePanel.colorsBtn")
        s.send({"cmd": "set", "target": "GaragePanel.bodySliderR", "value": 0.2})
        s.tap("GaragePanel.colorUseBtn")
        check(s.host_calls("TestADShowVideo") and s.host_calls("TestADShowVideo")[0]["param"] == "SaveColor",
              "the colour save asks for a video: %r" % s.events)
        s.send({"cmd": "message", "method": "callFail", "arg": "closed"})
        p = s.saved()
        check(not any(k in p for k in COLOUR_KEYS), "a failed video writes none of the colour keys")
        s.tap("GaragePanel.colorUseBtn")
        s.send({"cmd": "message", "method": "callMsg", "arg": "done"})
        p = s.saved()
        missing = [k for k in COLOUR_KEYS if k not in p]
        check(not missing, "a watched video writes the twelve keys; missing %r" % missing)
        check(abs(p["CarBodyColorR"]["value"] - 0.2) < 1e-6, "the red edited: %r" % p["CarBodyColorR"])
        # The colour save also records the car on display; put the car in use back.
        s.tap("GaragePanel.carsBtn")
        s.tap("GaragePanel.carUseBtn")
        check(s.quit() == 0, "exit code")

        # The next scene (a restart into the menu) shows the car in use, painted.
        s = GarageSession(racer, data)
        s.to_menu()
        check(s.value("MenuScene.CarIndex") == 1, "the menu opens on the car in use")
        check(s.node("/ShowroomBackdrop/Turntable/Cars/Bravado")["activeSelf"], "the car in use is shown")
        check(not s.node("/ShowroomBackdrop/Turntable/Cars/Pico")["activeSelf"], "only that car")
        check(s.quit() == 0, "exit code")
    print("garage session ok")


if __name__ == "__main__":
    main()
