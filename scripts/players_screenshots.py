#!/usr/bin/env python3
"""Screenshots of what the player sees of the driver and the menus, in a
real window (SDL's offscreen driver), in the language given: the main menu
with the driver, each shop with its item pictures, the outfit model before
and after putting on an item, and the check-in in a portrait 1080x2340 and a
landscape 2340x1080 window. The driver plays the host and grants videos.
Usage: players_screenshots.py RACER OUT_DIR --lang en|zh"""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "automation", "lib"))
from racer_window import Window  # noqa: E402


class Menus(Window):
    """The menus' session: a tap lets the panels settle, a picture waits for
    the fades to end."""

    def __init__(self, racer, size, lang):
        super().__init__(racer, "--lang", lang, name="players_screenshots", size=size)

    def tap(self, target):
        super().tap(target)
        self.wait(0.7)

    def shot(self, path):
        super().shot(path, settle=0.8)

    def to_menu(self):
        for _ in range(60):
            if self.state()["scene"] == "MainMenu":
                break
            self.wait(0.25)
        self.wait(1.5)


def menu_and_shops(racer, out, lang):
    d = Menus(racer, "1280x720", lang)
    d.prefs({"FirstParvexValue": 1, "ParvexCoins": 12000, "ParvexBrawns": 10,
             "ParvexBrawnsTime": "2026-12-23 10:00:00", "ParvexLevels": 3})
    d.to_menu()
    d.shot(os.path.join(out, "menu-driver-%s.png" % lang))
    for tile, name in [("skinShopBtn", "SkinShopPanel"), ("unlockSkinShopBtn", "UnlockSkinShopPanel"),
                       ("gunShopBtn", "GunShopPanel")]:
        d.tap("MainPanel.storeBtn")
        d.tap("StorePanel." + tile)
        d.shot(os.path.join(out, "shop-%s-%s.png" % (name, lang)))
        close = {"SkinShopPanel": "CloseBtn", "UnlockSkinShopPanel": "CloseBtn", "GunShopPanel": "closeBtn"}[name]
        d.tap(name + "." + close)
        d.tap("StorePanel.closeBtn")
    # The outfit shop: its skins, then the wears with the model before and
    # after the helmet goes on.
    d.tap("MainPanel.storeBtn")
    d.tap("StorePanel.shopBtn")
    d.shot(os.path.join(out, "shop-ShopPanel-%s.png" % lang))
    d.tap("ShopPanel.WearBtn")
    d.shot(os.path.join(out, "outfit-before-%s.png" % lang))
    d.tap("ShopPanel.wearItems[0]/BuyWear")
    d.tap("ShopPanel.wearItems[0]/UseWear")
    d.shot(os.path.join(out, "outfit-after-%s.png" % lang))
    d.tap("ShopPanel.CloseBtn")
    d.tap("StorePanel.closeBtn")
    d.wait(1.0)
    d.shot(os.path.join(out, "menu-driver-helmet-%s.png" % lang))
    d.quit()


def check_in(racer, out, lang, size):
    d = Menus(racer, size, lang)
    d.prefs({"FirstParvexValue": 1, "ParvexCoins": 1234567, "ParvexBrawns": 10,
             "ParvexBrawnsTime": "2026-12-23 10:00:00", "ParvexLevels": 3})
    d.to_menu()
    d.tap("MainPanel.signBtn")
    d.shot(os.path.join(out, "checkin-%s-%s.png" % (size, lang)))
    d.quit()


def main():
    racer, out = sys.argv[1], sys.argv[2]
    lang = sys.argv[sys.argv.index("--lang") + 1] if "--lang" in sys.argv else "en"
    os.makedirs(out, exist_ok=True)
    menu_and_shops(racer, out, lang)
    for size in ["1080x2340", "2340x1080"]:
        check_in(racer, out, lang, size)


if __name__ == "__main__":
    main()
