"""The browser build in headless Chromium, served by zorvex-server web on loopback:
  - the pinned desktop runs (tests/golden) replay in the page to the same dumps, and a solo minute gives
    the dumps of the native build's run of the same script;
  - a run is played by touch events on an upright phone (taps, a held half, a second finger);
  - a reload keeps the coins a run earned (IndexedDB);
  - the online battle: the page's own room seats the player with two bot pilots and flies, and a page and
    the desktop's headless game meet in one room of zorvex-server rooms over its WebSocket listener;
  - screenshots of the menu, the garage, a solo flight, the race and the online room on a phone and at
    1280x720;
  - figures: the compressed download, the first frame, time per frame, the headless speed against native.
Exits non-zero on the first check that fails."""

import argparse
import base64
import gzip
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, CdpError  # noqa: E402

PHONE = (390, 844, 3, True)
DESKTOP = (1280, 720, 1, False)
# The pinned desktop runs that start from an empty store: name, script, seed, clock, language.
GOLDEN = [
    ("menu_tour", "menu_tour.txt", 5, "2026-12-23T10:00:00Z", "en"),
    ("menu_tour_ru", "menu_tour.txt", 8, "2027-01-01T00:00:30Z", "ru"),
    ("solo_bot_continue", "solo_bot_continue.txt", 5, "2026-12-23T10:00:00Z", "en"),
    ("solo_hands", "solo_hands.txt", 17, "2026-06-01T21:17:43Z", "en"),
    ("solo_seed_only", "solo_bot_continue.txt", 41, None, "en"),
]
TIPS = ["tap 0.5 0.5", "wait 0.1"] * 6 + ["wait 0.3", "click adsNo", "wait 0.5"]


def fail(msg):
    print("web test: FAILED: " + msg, flush=True)
    sys.exit(1)


def step(msg):
    print("web test: " + msg, flush=True)


def data_url(text):
    return "data:text/plain;base64," + base64.b64encode(text.encode()).decode()


def page_url(base, script=None, **options):
    q = []
    for k, v in options.items():
        if v is None or v is False:
            continue
        q.append(k if v is True else k + "=" + urllib.parse.quote(str(v), safe=":"))
    if script is not None:
        q.append("script=" + urllib.parse.quote(data_url(script), safe=":;,"))
    return base + ("?" + "&".join(q) if q else "")


def dumps(page):
    return [line for line in page.console if line.startswith("{")]


def run_to_end(page, url, timeout=300):
    page.navigate(url)
    line = page.wait_console(lambda l: l.startswith("zorvex: exit"), timeout, "the end of the script")
    # What the run stored reaches IndexedDB after the end: the next page must find it there.
    page.evaluate("window.zorvexStored()")
    m = re.match(r"zorvex: exit (-?\d+)(?: after (\d+) ms)?", line)
    return int(m.group(1)), (int(m.group(2)) if m.group(2) else None), dumps(page)


def element(dump, name):
    for e in dump["ui"]:
        if e["name"] == name:
            return e["rect"]
    raise CdpError("no element %s in the %s dump" % (name, dump["scene"]))


def native_run(binary, script_path, seed, clock, lang):
    with tempfile.TemporaryDirectory(prefix="zorvex-native-") as work:
        args = [binary, "--headless", "--data-dir", work, "--seed", str(seed), "--lang", lang, "--script", script_path]
        if clock:
            args += ["--clock", clock]
        t0 = time.monotonic()
        out = subprocess.run(args, capture_output=True, text=True, timeout=300)
        ms = (time.monotonic() - t0) * 1000
        if out.returncode != 0:
            fail("the native run of %s failed: %s" % (script_path, out.stderr[-500:]))
        return [l for l in out.stdout.splitlines() if l.startswith("{")], ms


