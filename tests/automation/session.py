#!/usr/bin/env python3
"""Drives a whole headless session through the automation interface, as an
outside test tool would: set the clock, write preferences, read them back as
saved, query objects, quit. Usage: session.py path/to/racer"""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from racer_session import Session  # noqa: E402


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def main():
    racer = sys.argv[1]
    s = Session(racer, "--clock", "2026-12-23T10:00:00")
    r = s.send({"cmd": "state"})
    check(r["ok"] and r["now"] == "2026-12-23T10:00:00", "state after start: %r" % r)
    r = s.send({"cmd": "clock", "add": 3600})
    check(r["now"] == "2026-12-23T11:00:00", "clock add: %r" % r)
    r = s.send({"cmd": "clock", "set": "2027-01-01T00:00:05"})
    check(r["now"] == "2027-01-01T00:00:05", "clock set: %r" % r)
    r = s.send({"cmd": "prefs", "set": {"ParvexCoins": 120, "GameMusicValue": {"float": 0.5}, "Name": "Ada"}})
    check(r["ok"], "prefs set: %r" % r)
    r = s.send({"cmd": "prefs", "saved": True})
    p = r["prefs"]
    check(p["ParvexCoins"] == {"kind": "int", "value": 120}, "saved int: %r" % p)
    check(p["GameMusicValue"]["kind"] == "float" and abs(p["GameMusicValue"]["value"] - 0.5) < 1e-6, "saved float")
    check(p["Name"] == {"kind": "string", "value": "Ada"}, "saved string")
    r = s.send({"cmd": "step", "frames": 3})
    check(r["ok"] and r["frame"] >= 3, "step: %r" % r)
    r = s.send({"cmd": "wait", "seconds": 0.5})
    check(r["ok"], "wait: %r" % r)
    r = s.send({"cmd": "state"})
    check(abs(r["realtime"] - (0.5 + 3 / 60)) < 0.05, "real time after waiting: %r" % r)
    # Errors are replies, not crashes.
    for bad in [{"cmd": "nope"}, {"cmd": "query", "target": "NoSuchClass.field"},
                {"cmd": "query", "target": "/NoRoot"}, {"cmd": "tap"}, {"nocmd": 1}]:
        r = s.send(bad)
        check(r["ok"] is False and r["error"], "bad command %r gave %r" % (bad, r))
    r = s.send_line("this is not json")
    check(r["ok"] is False, "non-JSON line: %r" % r)
    r = s.send({"cmd": "state"})
    check(r["ok"], "still answering after errors")
    roots = r["scene"]
    r = s.send({"cmd": "quit"})
    check(r["ok"], "quit: %r" % r)
    check(any(e.get("event") == "quit" for e in s.events), "quit event")
    check(s.close() == 0, "exit code")
    print("automation session ok (scene %s)" % roots)


if __name__ == "__main__":
    main()
