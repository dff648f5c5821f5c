#!/usr/bin/env python3
"""Screenshots of the showroom in a real window (SDL's offscreen driver), at
quality 3: the paint page with a metallic and with a matte body (the same
colour, the same moment of the orbit, so that only the finish differs), and
the body selection with two different parts fitted. Each picture has a
session of its own that sends the same commands in the same order, so the
orbit camera stands at the same place in every one.
Usage: showroom_screenshots.py RACER OUT_PREFIX [--lang zh]
Writes OUT_PREFIX-metallic.png, -matte.png, -parts-1.png, -parts-2.png."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "automation", "lib"))
from racer_window import Window  # noqa: E402


def enter(racer, extra):
    d = Window(racer, *extra, name="showroom_screenshots")
    d.prefs({"appseting_QualityLevel": 3})
    d.wait(3)
    d.tap("MainPanel/Root/Frame/Showroom")
    d.wait(1)
    return d


def paint_shot(racer, extra, path, metallic, gloss):
    """A deep blue body; only the metallic and gloss values differ."""
    d = enter(racer, extra)
    d.tap("Main.PaintSelectionBtn")
    for ch, v in zip("RGB", (0.08, 0.22, 0.62)):
        d.slide("Main.PaintSelectionBodySlider" + ch, v)
    d.slide("Main.PaintSelectionBodySliderMetall", metallic)
    d.slide("Main.PaintSelectionBodySliderGloss", gloss)
    d.shot(path, settle=1.0)
    d.quit()


def parts_shot(racer, extra, path, steps):
    """steps[c]: how many times the part of category c is stepped, on a car
    painted a warm red first (Done keeps the paint)."""
    d = enter(racer, extra)
    d.tap("Main.PaintSelectionBtn")
    for ch, v in zip("RGB", (0.78, 0.1, 0.06)):
        d.slide("Main.PaintSelectionBodySlider" + ch, v)
    d.slide("Main.PaintSelectionBodySliderMetall", 0.4)
    d.slide("Main.PaintSelectionBodySliderGloss", 0.8)
    d.tap("Main.PaintSelectionBackBtn")
    d.tap("Main.BodySelectionBtn")
    for category, n in enumerate(steps):
        if category:
            d.tap("Main.BodySelectionNextCategoryBtn")
        d.tap("Main.BodySelectionNextPartBtn", n)
    d.shot(path, settle=1.0)
    d.quit()


def main():
    racer, prefix, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    paint_shot(racer, extra, prefix + "-metallic.png", metallic=1.0, gloss=1.0)
    paint_shot(racer, extra, prefix + "-matte.png", metallic=0.0, gloss=0.0)
    # Categories: spoiler, bumper, hood, wheels, skirts, roof, exhaust. The
    # first car with the tall wing, the splitter and the second rims; then
    # the ducktail, the rally bumper, the vented hood, the third rims, the
    # skirts and the roof rack.
    parts_shot(racer, extra, prefix + "-parts-1.png", steps=[2, 1, 0, 1])
    parts_shot(racer, extra, prefix + "-parts-2.png", steps=[1, 2, 1, 2, 1, 1])


if __name__ == "__main__":
    main()
