#!/usr/bin/env python3
"""Native ads and the privacy consent through the automation interface, with
the driver as the host activity (--host client): a big-image native ad is
drawn and reported shown, its action button reports a click, its close
button a close; an icon ad anchored bottom-right sits inside the safe area;
a consent question holds the start until agreed and is not asked again
after a restart. The ad's picture comes from a loopback HTTP server of this
script. Usage: ads_session.py path/to/racer"""
import http.server
import os
import sys
import tempfile
import threading

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from racer_session import Session  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAFE = 40  # canvas units the channel keeps clear at the screen's sides


def check(cond, what):
    if not cond:
        raise AssertionError(what)


class Pictures(http.server.SimpleHTTPRequestHandler):
    """The game's own pictures, on 127.0.0.1 only."""
    def __init__(self, *args, **kw):
        super().__init__(*args, directory=os.path.join(ROOT, "assets", "UI", "Sprites"), **kw)

    def log_message(self, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Pictures)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d" % server.server_address[1]


def node(s, target):
    r = s.send({"cmd": "query", "target": target})
    check(r["ok"], "query %s: %r" % (target, r))
    return r["node"]


def reports(s, method):
    return [e["param"] for e in s.host_calls(method)]


class Host(Session):
    """Counts the channel queries no reply has served yet (replies serve the
    oldest first)."""
    def __init__(self, *args, **kw):
        super().__init__(*args, **kw)
        self.unanswered = 0

    def send(self, cmd):
        r = super().send(cmd)
        self.unanswered += len(self.host_calls("onChannelInfo"))
        return r


def answer_channel(s, safe):
    """Serves every channel query asked so far."""
    while s.unanswered > 0:
        s.unanswered -= 1
        s.send({"cmd": "message", "method": "callChannel", "arg": '{"safeSize":%d,"showAdIcon":true}' % safe})


def wait_for_picture(s, target):
    for _ in range(200):
        if node(s, target).get("sprite"):
            return True
        s.send({"cmd": "wait", "seconds": 0.05})
    return False


def ads(racer, url):
    s = Host(racer, "--host", "client")
    s.send({"cmd": "step", "frames": 1})
    answer_channel(s, SAFE)
    s.send({"cmd": "wait", "seconds": 1.5})  # on to the menu
    answer_channel(s, SAFE)
    check(s.send({"cmd": "state"})["scene"] == "MainMenu", "menu after the start")
    record = ('{"code":200,"adList":[{"adId":"auto-1","title":"Night Highway","source":"Racer Studio",'
              '"clickBtnTxt":"Play now","creativeType":2,"imgUrlList":["%s/bg_loading1.png"]}],'
              '"config":{"isTest":false,"closeBtnWidth":80,"closeBtnHeight":80,"closePosX":510,"closePosY":0}}' % url)
    r = s.send({"cmd": "message", "method": "callNaviteData", "arg": record})
    check(reports(s, "reportAdShow") == ["auto-1"], "shown report: %r" % s.events)
    check(node(s, "/AdCanvas/NativeAd/Card/ImageGroup")["active"], "big-image layout drawn")
    check(wait_for_picture(s, "ADCanvasInfo.AdImage"), "the ad's picture arrived")
    s.send({"cmd": "wait", "seconds": 0.5})
    r = s.send({"cmd": "tap", "target": "ADCanvasInfo.AdBtn"})
    check(reports(s, "reportAdClick") == ["auto-1"], "click report after %r: %r" % (r, s.events))
    s.send({"cmd": "tap", "target": "ADCanvasInfo.AdCloseIcon"})
    check(reports(s, "reportAdclose") == ["auto-1"], "close report: %r" % s.events)
    check(not node(s, "ADCanvasInfo.NativeAd")["active"], "the ad is gone after closing")

    # The menu asked for an icon ad when it opened; answer it now.
    icon = ('{"code":200,"adList":[{"adId":"auto-icon","icon":"%s/lucky_bag.png","creativeType":7}],'
            '"icon":{"type":2,"horizontal":"right","vertical":"bottom","horizontal_num":0,"vertical_num":0}}' % url)
    s.send({"cmd": "message", "method": "callIconNaviteData", "arg": icon})
    check(reports(s, "icon_reportAdShow") == ["auto-icon"], "icon shown report: %r" % s.events)
    check(s.unanswered == 1, "the view's safe-area inset asks as it first shows")
    answer_channel(s, SAFE)
    s.send({"cmd": "wait", "seconds": 0.5})
    mini = node(s, "ADCanvasIconInfo.Icon_miniAD")
    check(mini["active"], "the mini icon shows")
    scale = 720 / 1080  # the 1920x1080 canvas on the 1280x720 screen
    half = (mini["offsetMax"][0] - mini["offsetMin"][0]) / 2 * scale
    right = mini["worldPosition"][0] + half
    bottom = mini["worldPosition"][1] - half
    check(right <= 1280 - SAFE * scale + 0.5, "icon right edge %.1f inside the safe area" % right)
    check(right >= 1280 - SAFE * scale - 2, "icon at the right edge of the safe area: %.1f" % right)
    check(bottom >= -0.5 and bottom <= 2, "icon at the bottom: %.1f" % bottom)
    check(wait_for_picture(s, "ADCanvasIconInfo.Icon_miniAdImage"), "the icon's picture arrived")
    check(s.quit() == 0, "exit code")


def consent(racer):
    data = tempfile.TemporaryDirectory()
    s = Session(racer, "--host", "client", "--data-dir", data.name)
    s.send({"cmd": "step", "frames": 1})
    s.send({"cmd": "message", "method": "callSHowPP", "arg": "ask"})
    check(node(s, "ZantPrivacyPolicy.view")["active"], "consent dialog shown")
    s.send({"cmd": "wait", "seconds": 3})
    check(s.send({"cmd": "state"})["scene"] == "StartScene", "play waits for the answer")
    s.send({"cmd": "tap", "target": "/ZantPrivacyPolicy/View/Scaled/Card/Agree"})
    s.send({"cmd": "step", "frames": 2})
    check(s.send({"cmd": "state"})["scene"] == "MainMenu", "agreed: on to the menu")
    saved = s.send({"cmd": "prefs", "saved": True})["prefs"]
    check(saved.get("Agree to the privacy policy") == {"kind": "string", "value": "Agreed"}, "consent saved: %r" % saved)
    check(s.quit() == 0, "exit code")

    # A restart: the same question goes straight on to the menu.
    s = Session(racer, "--host", "client", "--data-dir", data.name)
    s.send({"cmd": "step", "frames": 1})
    s.send({"cmd": "message", "method": "callSHowPP", "arg": "ask"})
    check(not node(s, "ZantPrivacyPolicy.view")["active"], "not asked again")
    s.send({"cmd": "step", "frames": 2})
    check(s.send({"cmd": "state"})["scene"] == "MainMenu", "straight to the menu")
    check(s.quit() == 0, "exit code")
    data.cleanup()


def main():
    racer = sys.argv[1]
    server, url = serve()
    try:
        ads(racer, url)
        consent(racer)
    finally:
        server.shutdown()
    print("ads session ok")


if __name__ == "__main__":
    main()
