"""A small client of Chromium's DevTools protocol over --remote-debugging-pipe: the browser is started
by it, headless, in a fresh profile, and driven by JSON messages on two pipes (no sockets, no packages
beyond Python's own)."""

import base64
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


class CdpError(RuntimeError):
    pass


class Browser:
    def __init__(self, binary=None, extra_args=()):
        self.binary = binary or shutil.which("chromium") or "/usr/bin/chromium"
        self.profile = tempfile.mkdtemp(prefix="zorvex-chromium-")
        to_chrome_r, self._to_chrome = os.pipe()
        self._from_chrome, from_chrome_w = os.pipe()
        args = [
            self.binary, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
            "--remote-debugging-pipe", "--mute-audio",
            "--disable-renderer-backgrounding", "--disable-background-timer-throttling",
            "--enable-unsafe-swiftshader", "--use-angle=swiftshader", *extra_args, "about:blank"
        ]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def wire():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)

        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=wire, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self._next = 0
        self._lock = threading.Lock()
        self._replies = {}
        self._events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        buf = b""
        while True:
            try:
                chunk = os.read(self._from_chrome, 1 << 16)
            except OSError:
                break
            if not chunk:
                break
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                if "id" in msg:
                    with self._lock:
                        slot = self._replies.get(msg["id"])
                    if slot is not None:
                        slot.put(msg)
                else:
                    self._events.put(msg)
        self._events.put(None)

    def send(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next += 1
            mid = self._next
            slot = queue.Queue()
            self._replies[mid] = slot
        msg = {"id": mid, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self._to_chrome, json.dumps(msg).encode() + b"\0")
        try:
            reply = slot.get(timeout=timeout)
        except queue.Empty:
            raise CdpError(method + ": no answer in %d s" % timeout)
        finally:
            with self._lock:
                self._replies.pop(mid, None)
        if "error" in reply:
            raise CdpError(method + ": " + json.dumps(reply["error"]))
        return reply.get("result", {})

    def next_event(self, timeout):
        try:
            return self._events.get(timeout=timeout)
        except queue.Empty:
            return False

    def page(self):
        targets = self.send("Target.getTargets")["targetInfos"]
        target = next(t for t in targets if t["type"] == "page")
        session = self.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})["sessionId"]
        return Page(self, session)

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab: its console lines are collected as they come."""

    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.console = []
        self.errors = []
        for domain in ("Runtime", "Page", "Log"):
            self.send(domain + ".enable")

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def pump(self, timeout=0.05):
        """Takes in the events that have come; False once the browser is gone."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            ev = self.browser.next_event(max(left, 0.001))
            if ev is None:
                return False
            if ev is False:
                return True
            if ev.get("sessionId") != self.session:
                continue
            method = ev.get("method")
            if method == "Runtime.consoleAPICalled":
                parts = []
                for a in ev["params"].get("args", []):
                    parts.append(str(a.get("value", a.get("description", ""))))
                self.console.append(" ".join(parts))
            elif method == "Runtime.exceptionThrown":
                d = ev["params"]["exceptionDetails"]
                self.errors.append(d.get("exception", {}).get("description") or d.get("text", ""))
            elif method == "Log.entryAdded":
                e = ev["params"]["entry"]
                if e.get("level") == "error":
                    self.errors.append(e.get("text", ""))

    def wait_console(self, predicate, timeout, what):
        """Pumps events until a console line satisfies `predicate`; returns it."""
        deadline = time.monotonic() + timeout
        seen = 0
        while time.monotonic() < deadline:
            if not self.pump(0.1):
                break
            for line in self.console[seen:]:
                if predicate(line):
                    return line
            seen = len(self.console)
        tail = "\n".join(self.console[-15:] + self.errors[-5:])
        raise CdpError("waited %d s for %s; the page said:\n%s" % (timeout, what, tail))

    def navigate(self, url):
        self.console.clear()
        self.errors.clear()
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=60):
        r = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True, "returnByValue": True},
                      timeout)
        if "exceptionDetails" in r:
            raise CdpError("evaluate %s: %s" % (expression, json.dumps(r["exceptionDetails"])[:400]))
        return r["result"].get("value")

    def emulate(self, width, height, scale, mobile, touch):
        self.send("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile,
            "screenOrientation": {"type": "portraitPrimary" if height > width else "landscapePrimary",
                                  "angle": 0 if height > width else 90}})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5 if touch else 1})

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id)] in CSS pixels."""
        self.send("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                                          for (x, y, i) in points]})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
