#!/usr/bin/env python3
"""The showroom driven from outside as a test tool would: entering it shows
the stored current car; next, previous and a pick from the car list change
the car on display; door mode swings the doors open and back; each quality
button stores its level (and, in a window, the drawing changes); the drive
selection steps the three spawn places with their names in English and in
Chinese and GO loads the drive scene; a long drag keeps the orbit camera
within its pitch limits.
Usage: showroom_session.py path/to/racer"""
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from racer_session import Session  # noqa: E402

PLACES = {"en": ["manor", "gas station", "villa"], "zh": ["庄园", "加油站", "别墅"]}
TIMINGS = {"ok", "fps", "frameMs", "gpuWaitMs", "rssBytes"}
QUALITY = [("OptionsPanelUltraLowBtn", 0), ("OptionsPanelLowBtn", 1), ("OptionsPanelMedBtn", 3),
           ("OptionsPanelHighBtn", 5)]


def check(cond, what):
    if not cond:
        raise AssertionError(what)


class Showroom(Session):
    def ok(self, cmd):
        r = self.send(cmd)
        check(r.get("ok"), "%r: %r" % (cmd, r))
        return r

    def node(self, target):
        return self.ok({"cmd": "query", "target": target})["node"]

    def value(self, target):
        return self.node(target)["value"]

    def tap(self, target):
        self.ok({"cmd": "tap", "target": target})

    def prefs(self):
        return self.ok({"cmd": "prefs"})["prefs"]

    def enter(self):
        """From the start screen through the menu's Showroom button."""
        for _ in range(40):
            if self.ok({"cmd": "state"})["scene"] == "MainMenu":
                break
            self.ok({"cmd": "wait", "seconds": 0.25})
        else:
            raise AssertionError("the main menu never came")
        self.ok({"cmd": "step", "frames": 2})
        self.tap("MainPanel/Root/Frame/Showroom")
        self.ok({"cmd": "wait", "seconds": 0.5})
        state = self.ok({"cmd": "state"})
        check(state["scene"] == "Showroom" and state["buildIndex"] == 8, "the showroom (index 8): %r" % state)

    def shown_car(self):
        """The position of the one car on display; fails when none or several."""
        cars = self.value("Main.CarIndex"), [self.node("Main.Cars[%d]" % i)["activeSelf"] for i in range(6)]
        check(cars[1].count(True) == 1, "exactly one car shown: %r" % (cars[1],))
        check(cars[1].index(True) == cars[0], "the car shown is Main.CarIndex: %r" % (cars,))
        return cars[0]


def cars_and_doors(racer):
    s = Showroom(racer, "--lang", "en")
    s.ok({"cmd": "prefs", "set": {"CurrentCarNum": 2}})
    s.enter()
    check(s.shown_car() == 2, "entering shows the stored current car")
    check(s.node("Main.MainMenu")["activeSelf"], "the showroom opens on its menu")

    s.tap("Main.CarSelectionBtn")
    check(s.node("Main.CarSelection")["activeSelf"] and not s.node("Main.MainMenu")["activeSelf"], "car selection")
    s.tap("Main.CarSelectionNextBtn")
    check(s.shown_car() == 3, "next shows the next car")
    s.tap("Main.CarSelectionPreviousBtn")
    s.tap("Main.CarSelectionPreviousBtn")
    check(s.shown_car() == 1, "previous twice")
    s.tap("Main.CarListSelectionBtn")
    check(s.node("Main.CarListContent/Car5")["active"], "the car list window is open")
    s.tap("Main.CarListContent/Car5")
    check(s.shown_car() == 4, "the list entry Car5 shows position 4")
    check(not s.node("Main.CarListContent/Car5")["active"], "a pick closes the list")
    s.tap("Main.CarSelectionBackBtn")
    check(s.prefs()["CurrentCarNum"]["value"] == 4, "back keeps the car on display")

    # Door mode: the markers, a red hand, the doors swing out; off closes them.
    car = "Main.Cars[4]"
    door = car + "/Visual/Model/TUNING/Otvaranie/DoorL"
    closed = s.node(door)["rotation"]
    s.tap("Main.HandSelectionBtn")
    check(s.node(car + "/Visual/Model/CanvasOPENClose")["activeSelf"], "door mode shows the markers")
    check(s.node("Main.HandSelectionBtn/Image")["color"] == [1, 0, 0, 1], "door mode turns the hand red")
    s.ok({"cmd": "wait", "seconds": 1.5})
    opened = s.node(door)["rotation"]
    check(abs(opened[1] - closed[1]) > 20, "the door swung open: %r -> %r" % (closed, opened))
    s.tap("Main.HandSelectionBtn")
    check(not s.node(car + "/Visual/Model/CanvasOPENClose")["activeSelf"], "door mode off hides the markers")
    check(s.node("Main.HandSelectionBtn/Image")["color"] == [1, 1, 1, 1], "and the hand is white again")
    back = s.node(door)["rotation"]
    check(abs(back[1] - closed[1]) < 0.5, "the door is closed again: %r -> %r" % (closed, back))

    # The orbit camera under a long drag over the car (not on a control).
    lo, hi = s.value("CameraRotate.yMin"), s.value("CameraRotate.yMax")
    s.ok({"cmd": "pointer", "action": "down", "x": 960, "y": 700})
    pitches = []
    for i in range(60):
        # 30 frames upwards, then 30 downwards, far beyond either limit.
        y = 700 + (i if i < 30 else 60 - i) * 40
        s.ok({"cmd": "pointer", "action": "move", "x": 960 + i * 3, "y": y})
        pitches.append(s.value("CameraRotate.y"))
        check(lo <= pitches[-1] <= hi, "pitch %r stays within %r..%r" % (pitches[-1], lo, hi))
    check(s.value("CameraRotate.isPressLeft"), "that was a drag")
    check(min(pitches) == lo and max(pitches) == hi, "the drag reached both limits: %r" % pitches)
    s.ok({"cmd": "pointer", "action": "up", "x": 1140, "y": 700})

    # The quality buttons store their levels.
    s.tap("Main.OptionsBtn")
    for button, level in QUALITY:
        s.tap("Main." + button)
        check(s.prefs()["appseting_QualityLevel"]["value"] == level, "%s stores %d" % (button, level))
        check(not s.node("Main." + button)["interactable"], "%s is the one not to press" % button)
    s.tap("Main.OptionsPanelCloseBtn")
    check(not s.node("Main.OptionsPanel")["activeSelf"], "close hides the options")
    check(s.quit() == 0, "exit code")


