#!/usr/bin/env python3
"""Screenshots of the consent dialog, a native ad and an icon ad in a real
window (SDL's offscreen driver), in the language given. The driver plays
the host; the ads' pictures come from a loopback HTTP server of this
script, which hands out the game's own pictures.
Usage: ads_screenshots.py RACER OUT_PREFIX [--lang zh]"""
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Pictures(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kw):
        super().__init__(*args, directory=os.path.join(ROOT, "assets", "UI", "Sprites"), **kw)

    def log_message(self, *args):
        pass


class Driver:
    def __init__(self, racer, data, extra):
        env = dict(os.environ)
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("SDL_AUDIODRIVER", "dummy")
        self.proc = subprocess.Popen(
            [racer, "--automation", "--host", "client", "--data-dir", data, "--seed", "5", "--size", "1280x720",
             "--clock", "2026-12-23T10:00:00", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
        self.events = []

    def send(self, cmd):
        self.events = []
        self.proc.stdin.write(json.dumps(cmd) + "\n")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("racer ended before replying to %r" % cmd)
            msg = json.loads(line)
            if "event" in msg:
                self.events.append(msg)
                continue
            if not msg.get("ok"):
                raise RuntimeError("%r failed: %r" % (cmd, msg))
            return msg

    def message(self, method, arg):
        self.send({"cmd": "message", "method": method, "arg": arg})

    def shot(self, path):
        self.send({"cmd": "wait", "seconds": 1.0})
        self.send({"cmd": "screenshot", "file": path})
        print("ads_screenshots: wrote " + path)


def main():
    racer, prefix = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pictures)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d" % server.server_address[1]
    zh = "zh" in sys.argv[3:]
    try:
        with tempfile.TemporaryDirectory() as data:
            d = Driver(racer, data, sys.argv[3:])
            d.send({"cmd": "step", "frames": 1})
            channel = '{"safeSize":40,"showAdIcon":true,"ysclBtn":true}'
            asked = len([e for e in d.events if e.get("method") == "onChannelInfo"])
            d.message("callSHowPP", "ask")
            for _ in range(asked + 1):
                d.message("callChannel", channel)
            d.shot(prefix + "-consent.png")
            d.send({"cmd": "tap", "target": "/ZantPrivacyPolicy/View/Scaled/Card/Agree"})
            d.send({"cmd": "wait", "seconds": 1.5})
            for _ in range(6):  # the menu's panels ask for the channel too
                d.message("callChannel", channel)
            title = "夜间高速：追逐城市灯光" if zh else "Night Highway: race the city lights"
            button = "立即试玩" if zh else "Play now"
            source = "Racer 工作室" if zh else "Racer Studio"
            d.message("callNaviteData", json.dumps({
                "code": 200,
                "adList": [{"adId": "shot-1", "title": title, "source": source, "clickBtnTxt": button,
                            "creativeType": 2, "imgUrlList": [url + "/bg_loading1.png"]}],
                "config": {"isTest": False, "closeBtnWidth": 80, "closeBtnHeight": 80, "closePosX": 510,
                           "closePosY": 0}}))
            d.shot(prefix + "-native.png")
            d.send({"cmd": "tap", "target": "ADCanvasInfo.AdCloseIcon"})
            d.message("callIconNaviteData", json.dumps({
                "code": 200,
                "adList": [{"adId": "shot-icon", "icon": url + "/lucky_bag.png", "creativeType": 7}],
                "icon": {"type": 2, "horizontal": "left", "vertical": "bottom", "horizontal_num": 24,
                         "vertical_num": 24}}))
            for _ in range(8):  # the icon's safe-area inset asks as it first shows
                d.message("callChannel", channel)
            d.shot(prefix + "-icon.png")
            d.send({"cmd": "quit"})
            d.proc.wait(timeout=30)
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
