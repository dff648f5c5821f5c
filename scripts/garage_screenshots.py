#!/usr/bin/env python3
"""Screenshots of the garage in a real window (SDL's offscreen driver): two
cars, each painted and fitted differently, in the language given. The
driver plays the host and grants the videos.
Usage: garage_screenshots.py RACER OUT_PREFIX [--lang zh]"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "automation", "lib"))
from racer_window import Window  # noqa: E402


def granted(d):
    d.message("callMsg", "done")


def paint(d, body, metall, gloss, wheels):
    d.tap("GaragePanel.colorsBtn")
    for ch, v in zip("RGB", body):
        d.slide("GaragePanel.bodySlider" + ch, v)
    d.slide("GaragePanel.bodySliderMetall", metall)
    d.slide("GaragePanel.bodySliderGloss", gloss)
    d.tap("GaragePanel.colorDownBtn")
    for ch, v in zip("RGB", wheels):
        d.slide("GaragePanel.wheelsSlider" + ch, v)


def fit(d, steps):
    """steps[g]: how many times to step the part of group g + 1."""
    d.tap("GaragePanel.partsBtn")
    for group, n in enumerate(steps):
        d.tap("GaragePanel.partsNextBtn", n)
        d.tap("GaragePanel.partsDownBtn")


def main():
    racer, prefix = sys.argv[1], sys.argv[2]
    d = Window(racer, *sys.argv[3:], name="garage_screenshots")
    d.prefs({"ParvexCoins": 20000})
    d.wait(3)
    d.tap("MainPanel.shopBtn")
    d.wait(1)
    # The first car: sunset orange, metallic, with a wing, a splitter and mesh rims; saved.
    paint(d, (1.0, 0.42, 0.08), 0.55, 0.85, (0.12, 0.12, 0.14))
    d.tap("GaragePanel.colorUseBtn")
    granted(d)
    fit(d, [2, 1, 1, 1, 1, 1, 1])
    d.tap("GaragePanel.partsUseBtn")
    granted(d)
    d.tap("GaragePanel.carsBtn")
    d.shot(prefix + "-1.png", settle=0.8)
    # The third car (a pickup), bought and fitted with other parts, then
    # painted teal with gold rims (shown before any refresh brings back
    # the stored colours).
    d.tap("GaragePanel.carNextBtn", 2)
    d.tap("GaragePanel.carBuyBtn")
    fit(d, [1, 2, 1, 1, 0, 2, 1])
    paint(d, (0.05, 0.6, 0.62), 0.3, 0.6, (0.95, 0.75, 0.1))
    d.shot(prefix + "-2.png", settle=0.8)
    d.quit()


if __name__ == "__main__":
    main()
