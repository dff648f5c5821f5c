#!/usr/bin/env python3
"""The host bridge through the real executable, as an automation driver sees
it: with --host client the driver plays the host; with --host desktop the
built-in desktop host answers. Usage: host_session.py path/to/racer"""
import json
import subprocess
import sys
import tempfile


class Session:
    def __init__(self, racer, *args):
        self.data = tempfile.TemporaryDirectory()
        self.proc = subprocess.Popen(
            [racer, "--headless", "--automation", "--data-dir", self.data.name, "--seed", "3", *args],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.events = []

    def send(self, cmd):
        """Sends one command; `events` holds what came before its reply."""
        self.events = []
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise AssertionError("racer ended before replying to %r" % cmd)
            msg = json.loads(line)
            if "event" in msg:
                self.events.append(msg)
                continue
            return msg

    def host_calls(self, method):
        return [e for e in self.events if e["event"] == "host" and e["method"] == method]

    def errors(self, text):
        return [e for e in self.events if e["event"] == "log" and e["level"] == "error" and text in e["text"]]

    def close(self):
        self.send({"cmd": "quit"})
        code = self.proc.wait(timeout=30)
        self.data.cleanup()
        return code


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
    check(s.close() == 0, "client session exits 0")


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
    check(s.close() == 0, "desktop session exits 0")


def main():
    racer = sys.argv[1]
    client_host(racer)
    desktop_host(racer)
    print("host_session: %d passed, %d failed" % (passed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
