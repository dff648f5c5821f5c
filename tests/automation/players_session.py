#!/usr/bin/env python3
"""The driver and the menus from outside, as a test tool drives them,
playing the host: buying and putting on a wear changes the driver on the
menu and the outfit shop's model; after a coin video the shop's own coin
label equals the ledger; Escape closes the top panel, one at a time, and on
the bare menu opens the exit question.
Usage: players_session.py path/to/racer"""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from racer_session import Session  # noqa: E402


def check(cond, what):
    if not cond:
        raise AssertionError(what)


class Players(Session):
    def ok(self, cmd):
        r = self.send(cmd)
        check(r.get("ok"), "%r: %r" % (cmd, r))
        return r

    def tap(self, target):
        """Taps and lets the panels settle; `events` holds what both caused."""
        self.ok({"cmd": "tap", "target": target})
        seen = self.events
        self.ok({"cmd": "wait", "seconds": 0.7})
        self.events = seen + self.events

    def node(self, target):
        return self.ok({"cmd": "query", "target": target})["node"]

    def value(self, target):
        return self.node(target)["value"]

    def panels(self):
        return {p["name"]: p for p in self.ok({"cmd": "panels"})["panels"] if not p.get("closing")}

    def coins(self):
        return self.ok({"cmd": "prefs"})["prefs"]["ParvexCoins"]["value"]

    def escape(self):
        self.ok({"cmd": "key", "key": "Escape", "action": "down"})
        seen = self.events
        self.ok({"cmd": "key", "key": "Escape", "action": "up"})
        seen += self.events
        self.ok({"cmd": "wait", "seconds": 0.7})
        self.events = seen + self.events

    def answer_channels(self, times=12):
        """Answers the channel queries still waiting (every panel asks when it is made)."""
        for _ in range(times):
            self.ok({"cmd": "message", "method": "callChannel", "arg": '{"showExit": true}'})

    def to_menu(self):
        for _ in range(60):
            if self.ok({"cmd": "state"})["scene"] == "MainMenu":
                break
            self.ok({"cmd": "wait", "seconds": 0.25})
        self.ok({"cmd": "wait", "seconds": 1.0})


def main():
    s = Players(sys.argv[1], "--clock", "2026-12-23T10:00:05")
    s.ok({"cmd": "prefs", "set": {"FirstParvexValue": 1, "ParvexCoins": 1000, "ParvexBrawns": 10,
                                  "ParvexBrawnsTime": "2026-12-23 10:00:00", "ParvexLevels": 2}})
    s.to_menu()

    # Buying and putting on the helmet: the driver on the menu wears it at
    # once, and so does the outfit shop's model.
    driver = "/ShowroomBackdrop/Driver"
    check(s.value("DriverFigure.look") == "1/0/-1", "a fresh driver wears nothing: %r" % s.value("DriverFigure.look"))
    s.tap("MainPanel.storeBtn")
    s.tap("StorePanel.shopBtn")
    s.tap("ShopPanel.WearBtn")
    check(not s.node("WearEquip.wears[0]")["active"], "no helmet on the model yet")
    s.tap("ShopPanel.wearItems[0]/BuyWear")
    s.tap("ShopPanel.wearItems[0]/UseWear")
    check(s.value("DriverFigure.look") == "1/0/0", "the driver wears the helmet: %r" % s.value("DriverFigure.look"))
    check(s.node(driver + "/Hips/Torso/Head/Helmet")["active"], "the helmet's mesh is on the driver's head")
    check(s.node("WearEquip.wears[0]")["active"], "and on the shop's model")

    # Too few coins for the gloves: the offer, a video, and the shop's label
    # shows the ledger at once.
    left = s.coins()
    s.tap("ShopPanel.wearItems[1]/BuyWear")
    check("GetCoinsPanel" in s.panels(), "the coin offer opens")
    s.tap("GetCoinsPanel.freeBtn")
    check(s.host_calls("ADShowVideo") or s.host_calls("TestADShowVideo"), "a video is asked for")
    s.ok({"cmd": "message", "method": "callMsg", "arg": "done"})
    s.ok({"cmd": "wait", "seconds": 0.2})
    check(s.coins() == left + 5000, "the video paid: %r" % s.coins())
    check(s.node("ShopPanel.coins")["text"] == str(s.coins()), "the shop's coin label is the ledger: %r vs %r"
          % (s.node("ShopPanel.coins")["text"], s.coins()))
    check(s.node("MainPanel.coins")["text"] == str(s.coins()), "so is the menu's")

    # Escape: the top panel closes, one per press, then the exit question.
    open_now = s.panels()
    for top in [p for p in ["GetCoinsPanel", "ShopPanel", "StorePanel"] if p in open_now]:
        check(top in s.panels(), "%s open before Escape" % top)
        s.escape()
        check(top not in s.panels(), "Escape closed %s: %r" % (top, list(s.panels())))
    check("MainPanel" in s.panels(), "the menu stays")
    s.escape()
    s.answer_channels()
    s.ok({"cmd": "wait", "seconds": 0.5})
    check("ExitPanel" in s.panels(), "Escape on the bare menu asks to quit: %r" % list(s.panels()))
    s.escape()
    check("ExitPanel" not in s.panels(), "and Escape again says no")
    code = s.quit()
    check(code == 0, "exit code %r" % code)
    print("players session ok")


if __name__ == "__main__":
    main()