def check_served(base, report):
    total_plain = total_sent = 0
    for name, want in [("index.html", "text/html"), ("zorvex.js", "text/javascript"), ("zorvex.wasm", "application/wasm"),
                       ("zorvex.data", "application/octet-stream"), ("zorvex-page.js", "text/javascript"),
                       ("zorvex.css", "text/css")]:
        req = urllib.request.Request(base + name, headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(req) as r:
            body = r.read()
            ctype = r.headers.get("Content-Type", "")
            enc = r.headers.get("Content-Encoding", "")
        if not ctype.startswith(want):
            fail("%s is served as %s, not %s" % (name, ctype, want))
        plain = len(gzip.decompress(body)) if enc == "gzip" else len(body)
        if name in ("zorvex.wasm", "zorvex.js") and enc != "gzip":
            fail("%s is not compressed" % name)
        total_plain += plain
        total_sent += len(body)
    report["download_kb"] = round(total_sent / 1024)
    report["unpacked_kb"] = round(total_plain / 1024)
    step("served with their types, %d KB compressed (%d KB unpacked)" % (total_sent / 1024, total_plain / 1024))


def check_golden(page, base, golden_dir):
    for name, script, seed, clock, lang in GOLDEN:
        with open(os.path.join(golden_dir, script)) as f:
            text = f.read()
        code, ms, got = run_to_end(page, page_url(base, text, headless=True, profile="golden-" + name, seed=seed,
                                                  clock=clock, lang=lang))
        with open(os.path.join(golden_dir, name + ".jsonl")) as f:
            want = f.read().splitlines()
        if code != 0 or got != want:
            at = next((i for i, (a, b) in enumerate(zip(want, got)) if a != b), min(len(want), len(got)))
            fail("%s: exit %d, dump %d of %d parts from the desktop's" % (name, code, at + 1, len(want)))
        step("%s: the page's %d dumps are the desktop's (%d ms)" % (name, len(got), ms or 0))


def check_solo_minute(page, base, native, scripts_dir, report):
    path = os.path.join(scripts_dir, "solo_minute.txt")
    with open(path) as f:
        text = f.read()
    seed, clock = 5, "2026-12-23T10:00:00Z"
    web_ms = []
    for i in range(3):
        code, ms, got = run_to_end(page, page_url(base, text, headless=True, profile="minute-%d" % i, seed=seed,
                                                  clock=clock, lang="en"))
        web_ms.append(ms)
    native_ms = []
    for _ in range(3):
        want, ms = native_run(native, path, seed, clock, "en")
        native_ms.append(ms)
    if code != 0 or got != want or not got:
        fail("the solo minute in the page parts from the native run (exit %d, %d dumps)" % (code, len(got)))
    w, n = statistics.median(web_ms), statistics.median(native_ms)
    report["solo_minute_web_ms"] = w
    report["solo_minute_native_ms"] = round(n)
    step("solo minute: the page's dumps are the native build's; headless %d ms in the page, %d ms native "
         "(%.1fx)" % (w, n, w / n))


def tap(page, x, y, ident=0):
    page.touch("touchStart", [(x, y, ident)])
    time.sleep(0.06)
    page.touch("touchEnd", [])


def check_touch(page, base, shots):
    page.emulate(*PHONE[:3], PHONE[3], True)
    script = "\n".join([
        "wait 1", "dump", "until adsNo 30", "wait 0.3", "dump", "until butStartSolo 30", "wait 0.3", "dump",
        "until SAmpleScene 30", "wait 0.5", "dump", "wait 5", "dump", "wait 2"
    ])
    page.navigate(page_url(base, script, profile="touch", fullscreen=0))
    ratio = page.evaluate("window.devicePixelRatio")
    w, h = PHONE[0], PHONE[1]
    want = 1

    def next_dump():
        nonlocal want
        page.wait_console(lambda l: len(dumps(page)) >= want, 300, "dump %d" % want)
        want += 1
        return json.loads(dumps(page)[want - 2])

    def centre(rect):
        return ((rect[0] + rect[2] / 2) / ratio, (rect[1] + rect[3] / 2) / ratio)

    next_dump()  # the first start's tips
    audio = "(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'"
    before = page.evaluate(audio)
    for _ in range(6):
        tap(page, w / 2, h / 2)
        time.sleep(0.15)
    after = page.evaluate(audio)
    if after != "running":
        fail("the sound did not start with the first touches (%s, then %s)" % (before, after))
    tap(page, *centre(element(next_dump(), "adsNo")))
    menu = next_dump()
    tap(page, *centre(element(menu, "butStartSolo")))
    solo = next_dump()
    if solo["scene"] != "SAmpleScene":
        fail("a tap on the solo button did not start the run (%s)" % solo["scene"])
    tap(page, w / 2, h * 0.6)
    time.sleep(0.3)
    # The left half held, a second finger on the right while it stays, then both lifted.
    page.touch("touchStart", [(w * 0.2, h * 0.7, 1)])
    time.sleep(1.0)
    page.touch("touchMove", [(w * 0.2, h * 0.7, 1), (w * 0.8, h * 0.7, 2)])
    time.sleep(0.6)
    page.touch("touchEnd", [])
    flying = next_dump()
    page.screenshot(os.path.join(shots, "touch_phone.png"))
    if flying["scene"] != "SAmpleScene" or not flying["state"].get("isStartGame") or flying["state"].get(
            "isEndGame"):
        fail("the run did not start by touch: " + json.dumps(flying["state"])[:300])
    if flying["time"] <= solo["time"]:
        fail("the run's time did not move")
    step("touch: sound %s before the first touch and running after it; taps through the tips and the menu, a "
         "run started and steered by a held half and a second finger" % before)


def check_records(page, base, server_bin):
    """The race against a records service, reached by the page's fetch() across origins (CORS)."""
    with tempfile.TemporaryDirectory(prefix="zorvex-records-") as work:
        service = subprocess.Popen([server_bin, "records", "--db", "sqlite:" + os.path.join(work, "r.db"), "--port",
                                    "0", "--seed-shipped"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   text=True)
        try:
            m = re.search(r"on (127\.0\.0\.1):(\d+)", service.stdout.readline())
            if not m:
                fail("the records service did not start")
            url = "http://127.0.0.1:%s" % m.group(2)
            page.emulate(*DESKTOP[:3], False, False)
            # The first start's tips headless, then the window's race (the answers come between frames).
            run_to_end(page, page_url(base, "\n".join(["wait 1"] + TIPS + ["dump"]), headless=True, profile="remote",
                                      seed=5))
            script = "\n".join(["wait 0.5", "click butStartGonki", "wait 2", "dump", "click butStart", "wait 2", "dump",
                                "wait 0.5"])
            code, _, got = run_to_end(page, page_url(base, script, profile="remote", fullscreen=0, seed=5,
                                                     records=url), timeout=300)
            with urllib.request.urlopen(url + "/v1/stats") as r:
                stats = json.loads(r.read())
            race = json.loads(got[-1]) if got else {}
            if code != 0 or race.get("scene") != "GonkiScene" or stats.get("queries", 0) < 1:
                fail("the race against the records service: exit %d, scene %s, %s" %
                     (code, race.get("scene"), json.dumps(stats)))
            step("records: the race asked the records service %d times across origins" % stats["queries"])
        finally:
            service.terminate()
            service.wait(timeout=10)


def check_damaged(page, base):
    """A store damaged in the browser's storage is set aside, as on the desktop, and the game plays on."""
    page.emulate(*DESKTOP[:3], False, False)
    code, _, _ = run_to_end(page, page_url(base, "dump\n", headless=True, profile="damaged"))
    page.evaluate("""(() => {
        const dir = '/zorvex-damaged/';
        for (const f of Module.FS.readdir(dir))
            if (f.startsWith('settings.db')) Module.FS.unlink(dir + f);
        Module.FS.writeFile(dir + 'settings.db', 'not a database, whatever a browser did to it '.repeat(200));
        return window.zorvexSave();
    })()""")
    code, _, got = run_to_end(page, page_url(base, "dump\n", headless=True, profile="damaged"))
    aside = [l for l in page.console if "is damaged" in l]
    if code != 0 or not got or not aside:
        fail("a damaged store in the browser: exit %d, %d dumps, %s" % (code, len(got), aside))
    step("damaged store: set aside and started afresh (%s)" % aside[0][:90])


def live_dump(page):
    before = len(dumps(page))
    page.evaluate("Module._zorvex_web_dump()")
    page.wait_console(lambda l: len(dumps(page)) > before, 10, "a dump of the running game")
    return json.loads(dumps(page)[-1])


def set_hidden(page, hidden):
    page.evaluate("""(() => {
        for (const [k, v] of [['hidden', %s], ['visibilityState', '%s']])
            Object.defineProperty(document, k, {value: v, configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
    })()""" % ("true" if hidden else "false", "hidden" if hidden else "visible"))


def check_pause(page, base):
    """A player's page (no script): the tab put away takes the game's application pause."""
    page.emulate(*PHONE[:3], PHONE[3], True)
    page.navigate(page_url(base, None, profile="touch", fullscreen=0))
    page.wait_console(lambda l: "first frame after" in l, 60, "the first frame")
    time.sleep(1)
    ratio = page.evaluate("window.devicePixelRatio")
    r = element(live_dump(page), "butStartSolo")
    tap(page, (r[0] + r[2] / 2) / ratio, (r[1] + r[3] / 2) / ratio)
    time.sleep(2)
    tap(page, PHONE[0] / 2, PHONE[1] * 0.6)
    time.sleep(1)
    flying = live_dump(page)
    if flying["scene"] != "SAmpleScene" or not flying["state"].get("isStartGame"):
        fail("the player's page did not start a run by touch")
    if "resumeButton" in [e["name"] for e in flying["ui"]]:
        fail("the run was paused before the tab was put away")
    set_hidden(page, True)
    paused = live_dump(page)
    set_hidden(page, False)
    shown = [e["name"] for e in paused["ui"]]
    if "resumeButton" not in shown:
        fail("the tab put away did not pause the run: " + ", ".join(shown[:30]))
    step("pause: the tab put away pauses the run")


def coins(dump):
    return int(dump.get("settings", {}).get("coins", 0))


def check_reload(page, base, golden_dir):
    page.emulate(*DESKTOP[:3], False, False)
    with open(os.path.join(golden_dir, "solo_bot_continue.txt")) as f:
        text = f.read()
    code, _, got = run_to_end(page, page_url(base, text, headless=True, profile="coins", seed=5,
                                             clock="2026-12-23T10:00:00Z"))
    earned = coins(json.loads(got[-1]))
    stored = page.evaluate("window.zorvexStored()")
    if code != 0 or earned <= 0:
        fail("the run earned no coins (exit %d, %d coins)" % (code, earned))
    if stored.get("lastError"):
        fail("the store could not be kept: " + stored["lastError"])
    code, _, got = run_to_end(page, page_url(base, "dump\n", headless=True, profile="coins"))
    kept = coins(json.loads(got[-1])) if got else -1
    if code != 0 or kept != earned:
        fail("after a reload the page has %d coins, not the %d earned" % (kept, earned))
    step("reload: the %d coins earned are there after a reload" % earned)


def shoot(page, base, device, label, shots, report):
    page.emulate(*device[:3], device[3], device[3])
    profile = "shots-" + label
    # The first start's tips and consent, headless (fast); the pictures then come from the window.
    # (on the same day as the pictures: a new day would greet the player with its bonus)
    run_to_end(page, page_url(base, "\n".join(["wait 1"] + TIPS + ["dump"]), headless=True, profile=profile, seed=5,
                              clock="2026-12-23T10:00:00Z"))
    # The menu, the garage, then a solo flight. The picture is taken when a dump is seen, while the
    # script holds still a moment after it.
    script = "\n".join([
        "wait 0.5", "dump", "wait 0.3", "click butGarag", "wait 1", "dump", "wait 0.3", "click butGaragBack",
        "wait 0.5", "click butStartSolo", "wait 1", "tap 0.5 0.6", "bot on", "wait 3", "dump", "wait 0.3"
    ])
    page.navigate(page_url(base, script, profile=profile, fullscreen=0, seed=5, clock="2026-12-23T10:00:00Z"))
    for i, name in enumerate(["menu", "garage", "solo"]):
        page.wait_console(lambda l, n=i + 1: len(dumps(page)) >= n, 300, name)
        page.screenshot(os.path.join(shots, "%s_%s.png" % (name, label)))
    page.wait_console(lambda l: l.startswith("zorvex: exit"), 300, "the end of the screenshots' script")
    # The race against the shipped ghosts, with frame times on the way out.
    script = "\n".join(["wait 0.5", "click butStartGonki", "wait 1", "click butStart", "wait 1", "bot on", "wait 3",
                        "dump", "wait 2"])
    page.navigate(page_url(base, script, profile=profile, fullscreen=0, seed=5, stats=True))
    page.wait_console(lambda l: len(dumps(page)) >= 1, 300, "the race")
    race = json.loads(dumps(page)[0])
    page.screenshot(os.path.join(shots, "race_%s.png" % label))
    if race["scene"] != "GonkiScene":
        fail("the race did not start (%s)" % race["scene"])
    page.wait_console(lambda l: l.startswith("zorvex: exit"), 300, "the end of the race's script")
    for line in page.console:
        m = re.search(r"wall time per frame.*?median ([\d.]+)", line)
        if m:
            report["frame_ms_" + label] = float(m.group(1))
    step("screenshots on the %s: menu, garage, solo flight, race" % label)


ONLINE = ["wait 1"] + TIPS + ["click butStartOnline", "until butStart 30", "click butStart", "until OnlineScene 30"]


def check_offline_room(page, base, shots):
    """No room service named: the page's own rooms seat the player with two bot pilots, and they fly. One run
    for both pictures: upright on a phone, then the window turned into 1280x720."""
    page.emulate(*PHONE[:3], PHONE[3], True)
    script = "\n".join(ONLINE + ["bot on", "wait 4", "dump", "wait 2.5", "dump", "wait 0.3"])
    page.navigate(page_url(base, script, profile="offline-room", fullscreen=0, seed=5))
    got = []
    for label, then in [("phone", DESKTOP), ("720p", None)]:
        page.wait_console(lambda l, n=len(got) + 1: len(dumps(page)) >= n, 120, "a dump in the page's own room")
        got.append(json.loads(dumps(page)[len(got)]))
        page.screenshot(os.path.join(shots, "online_room_%s.png" % label))
        if then:
            page.emulate(*then[:3], False, False)
    for d in got:
        if d["scene"] != "OnlineScene" or d["state"].get("listSp") != 3 or not d["state"].get("isStartGame"):
            fail("the page's own room: scene %s, state %s" % (d["scene"], json.dumps(d["state"])[:300]))
    if got[1]["time"] <= got[0]["time"] or got[1]["state"].get("isEndGame"):
        fail("the page's own room does not fly on")
    page.wait_console(lambda l: l.startswith("zorvex: exit"), 60, "the end of the offline room's script")
    step("offline room: the page's own rooms seat the player with two bot pilots, and the run flies")


def check_meeting(page, base, server_bin, native, shots):
    """A browser client and a desktop client meet in one room over the room service's WebSocket listener."""
    with tempfile.TemporaryDirectory(prefix="zorvex-rooms-") as work:
        rooms = subprocess.Popen([server_bin, "rooms", "--bind", "127.0.0.1", "--port", "0", "--ws-port", "0"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        desktop = None
        try:
            m = re.search(r"serving on 127\.0\.0\.1:(\d+).*browsers on (ws://127\.0\.0\.1:\d+/)",
                          rooms.stdout.readline())
            if not m:
                fail("zorvex-server rooms did not start with its WebSocket listener")
            udp, ws = m.group(1), m.group(2)
            # The desktop's game goes first and makes the room; it stays while the page comes in.
            script = os.path.join(work, "desktop.txt")
            with open(script, "w") as f:
                # (up to 90 s for the page to come, however loaded the machine; the test ends it once seen)
                f.write("\n".join(ONLINE + ["bot on", "dump"] + ["wait 2", "dump"] * 45) + "\n")
            desktop = subprocess.Popen([native, "--headless", "--data-dir", os.path.join(work, "d"), "--seed", "7",
                                        "--server", "127.0.0.1:" + udp, "--script", script],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            first = desktop.stdout.readline()
            if not first.startswith("{") or json.loads(first)["scene"] != "OnlineScene":
                fail("the desktop's game did not reach its room: " + first[:200])
            nick = json.loads(first)["settings"].get("nickname", "")
            t0 = time.monotonic()
            page.emulate(*DESKTOP[:3], False, False)
            # The page stays in the room until the desktop has looked at it.
            script = "\n".join(ONLINE + ["bot on", "wait 3", "dump", "wait 60"])
            page.navigate(page_url(base, script, profile="meeting", fullscreen=0, seed=9, rooms=ws))
            page.wait_console(lambda l: len(dumps(page)) >= 1, 120, "the page in the desktop's room")
            seen = json.loads(dumps(page)[0])
            page.screenshot(os.path.join(shots, "online_room_ws_720p.png"))
            if seen["scene"] != "OnlineScene" or seen["state"].get("listSp") != 2 or nick not in json.dumps(seen):
                fail("the page in the desktop's room: scene %s, %s satellites, %s named: %s" %
                     (seen["scene"], seen["state"].get("listSp"), nick, nick in json.dumps(seen)))
            page_nick = seen["settings"].get("nickname", "?")
            # The desktop dumps every 2 s until its script ends: one of them has the page's satellite in it.
            met = False
            for line in desktop.stdout:
                if line.startswith("{") and json.loads(line)["state"].get("listSp") == 2 and page_nick in line:
                    met = True
                    break
            if not met:
                fail("the desktop did not see the page (%s) in its room: exit %s" % (page_nick, desktop.wait(60)))
            step("meeting: the page (%s, WebSocket) and the desktop's game (%s, ENet) flew in one room and saw "
                 "each other (the page there %.0f s after the desktop)" % (page_nick, nick, time.monotonic() - t0))
        finally:
            if desktop and desktop.poll() is None:
                desktop.kill()
                desktop.wait(timeout=10)
            rooms.terminate()
            rooms.wait(timeout=10)


def first_frames(page, base, report):
    page.emulate(*DESKTOP[:3], False, False)
    times = []
    for i in range(3):
        page.navigate(page_url(base, None, profile="first-frame", fullscreen=0))
        page.wait_console(lambda l: "first frame after" in l, 60, "the first frame")
        times.append(page.evaluate("window.zorvexFirstFrameMs"))
    report["first_frame_ms"] = round(statistics.median(times))
    step("first menu frame %d ms after opening the page (median of 3)" % report["first_frame_ms"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--golden", required=True)
    ap.add_argument("--scripts", required=True)
    ap.add_argument("--shots", required=True)
    ap.add_argument("--report")
    ap.add_argument("--only", help="run only these checks, by name, comma-separated (while working on one)")
    a = ap.parse_args()
    os.makedirs(a.shots, exist_ok=True)
    server = subprocess.Popen([a.server, "web", "--dir", a.page, "--port", "0"], stdout=subprocess.PIPE, text=True)
    report = {}
    browser = None
    try:
        line = server.stdout.readline()
        m = re.search(r"(http://127\.0\.0\.1:\d+/)", line)
        if not m:
            fail("zorvex-server web did not start: " + line)
        base = m.group(1)
        check_served(base, report)
        browser = Browser()
        page = browser.page()
        page.emulate(*DESKTOP[:3], False, False)
        checks = [
            ("golden", lambda: check_golden(page, base, a.golden)),
            ("minute", lambda: check_solo_minute(page, base, a.native, a.scripts, report)),
            ("reload", lambda: check_reload(page, base, a.golden)),
            ("records", lambda: check_records(page, base, a.server)),
            ("damaged", lambda: check_damaged(page, base)),
            ("first_frame", lambda: first_frames(page, base, report)),
            ("touch", lambda: check_touch(page, base, a.shots)),
            ("pause", lambda: check_pause(page, base)),
            ("offline_room", lambda: check_offline_room(page, base, a.shots)),
            ("meeting", lambda: check_meeting(page, base, a.server, a.native, a.shots)),
            ("shots_phone", lambda: shoot(page, base, PHONE, "phone", a.shots, report)),
            ("shots_720p", lambda: shoot(page, base, DESKTOP, "720p", a.shots, report)),
        ]
        only = set(a.only.split(",")) if a.only else None
        for name, check in checks:
            if only is None or name in only:
                check()
        if page.errors:
            fail("the page reported errors: " + "; ".join(page.errors[:3]))
    except CdpError as e:
        fail(str(e))
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(timeout=10)
    if a.report:
        with open(a.report, "w") as f:
            json.dump(report, f, indent=1)
    step("passed: " + json.dumps(report))


if __name__ == "__main__":
    main()
