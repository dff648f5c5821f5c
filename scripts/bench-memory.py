#!/usr/bin/env python3
"""Resident memory of the menu, the garage and the drive in a real window,
by the automation `stats` command, for one or more racer binaries measured
one after another in the same conditions:

    scripts/bench-memory.py [--cpus LIST] [--threads T] [--size WxH] BIN [BIN ...]

Each binary runs under Xvfb with Mesa's software rasteriser on T threads
(LP_NUM_THREADS, default 2) pinned to the cores LIST (taskset, default
4-5). One session: the menu, then the garage (GARAGE tapped), back to the
menu, then level 1 of the drive, then home again. Each figure is taken after
the screen has been shown for a while (`wait` runs frames of the game's
clock); the last one shows what the menu gives back after a drive."""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "automation", "lib"))
from racer_session import Session  # noqa: E402


def mib(n):
    return "%.0f" % (n / 1048576.0)


def measure(racer, cpus, threads, size):
    env = dict(os.environ, LP_NUM_THREADS=str(threads), SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    w, h = size.split("x")
    wrapper = ("taskset", "-c", cpus, "xvfb-run", "-a", "-s", "-screen 0 %sx%sx24" % (w, h))
    s = Session(racer, "--host", "desktop", "--size", size, "--clock", "2026-12-23T10:00:05",
                windowed=True, env=env, wrapper=wrapper)
    rows = []

    def stats(what, settle):
        s.send({"cmd": "wait", "seconds": settle})
        st = s.send({"cmd": "stats"})
        m = st.get("memory", {})
        rows.append((what, st.get("rssBytes", 0), m.get("textures", 0), m.get("meshes", 0), m.get("fonts", 0),
                     m.get("audio", 0), st.get("fps", 0)))

    s.send({"cmd": "prefs", "set": {"FirstParvexValue": 1, "ParvexLevels": 24, "ParvexBrawns": 10,
                                    "ParvexBrawnsTime": "2026-12-23 10:00:00"}})
    stats("menu", 12)
    s.send({"cmd": "tap", "target": "MainPanel.shopBtn"})
    stats("garage", 12)
    s.send({"cmd": "tap", "target": "GaragePanel.backBtn"})
    s.send({"cmd": "wait", "seconds": 1})
    s.send({"cmd": "tap", "target": "MainPanel.playBtn"})
    s.send({"cmd": "wait", "seconds": 0.5})
    s.send({"cmd": "tap", "target": "LevelPanel.levelButtons[0]"})
    s.send({"cmd": "wait", "seconds": 2})
    s.send({"cmd": "tap", "target": "MsgPanel.okBtm"})
    stats("drive (level 1)", 12)
    s.send({"cmd": "tap", "target": "GamePanel.pauseBtn"})
    s.send({"cmd": "tap", "target": "PausePanel.homeBtn"})
    stats("menu after the drive", 25)
    s.quit()
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cpus", default="4-5")
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("bins", nargs="+")
    a = ap.parse_args()
    for racer in a.bins:
        print("%s  %s, %d threads on cores %s (MiB: resident; textures / meshes / fonts / audio)" %
              (racer, a.size, a.threads, a.cpus))
        for what, rss, tex, mesh, fonts, audio, fps in measure(racer, a.cpus, a.threads, a.size):
            print("  %-22s %5s   %5.1f / %4.1f / %4.1f / %4.1f   (%.1f fps)" %
                  (what, mib(rss), tex / 1048576.0, mesh / 1048576.0, fonts / 1048576.0, audio / 1048576.0, fps))


if __name__ == "__main__":
    main()