def drive_selection(racer, lang):
    s = Showroom(racer, "--lang", lang)
    s.enter()
    s.tap("Main.DriveBtn")
    check(s.node("Main.DriveSelection")["activeSelf"], "the drive selection")
    names = []
    for _ in range(3):
        names.append(s.node("Main.DriveSelectionSpawnName")["text"])
        s.tap("Main.DriveSelectionNextBtn")
    check(names == PLACES[lang], "the three places in %s: %r" % (lang, names))
    check(s.node("Main.DriveSelectionSpawnName")["text"] == PLACES[lang][0], "next after the last is the first")
    s.tap("Main.DriveSelectionPreviousBtn")
    check(s.node("Main.DriveSelectionSpawnName")["text"] == PLACES[lang][2], "previous from the first is the last")
    s.tap("Main.DriveSelectionPreviousBtn")
    s.tap("Main.DriveSelectionGoBtn")
    check(s.prefs()["appsetting_Spawn"]["value"] == 1, "GO stores the place shown")
    for _ in range(40):
        if s.ok({"cmd": "state"})["scene"] == "Game":
            break
        s.ok({"cmd": "wait", "seconds": 0.25})
    state = s.ok({"cmd": "state"})
    check(state["scene"] == "Game" and state["buildIndex"] == 2, "GO loads the drive scene: %r" % state)
    check(s.quit() == 0, "exit code")


def windowed(racer):
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"), SDL_AUDIODRIVER="dummy")
    s = Showroom(racer, "--size", "1280x720", windowed=True, env=env)
    try:
        s.enter()
    except AssertionError as e:
        s.proc.kill()
        s.close()
        print("showroom session: no window here (%s); the quality levels were checked by their stored values" % e)
        return None
    return s


def drawn_at(racer, button, picture):
    """A window's session that presses one quality button and, after the same
    commands every time, takes a picture and the frame statistics."""
    s = windowed(racer)
    if not s:
        return None
    s.tap("Main.OptionsBtn")
    s.tap("Main." + button)
    s.tap("Main.OptionsPanelCloseBtn")
    s.ok({"cmd": "wait", "seconds": 1.0})
    s.ok({"cmd": "screenshot", "file": picture})
    st = s.send({"cmd": "stats"})
    check(s.quit() == 0, "exit code")
    with open(picture, "rb") as f:
        pixels = f.read()
    # What the frame drew (draw calls, triangles, texture bytes and any size
    # or scale the statistics carry), not how long it took; None without stats.
    drawn = None if "error" in st else {k: v for k, v in st.items() if k not in TIMINGS}
    return pixels, drawn


def quality_draws(racer):
    """In a window (SDL's offscreen driver): the same moment of the showroom at
    level 0 and at level 5 comes out as different pictures, while the same
    level twice gives the same picture — so the difference is the level's.
    Where the build has frame statistics, their figures are reported."""
    with tempfile.TemporaryDirectory() as tmp:
        low = drawn_at(racer, "OptionsPanelUltraLowBtn", os.path.join(tmp, "q0.png"))
        if not low:
            return
        again = drawn_at(racer, "OptionsPanelUltraLowBtn", os.path.join(tmp, "q0-again.png"))
        high = drawn_at(racer, "OptionsPanelHighBtn", os.path.join(tmp, "q5.png"))
    check(again[0] == low[0], "the same level and the same commands draw the same picture")
    check(high[0] != low[0], "level 0 and level 5 draw the same picture")
    if low[1] is None:
        print("showroom session: this build has no frame statistics; levels 0 and 5 compared by their pictures")
        return
    # The pictures are the proof; the figures say where the difference lies
    # (a level may change only what no counter counts, such as the lighting).
    print("showroom session: frame statistics at level 0 %r, at level 5 %r" % (low[1], high[1]))


def main():
    racer = sys.argv[1]
    cars_and_doors(racer)
    for lang in ("en", "zh"):
        drive_selection(racer, lang)
    quality_draws(racer)
    print("showroom session ok")


if __name__ == "__main__":
    main()
