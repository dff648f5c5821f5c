#!/usr/bin/env python3
"""The host bridge through the real executable, as an automation driver sees
it: with --host client the driver plays the host; with --host desktop the
built-in desktop host answers. Usage: host_session.py path/to/racer"""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "automation", "lib"))
from racer_session import Session  # noqa: E402


passed = failed = 0


def check(cond, what):
    global passed, failed
    if cond:
        passed += 1
    else:
        failed += 1
        print("FAILED: " + what)


def client_host(racer):
    s = Session(racer, "--host", "client", "--lang", "zh")
    r = s.send({"cmd": "step"})
    check(r["ok"], "first step: %r" % r)
    check(s.host_calls("onReady") == [{"event": "host", "method": "onReady", "param": ""}],
          "first frame sends onReady once: %r" % s.events)
    r = s.send({"cmd": "state"})
    check(r["language"] == "zh", "--lang zh gives Chinese: %r" % r)
    r = s.send({"cmd": "message", "method": "callChannel", "arg": "this is not JSON"})
    check(r["ok"], "message reply: %r" % r)
    check(len(s.errors("ClientIdeMessage.callChannel")) == 1, "bad callChannel is an error event: %r" % s.events)
    r = s.send({"cmd": "message", "method": "callChannel", "arg": {"safeSize": 12}})
    check(r["ok"] and not s.errors("callChannel"), "good callChannel: %r" % s.events)
    r = s.send({"cmd": "query", "target": "ClientIdeMessage.safeSize"})
    check(r.get("node", {}).get("value") == 12, "the runner goes on answering: %r" % r)
    check(s.quit() == 0, "client session exits 0")


def desktop_host(racer):
    s = Session(racer, "--host", "desktop")
    s.send({"cmd": "step"})
    asked = len(s.host_calls("onChannelInfo"))
    check(asked >= 1, "the start screen asks for the channel settings: %r" % s.events)
    s.send({"cmd": "step"})
    r = s.send({"cmd": "query", "target": "ClientIdeMessage.showExit"})
    check(r.get("node", {}).get("value") is True, "the desktop host answered the channel query: %r" % r)
    r = s.send({"cmd": "query", "target": "ClientIdeMessage.initChannel"})
    check(r.get("node", {}).get("value") == "other", "desktop channel: %r" % r)
    check(s.quit() == 0, "desktop session exits 0")


def main():
    racer = sys.argv[1]
    client_host(racer)
    desktop_host(racer)
    print("host_session: %d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
