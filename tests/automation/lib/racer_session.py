"""One headless racer under automation, driven line by line over its standard
input and output, as an outside test tool drives it. Shared by the session
scripts and (through racer_window.Window) the screenshot scripts; each
session gets a data folder of its own."""
import json
import subprocess
import tempfile


class Session:
    def __init__(self, racer, *args, windowed=False, env=None, wrapper=(), seed=3):
        """`windowed`: a real window (for screenshots), started through
        `wrapper` (say xvfb-run) with `env`. The same `seed` replays the
        same session."""
        self.data = tempfile.TemporaryDirectory()
        mode = [] if windowed else ["--headless"]
        self.proc = subprocess.Popen(
            [*wrapper, racer, *mode, "--automation", "--data-dir", self.data.name, "--seed", str(seed), *args],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        self.events = []

    def send(self, cmd):
        """Sends one command; `events` holds what came before its reply."""
        return self.send_line(json.dumps(cmd))

    def send_line(self, line):
        """Sends one raw line (which need not be JSON) and returns the reply."""
        self.events = []
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        while True:
            out = self.proc.stdout.readline()
            if not out:
                raise AssertionError("racer ended before replying to %r" % line)
            msg = json.loads(out)
            if "event" in msg:
                self.events.append(msg)
                continue
            return msg

    def host_calls(self, method):
        return [e for e in self.events if e["event"] == "host" and e["method"] == method]

    def errors(self, text):
        return [e for e in self.events if e["event"] == "log" and e["level"] == "error" and text in e["text"]]

    def close(self):
        """Waits for the process to end; its exit code."""
        code = self.proc.wait(timeout=30)
        self.data.cleanup()
        return code

    def quit(self):
        """Asks the game to quit; its exit code."""
        self.send({"cmd": "quit"})
        return self.close()
