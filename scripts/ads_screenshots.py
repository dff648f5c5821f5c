#!/usr/bin/env python3
"""Screenshots of the consent dialog, a native ad and an icon ad in a real
window (SDL's offscreen driver), in the language given. The driver plays
the host; the ads' pictures come from a loopback HTTP server of this
script, which hands out the game's own pictures.
Usage: ads_screenshots.py RACER OUT_PREFIX [--lang zh]"""
import http.server
import json
import os
import sys
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "automation", "lib"))
from racer_window import Window  # noqa: E402


class Pictures(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kw):
        super().__init__(*args, directory=os.path.join(ROOT, "assets", "UI", "Sprites"), **kw)

    def log_message(self, *args):
        pass


def main():
    racer, prefix = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pictures)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d" % server.server_address[1]
    zh = "zh" in sys.argv[3:]
    try:
        d = Window(racer, *sys.argv[3:], name="ads_screenshots")
        d.step()
        channel = '{"safeSize":40,"showAdIcon":true,"ysclBtn":true}'
        asked = len([e for e in d.events if e.get("method") == "onChannelInfo"])
        d.message("callSHowPP", "ask")
        for _ in range(asked + 1):
            d.message("callChannel", channel)
        d.shot(prefix + "-consent.png", settle=1.0)
        d.tap("/ZantPrivacyPolicy/View/Scaled/Card/Agree")
        d.wait(1.5)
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
        d.shot(prefix + "-native.png", settle=1.0)
        d.tap("ADCanvasInfo.AdCloseIcon")
        d.message("callIconNaviteData", json.dumps({
            "code": 200,
            "adList": [{"adId": "shot-icon", "icon": url + "/lucky_bag.png", "creativeType": 7}],
            "icon": {"type": 2, "horizontal": "left", "vertical": "bottom", "horizontal_num": 24,
                     "vertical_num": 24}}))
        for _ in range(8):  # the icon's safe-area inset asks as it first shows
            d.message("callChannel", channel)
        d.shot(prefix + "-icon.png", settle=1.0)
        d.quit()
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
