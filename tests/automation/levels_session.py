#!/usr/bin/env python3
"""Starting a level through the automation interface, as a player would:
PLAY on the main menu, a level of the list, the loading scene, the drive.
A start costs one brawn; without one the brawn offer opens and nothing is
spent. Then the level list in a real window, in English and in Chinese, as
pictures in artifacts/. Usage: levels_session.py path/to/racer"""
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from racer_session import Session  # noqa: E402


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def saved(s, key):
    return s.send({"cmd": "prefs", "saved": True})["prefs"].get(key, {}).get("value")


def panels(s):
    return [p["name"] for p in s.send({"cmd": "panels"})["panels"] if not p["closing"]]


def to_level_list(s):
    r = s.send({"cmd": "wait", "seconds": 2.0})
    check(r["ok"] and s.send({"cmd": "state"})["scene"] == "MainMenu", "the menu after the start screen")
    r = s.send({"cmd": "tap", "target": "MainPanel.playBtn"})
    check(r["ok"], "PLAY: %r" % r)
    s.send({"cmd": "wait", "seconds": 0.5})
    check("LevelPanel" in panels(s), "PLAY opens the level list: %r" % panels(s))


def a_start_costs_a_brawn():
    s = Session(sys.argv[1], "--host", "desktop", "--clock", "2026-12-23T10:00:05")
    to_level_list(s)
    check(saved(s, "ParvexBrawns") == 10, "a fresh installation has 10 brawns")
    r = s.send({"cmd": "tap", "target": "LevelPanel.levelButtons[0]"})
    check(r["ok"], "level 1: %r" % r)
    check(saved(s, "ParvexBrawns") == 9, "the start spent one brawn")
    check(s.send({"cmd": "query", "target": "BrawnManager.tempLevelId"})["node"]["value"] == 0, "level 1 is index 0")
    s.send({"cmd": "step"})
    check(s.send({"cmd": "state"})["scene"] == "LoadScene", "through the loading scene")
    r = s.send({"cmd": "wait", "seconds": 1.5})
    scenes = [e["name"] for e in s.events if e["event"] == "scene"]
    check(scenes == ["Game"], "the loading bar ends in the drive: %r" % scenes)
    check("LevelPanel" not in panels(s), "the list is gone: %r" % panels(s))
    check(saved(s, "ParvexBrawns") == 9, "one brawn in all")
    check(s.quit() == 0, "exit code")


def no_brawn_opens_the_offer():
    s = Session(sys.argv[1], "--host", "desktop", "--clock", "2026-12-23T10:00:05")
    s.send({"cmd": "prefs", "set": {"FirstParvexValue": 1, "ParvexBrawns": 0, "ParvexLevels": 3,
                                    "ParvexBrawnsTime": "2026-12-23 10:00:00"}})
    to_level_list(s)
    r = s.send({"cmd": "tap", "target": "LevelPanel.levelButtons[2]"})
    check(r["ok"], "level 3: %r" % r)
    s.send({"cmd": "wait", "seconds": 0.5})
    check("BrawnPanel" in panels(s), "the brawn offer opens: %r" % panels(s))
    check(saved(s, "ParvexBrawns") == 0, "nothing spent")
    check(s.send({"cmd": "state"})["scene"] == "MainMenu", "no drive starts")
    check(s.quit() == 0, "exit code")


def level_list_pictures():
    """The level list in a window (SDL's offscreen driver, else Xvfb)."""
    os.makedirs("artifacts", exist_ok=True)
    for lang in ["en", "zh"]:
        out = os.path.abspath("artifacts/level-list-%s.png" % lang)
        if os.path.exists(out):
            os.remove(out)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        wrappers = [[]]
        if shutil.which("xvfb-run"):
            wrappers.append(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"])
        done = False
        for wrap in wrappers:
            if wrap:
                env.pop("SDL_VIDEODRIVER", None)
            try:
                s = Session(sys.argv[1], "--host", "desktop", "--clock", "2026-12-23T10:00:05", "--lang", lang, "--size", "1280x720",
                            windowed=True, env=env, wrapper=wrap)
                s.send({"cmd": "prefs", "set": {"FirstParvexValue": 1, "ParvexLevels": 5, "ParvexBrawns": 7,
                                                "ParvexBrawnsTime": "2026-12-23 10:00:00"}})
                to_level_list(s)
                r = s.send({"cmd": "screenshot", "file": out})
                s.quit()
                done = r["ok"] and os.path.getsize(out) > 0
            except (AssertionError, OSError, subprocess.SubprocessError) as e:
                print("levels_session: no window with %r: %s" % (wrap or "offscreen", e), file=sys.stderr)
            if done:
                break
        check(done, "a picture of the level list (%s)" % lang)


def main():
    a_start_costs_a_brawn()
    no_brawn_opens_the_offer()
    level_list_pictures()
    print("levels session ok (artifacts/level-list-en.png, artifacts/level-list-zh.png)")


if __name__ == "__main__":
    main()
