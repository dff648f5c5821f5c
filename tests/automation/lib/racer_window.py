"""One racer in a real window, for pictures of what a player sees: SDL's
offscreen driver unless SDL_VIDEODRIVER names another (the screenshot
scripts fall back to Xvfb that way), no sound, a fixed window size, seed and
clock. Every command must succeed: a reply that is not ok raises, so a
script stops at the step that went wrong instead of taking a wrong picture.
Shared by scripts/*_screenshots.py."""
import os

from racer_session import Session


class Window(Session):
    def __init__(self, racer, *args, name, host="client", size="1280x720", clock="2026-12-23T10:00:00"):
        """`name` heads the script's log lines; `args` go to racer last."""
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        super().__init__(racer, "--host", host, "--size", size, "--clock", clock, *args,
                         windowed=True, env=env, seed=5)
        self.name = name

    def send(self, cmd):
        msg = super().send(cmd)
        if not msg.get("ok"):
            raise RuntimeError("%r failed: %r" % (cmd, msg))
        return msg

    def wait(self, seconds):
        self.send({"cmd": "wait", "seconds": seconds})

    def step(self, frames=1):
        self.send({"cmd": "step", "frames": frames})

    def state(self):
        return self.send({"cmd": "state"})

    def tap(self, target, times=1):
        for _ in range(times):
            self.send({"cmd": "tap", "target": target})

    def slide(self, target, value):
        self.send({"cmd": "set", "target": target, "value": value})

    def axis(self, name, value):
        self.send({"cmd": "axis", "name": name, "value": value})

    def message(self, method, arg):
        """Answers as the host would (with --host client)."""
        self.send({"cmd": "message", "method": method, "arg": arg})

    def node(self, target):
        return self.send({"cmd": "query", "target": target})["node"]

    def prefs(self, values):
        self.send({"cmd": "prefs", "set": values})

    def shot(self, path, settle=0.0):
        """A picture after `settle` seconds of letting tweens and fades end."""
        if settle:
            self.wait(settle)
        self.send({"cmd": "screenshot", "file": path})
        print("%s: wrote %s" % (self.name, path))
