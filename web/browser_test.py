"""The page in a real browser: headless Chromium, driven through the page's
hooks as a user would use it, against the console program run by Node on the
same bytes; the accessibility audit (axe-core) on what it shows, and the
coverage of the page's own JavaScript. Skipped, saying why, where no browser,
driver or Selenium is; with FENWOLD_REQUIRE_BROWSER set (CI sets it), that
fails instead.

  browser_test.py --site DIR --node NODE --program fenwold.js
                  --example IN OUT --axe axe.min.js --screenshot PNG
"""

import argparse
import base64
import difflib
import functools
import http.server
import itertools
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request


def missing(what):
    """Ends the test for want of what: skipped (CTest's SKIP_RETURN_CODE), or
    failed where a browser is required."""
    if os.environ.get("FENWOLD_REQUIRE_BROWSER"):
        print(f"FAILED: {what}, and FENWOLD_REQUIRE_BROWSER is set")
        sys.exit(1)
    print(f"skipped: {what}")
    sys.exit(77)


try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError as e:
    missing(f"no Selenium for {sys.executable} ({e}); apt-get install python3-selenium")

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"
# Chromium's own traffic stays off: this machine's network is closed.
FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-default-apps", "--disable-dev-shm-usage", "--window-size=1280,1000"]
TIMEOUT = 60  # seconds for one run to show; a page that hangs fails here
# The page's own modules, whose functions the test must run: at least this
# share of them, in all.
OWN = ["page.js", "editor.js", "places.js", "runner.js", "worker.js", "run.js", "sw.js"]
FLOOR = 0.97
# What the audit holds the page to.
AXE_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"]


def shown(b):
    """Bytes as text that shows every byte: CR, LF and the rest as escapes."""
    return "".join(chr(c) if 32 <= c < 127 and c != 92 else f"\\x{c:02x}" for c in b)


def diff(want, got):
    """The lines that differ, - expected and + actual, every byte shown."""
    lines = difflib.unified_diff([shown(x) for x in want.splitlines(True)],
                                 [shown(x) for x in got.splitlines(True)], "expected", "actual", n=1, lineterm="")
    return "\n".join("    " + x for x in list(lines)[2:])


class Failed(Exception):
    pass


class Check:
    """Counts the checks and collects what failed, so that one run shows all."""

    def __init__(self):
        self.failures = []
        self.count = 0

    def equal(self, what, want, got):
        self.count += 1
        if want == got:
            return
        if isinstance(want, bytes) and isinstance(got, bytes):
            self.failures.append(f"{what}:\n{diff(want, got)}")
        else:
            self.failures.append(f"{what}:\n    expected: {want!r}\n    actual:   {got!r}")

    def true(self, what, cond):
        self.count += 1
        if not cond:
            self.failures.append(what)


class Server:
    """The site on 127.0.0.1 at a free port, quietly. A path in `broken`
    answers 404, as a file missing from the server would; "*" breaks them all,
    as a network that is gone."""

    def __init__(self, site):
        self.broken = set()
        server = self

        class Quiet(http.server.SimpleHTTPRequestHandler):
            def do_GET(self):
                path = urllib.parse.urlparse(self.path).path.lstrip("/")
                if "*" in server.broken or path in server.broken:
                    self.send_error(404)
                else:
                    super().do_GET()

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            def handle_error(self, request, address):
                # A browser that leaves a file half read is no failure here.
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, address)

        handler = functools.partial(Quiet, directory=site)
        self.httpd = Server(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()


class Devtools:
    """The browser's DevTools protocol over its own websocket (a small client
    of the standard library), for what Selenium's CDP command cannot reach:
    the page's worker and service worker, each a target of its own that is
    held at its start until its coverage is on."""

    def __init__(self, address):
        with urllib.request.urlopen(f"http://{address}/json/version", timeout=10) as r:
            url = urllib.parse.urlparse(json.load(r)["webSocketDebuggerUrl"])
        self.sock = socket.create_connection((url.hostname, url.port), timeout=None)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {url.path} HTTP/1.1\r\nHost: {url.netloc}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while not head.endswith(b"\r\n\r\n"):
            head += self.sock.recv(1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise Failed(f"DevTools websocket: {head.decode(errors='replace')}")
        self.ids = itertools.count(1)
        self.replies = {}
        self.cond = threading.Condition()
        self.write = threading.Lock()
        self.workers = set()  # sessions of the workers that run now
        self.functions = {}  # (file, start, end) -> [name, called]
        threading.Thread(target=self.read, daemon=True).start()

    def send(self, method, params=None, session=None):
        n = next(self.ids)
        msg = {"id": n, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        data = json.dumps(msg).encode()
        size = len(data)
        head = struct.pack("!BB", 0x81, 0x80 | size) if size < 126 else (
            struct.pack("!BBH", 0x81, 0xFE, size) if size < 65536 else struct.pack("!BBQ", 0x81, 0xFF, size))
        mask = os.urandom(4)
        with self.write:
            self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        return n

    def call(self, method, params=None, session=None, timeout=20):
        n = self.send(method, params, session)
        with self.cond:
            if not self.cond.wait_for(lambda: n in self.replies, timeout):
                raise Failed(f"DevTools: no answer to {method} within {timeout} s")
            reply = self.replies.pop(n)
        if "error" in reply:
            raise Failed(f"DevTools: {method}: {reply['error'].get('message')}")
        return reply["result"]

    def exact(self, n):
        b = b""
        while len(b) < n:
            part = self.sock.recv(n - len(b))
            if not part:
                raise EOFError
            b += part
        return b

    def read(self):
        data = b""
        try:
            while True:
                first, second = self.exact(2)
                size = second & 0x7F
                if size == 126:
                    size = struct.unpack("!H", self.exact(2))[0]
                elif size == 127:
                    size = struct.unpack("!Q", self.exact(8))[0]
                data += self.exact(size)
                if not first & 0x80:
                    continue
                if first & 0x0F == 1 or first & 0x0F == 0:
                    self.message(json.loads(data))
                data = b""
        except (EOFError, OSError):
            pass

    def message(self, msg):
        if "id" in msg:
            with self.cond:
                self.replies[msg["id"]] = msg
                self.cond.notify_all()
            return
        params = msg.get("params", {})
        if msg.get("method") == "Target.attachedToTarget":
            # Its coverage on before its first line runs; answers are not
            # awaited here, where they arrive, but come in this order.
            session = params["sessionId"]
            if params["targetInfo"]["type"] in ("worker", "service_worker"):
                self.send("Profiler.enable", session=session)
                self.send("Profiler.startPreciseCoverage", {"callCount": True, "detailed": False}, session)
                with self.cond:
                    self.workers.add(session)
            self.send("Runtime.runIfWaitingForDebugger", session=session)
        elif msg.get("method") == "Target.detachedFromTarget":
            with self.cond:
                self.workers.discard(params["sessionId"])

    def watch(self, page_url):
        """Coverage on in the page's target and, from their start, in its
        workers and the site's service worker."""
        pages = [t for t in self.call("Target.getTargets")["targetInfos"] if t["type"] == "page"]
        self.page = self.call("Target.attachToTarget", {"targetId": pages[0]["targetId"], "flatten": True})[
            "sessionId"]
        self.call("Profiler.enable", session=self.page)
        self.call("Profiler.startPreciseCoverage", {"callCount": True, "detailed": False}, self.page)
        self.call("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True},
                  self.page)
        self.call("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True,
                                           "filter": [{"type": "service_worker"}, {"exclude": True}]})
        self.site = page_url

    def collect(self):
        """Adds what ran since the last call, in the page and every worker
        that runs now, to what ran before; a page's scripts go with it when
        it navigates, a worker's when it ends. Returns how often each
        function ran since the last call: {(file, function name): calls}."""
        with self.cond:
            sessions = [self.page] + list(self.workers)
        calls = {}
        for session in sessions:
            try:
                result = self.call("Profiler.takePreciseCoverage", session=session)["result"]
            except Failed:
                continue  # a worker that ended meanwhile
            for script in result:
                name = script["url"][len(self.site):] if script["url"].startswith(self.site) else None
                if name not in OWN:
                    continue
                for f in script["functions"]:
                    whole = f["ranges"][0]
                    key = (name, whole["startOffset"], whole["endOffset"])
                    seen = self.functions.setdefault(key, [f["functionName"] or "(anonymous)", False])
                    seen[1] = seen[1] or whole["count"] > 0
                    calls[(name, seen[0])] = calls.get((name, seen[0]), 0) + whole["count"]
        return calls

    def report(self):
        """Per file: functions run and in all; and the functions never run."""
        files = {}
        for (name, start, _), (fn, called) in sorted(self.functions.items()):
            entry = files.setdefault(name, [0, 0, []])
            entry[1] += 1
            if called:
                entry[0] += 1
            else:
                entry[2].append(f"{fn} at {start}")
        return files


class Page:
    def __init__(self, driver, server, devtools):
        self.d = driver
        self.server = server
        self.url = server.url
        self.devtools = devtools

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def runs(self):
        return int(self.d.find_element(By.TAG_NAME, "body").get_attribute("data-runs"))

    def wait_runs(self, more_than, what):
        try:
            WebDriverWait(self.d, TIMEOUT, poll_frequency=0.02).until(lambda _: self.runs() > more_than)
        except TimeoutException:
            status = self.js("return document.getElementById('status').textContent")
            raise Failed(f"{what}: no run shown within {TIMEOUT} s (status: {status})")
        # The run of the last edit may still be on its way.
        WebDriverWait(self.d, TIMEOUT, poll_frequency=0.02).until(
            lambda _: self.js("return !('busy' in document.body.dataset)"))
        return self.runs()

    def load(self, fragment="", what="the page", fresh=False, runs=True):
        """Opens the page at the address with fragment, and waits for its
        first run; fresh: as a browser that never saw the site, with no
        service worker and nothing kept."""
        self.devtools.collect()
        self.d.get("about:blank")
        if fresh:
            self.d.execute_cdp_cmd("Network.clearBrowserCache", {})
            self.d.execute_cdp_cmd("Storage.clearDataForOrigin",
                                   {"origin": self.url.rstrip("/"), "storageTypes": "all"})
        self.d.get(self.url + fragment)
        if runs:
            self.wait_runs(0, what)

    def wait_broken(self, what):
        """Waits for the status to say that something failed; its text."""
        try:
            WebDriverWait(self.d, TIMEOUT, poll_frequency=0.02).until(
                lambda _: self.js("return document.getElementById('status').classList.contains('broken')"))
        except TimeoutException:
            raise Failed(f"{what}: no failure shown within {TIMEOUT} s (status: {self.text('status')})")
        return self.text("status")

    def shift(self):
        """The page's layout shift so far that no input caused."""
        return self.js("""const o = new PerformanceObserver(() => {});
            o.observe({type: 'layout-shift', buffered: true});
            return o.takeRecords().filter((e) => !e.hadRecentInput).reduce((s, e) => s + e.value, 0);""")

    def value(self):
        return self.js("return document.getElementById('input').value")

    def editor(self):
        return self.d.find_element(By.ID, "input")

    def empty(self):
        """Empties the editor as a user does: Ctrl+A, then Delete."""
        self.editor().send_keys(Keys.CONTROL, "a")
        self.editor().send_keys(Keys.DELETE)

    def mark(self):
        """The error's mark in the editor: its line's text before it, its own
        text, and the message shown on its line."""
        return self.js("""const m = document.querySelector('#input .cm-error-mark');
            if (!m) return null;
            const r = document.createRange();
            r.setStart(m.closest('.cm-line'), 0);
            r.setEndBefore(m);
            return [r.toString(), m.textContent, document.querySelector('#input .cm-error-text').textContent];""")

    def axe(self, source, what):
        """The audit's violations on the page as it is now: rule and nodes."""
        if not self.js("return typeof axe !== 'undefined'"):
            self.js(source)
        found = self.d.execute_async_script(
            """const done = arguments[arguments.length - 1];
            axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}}).then(
                (r) => done(r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)),
                (e) => done([`axe failed: ${e}`]));""", AXE_TAGS)
        return [f"{what}: {v}" for v in found]

    def text(self, id_):
        # textContent, as the hooks promise: every byte of the stream.
        return self.js(f"return document.getElementById('{id_}').textContent")

    def streams(self):
        return self.text("stdout").encode("utf-8"), self.text("stderr").encode("utf-8")

    def image(self):
        return self.js("""return [...document.querySelectorAll('[data-offset]')]
            .map(e => [Number(e.dataset.offset), e.textContent, e.dataset.stored === '1']);""")

    def stored_by(self):
        """Each image byte's data-stored-by, where it has one: {offset: "L:C"}."""
        return {int(k): v for k, v in self.js("""return [...document.querySelectorAll('#map [data-offset]')]
            .filter((e) => e.hasAttribute('data-stored-by'))
            .map((e) => [e.dataset.offset, e.dataset.storedBy]);""")}

    def statement(self):
        """What ties the image to the input now: #statement's text, what the
        page says of it, the statement highlighted in the editor, and the
        image bytes outlined as its own."""
        return self.js("""return [document.getElementById('statement').textContent,
            document.getElementById('stored-by').textContent + ' ' + document.getElementById('stored-more').textContent,
            [...document.querySelectorAll('#input .cm-statement')].map((e) => e.textContent).join(''),
            [...document.querySelectorAll('#map .byte.stmt')].map((e) => Number(e.dataset.offset))];""")

    def colours(self, line):
        """The coloured pieces of the editor's line that holds text: class and
        text; once the line is drawn, coloured (the editor colours what it has
        scrolled to at its next frame), or else after TIMEOUT."""
        def pieces():
            return self.js("""const line = [...document.querySelectorAll('#input .cm-line')]
                    .find((e) => e.textContent.includes(arguments[0]));
                return line ? [...line.querySelectorAll('[class^="tk-"]')].map((e) => [e.className, e.textContent])
                            : [];""", line)
        try:
            WebDriverWait(self.d, TIMEOUT, poll_frequency=0.02).until(lambda _: pieces())
        except TimeoutException:
            pass
        return pieces()

    def open_file(self, path):
        before = self.runs()
        self.d.find_element(By.CSS_SELECTOR, "input[type=file]").send_keys(path)
        self.wait_runs(before, f"opening {os.path.basename(path)}")

    def type(self, keys):
        before = self.runs()
        self.d.find_element(By.ID, "input").send_keys(*keys)
        return self.wait_runs(before, "typing")

    def drop(self, data, runs=True):
        """Drops a file holding data on the editor, as a drag from the
        desktop ends, after a pass out of the editor and back."""
        before = self.runs()
        self.js("""const t = new DataTransfer();
            t.items.add(new File([Uint8Array.from(arguments[0])], 'dropped.txt'));
            const at = document.getElementById('input');
            for (const type of ['dragover', 'dragleave', 'dragover', 'drop'])
              at.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: t}));""",
                list(data))
        if runs:
            self.wait_runs(before, "dropping a file")

    def save(self, folder):
        """Clicks the save button; the bytes of the input.txt it saves."""
        saved = os.path.join(folder, "saved")
        os.makedirs(saved, exist_ok=True)
        self.d.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": saved})
        self.d.find_element(By.ID, "save").click()
        path = os.path.join(saved, "input.txt")
        try:
            WebDriverWait(self.d, TIMEOUT, poll_frequency=0.05).until(lambda _: os.path.exists(path))
        except TimeoutException:
            raise Failed(f"saving: no input.txt in {saved} within {TIMEOUT} s ({os.listdir(saved)})")
        with open(path, "rb") as f:
            return f.read()

    def log(self):
        return self.d.get_log("browser")


def console_program(node, program, data):
    """What the console program writes for input.txt holding data, and its status."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "input.txt"), "wb") as f:
            f.write(data)
        p = subprocess.run([node, program], cwd=d, capture_output=True, timeout=120)
        return p.stdout, p.stderr, p.returncode


def expect_run(check, page, what, want_out, want_err, image=None, stored=None):
    """The streams as the console program wrote them, the image's bytes at
    their offsets, and which of them the input stored."""
    out, err = page.streams()
    check.equal(f"{what}: standard output", want_out, out)
    check.equal(f"{what}: standard error", want_err, err)
    status = page.text("status")
    check.true(f"{what}: the status says how the run ended ({status!r})",
               ("Completed" in status) == (want_err == b""))
    got = page.image()
    check.equal(f"{what}: offsets of the image bytes", list(range(len(got))), [o for o, _, _ in got])
    if image is not None:
        check.equal(f"{what}: image bytes", image, " ".join(h for _, h, _ in got))
    if stored is not None:
        check.equal(f"{what}: bytes stored by the input", stored, [o for o, _, s in got if s])


# The example's image: tel.a 1; tel.b.c 515; tel.d $FFFFFFFF; tel.e[0].f 5,
# one byte; tel.e[3].f 258; tel.e0 7; bla[1] 65535.
EXAMPLE_IMAGE = ("01 03 02 FF FF FF FF 05 00 00 00 00 00 02 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                 "07 00 00 FF FF")
EXAMPLE_STORED = [0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 31, 34, 35]
# The line and column of the statement that stored each: tel.a on line 5,
# tel.b.c 6, tel.d 7, tel.e[3].f 8, tel.e.f 9, tel.e0 10, bla[1] 11.
EXAMPLE_STORED_BY = {0: "5:1", 1: "6:1", 2: "6:1", 3: "7:1", 4: "7:1", 5: "7:1", 6: "7:1", 7: "9:1", 13: "8:1",
                     14: "8:1", 31: "10:1", 34: "11:1", 35: "11:1"}


def link_of(data):
    return "#input=" + base64.urlsafe_b64encode(data).decode().rstrip("=")


def test(page, check, args, work):
    node, program = args.node, args.program
    example_in = open(args.example[0], "rb").read()
    example_out = open(args.example[1], "rb").read()
    axe_source = open(args.axe).read()
    times = {}

    # The example, as the page starts, in a window that has not scrolled.
    page.load()
    times["load to first run shown"] = page.js(
        "return performance.getEntriesByName('first-run')[0].startTime")
    check.equal("the editor starts with the example", example_in.decode(), page.value())
    expect_run(check, page, "the example", example_out, b"", EXAMPLE_IMAGE, EXAMPLE_STORED)
    check.equal("the example: each stored byte's statement", EXAMPLE_STORED_BY, page.stored_by())
    check.equal("the address carries the example", link_of(example_in), page.js("return location.hash"))
    check.equal("the editor numbers its lines", ["1", "2", "3"], page.js(
        "return [...document.querySelectorAll('.cm-lineNumbers .cm-gutterElement')].map((e) => e.textContent)")[1:4])
    shift = page.shift()
    check.true(f"the first run moves nothing on the page (layout shift {shift:.4f})", shift < 0.02)
    check.equal("the audit, the example shown", [], page.axe(axe_source, "the example"))

    # A rerun of the example, by a blank typed at its end: the program runs
    # once for it, in one instance.
    editor = page.editor()
    editor.send_keys(Keys.CONTROL, Keys.END)
    page.devtools.collect()
    page.type([" "])
    check.equal("one edit, one run of the program", 1,
                page.devtools.collect().get(("run.js", "instantiateWasm"), 0))
    times["one rerun of the example"] = page.js(
        "const m = performance.getEntriesByName('run'); return m[m.length - 1].duration")
    expect_run(check, page, "the example and a blank", example_out, b"", EXAMPLE_IMAGE, EXAMPLE_STORED)
    check.equal("the address follows the edit", link_of(example_in + b" "), page.js("return location.hash"))

    # Selecting: a leaf path shows its bytes and value; a byte its leaf; the
    # arrow keys move from byte to byte; Space selects without scrolling.
    page.d.find_element(By.XPATH, "//table[@id='leaves']//tr[td[normalize-space()='tel.e[3].f']]").click()
    sel = page.text("selection")
    check.true(f"a selected leaf path shows its bytes and value ({sel!r})",
               "tel.e[3].f covers bytes 13 to 14 (02 01, all stored by the input): 258," in sel)
    check.equal("a selected leaf path's bytes are marked", ["13", "14"],
                page.js("return [...document.querySelectorAll('.byte.on')].map(e => e.dataset.offset)"))
    page.d.find_element(By.CSS_SELECTOR, "[data-offset='3']").click()
    page.d.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
    sel = page.text("selection")
    check.true(f"the arrow key selects the next byte, its leaf and value ({sel!r})",
               sel.startswith("Byte 4 holds FF, decimal 255, stored by the input.")
               and "tel.d covers bytes 3 to 6 (FF FF FF FF, all stored by the input): 4294967295," in sel)
    keyboard(check, page)
    check.equal("the audit, a byte and its statement highlighted", [],
                page.axe(axe_source, "a byte and its statement highlighted"))
    check.equal("the statement highlighted for the audit", "tel.a := 1;", page.statement()[0])
    colours(check, page)
    statements(check, page, example_in)

    # Typing reruns; an error half way leaves what was stored before it, and
    # is marked where it is. tel.a := 0 stores a 00 byte.
    page.empty()
    typed = "tel.a := 0;\ntel.b.c := 258;\n  tel.e[12].f := 1;\ntel.d := 1;\n"
    page.type([typed])
    check.equal("typed text reaches the editor as typed", typed, page.value())
    want_out, want_err, _ = console_program(node, program, typed.encode())
    check.equal("the console program on the typed input", b"Assign: @(3,9): Index out of range\r\n", want_err)
    expect_run(check, page, "typed input with an error", want_out, want_err,
               "00 02 01" + " 00" * 33, [0, 1, 2])
    check.equal("the error's place: its line's text before the mark, the mark, the message",
                ["  tel.e[", "1", "  ◀ Index out of range"], page.mark())
    page.editor().send_keys(Keys.CONTROL, Keys.END)
    page.type([" "])
    check.equal("an edit after the error: the next run marks it in the same place",
                ["  tel.e[", "1", "  ◀ Index out of range"], page.mark())
    check.true("the status names the error's line and column",
               "Go to line 3, column 9" in page.text("status"))
    check.equal("the audit, an error shown", [], page.axe(axe_source, "an error shown"))
    page.d.find_element(By.CSS_SELECTOR, "#status button").click()
    check.equal("going to the error selects its character in the editor, which has the focus", ["1", "input"],
                page.js("return [getSelection().toString(), document.activeElement.id]"))
    # A store whose ";" never came: its statement runs through its number.
    page.empty()
    page.type(["tel.a := 5 (* no ; *)\ntel.d := 1;"])
    page.d.find_element(By.CSS_SELECTOR, "[data-offset='0']").click()
    check.equal("a statement whose semicolon is missing, through its number", "tel.a := 5", page.statement()[0])

    # Typed text runs as its UTF-8 bytes: the é takes two bytes, so the
    # program's column of the x is one more than the editor's.
    page.empty()
    page.type(["(*é*) tel.x := 1;"])
    utf8_out, utf8_err, _ = console_program(node, program, "(*é*) tel.x := 1;".encode())
    check.equal("the console program on typed UTF-8", b"Assign: @(1,12): Undeclared identifier\r\n", utf8_err)
    expect_run(check, page, "typed UTF-8", utf8_out, utf8_err, " ".join(["00"] * 36), [])
    check.equal("the mark on the x after the é", ["(*é*) tel.", "x", "  ◀ Undeclared identifier"], page.mark())
    # The cursor's place is taken as a byte offset the same way: the
    # statement begins at byte 10, the editor's 7.
    page.js("document.getElementById('input').value = arguments[0]", "(*ééé*)tel.a := 1;")
    page.wait_runs(page.runs(), "typed UTF-8 before a statement")
    page.editor().send_keys(Keys.CONTROL, Keys.HOME)
    page.editor().send_keys(*[Keys.ARROW_RIGHT] * 4)
    check.equal("the cursor between two é: no statement", "", page.statement()[0])
    page.editor().send_keys(*[Keys.ARROW_RIGHT] * 5)
    check.equal("the cursor in the statement after the é", "tel.a := 1;", page.statement()[0])
    check.equal("typed UTF-8 coloured", [["tk-comment", "(*ééé*)"], ["tk-name", "tel"], ["tk-symbol", "."],
                                         ["tk-name", "a"], ["tk-symbol", ":="], ["tk-number tk-base10", "1"],
                                         ["tk-symbol", ";"]], page.colours("(*ééé*)"))
    editing(check, page)
    page.empty()
    page.type([typed])

    # The address carries the typed input; opened in a fresh browser it
    # gives the same run. A link's input that cannot be read gives the
    # example, and says so.
    address = page.d.current_url
    check.equal("the link to share is the address", page.js("return location.hash"),
                page.d.find_element(By.ID, "share").get_attribute("href")[len(page.url):])
    page.load(address[len(page.url):], "the address", fresh=True)
    check.equal("the address restores the input", typed, page.value())
    expect_run(check, page, "the address's input", want_out, want_err, "00 02 01" + " 00" * 33, [0, 1, 2])
    page.load("#input=tel.a!", "an unreadable address")
    check.equal("an unreadable address gives the example", example_in.decode(), page.value())
    check.true("an unreadable address says so", "cannot be read" in page.text("source"))
    address_changes(check, page, node, program)

    # Files are run as their exact bytes: CR LF, bytes above 127, NUL, a
    # comment that runs to the end, and 5 MB.
    files = {
        "crlf-high.txt": b"tel.a := 200;\r\n(* \xe9\xff\x80 *)\r\ntel.b.c := $102;\r\nbla[0] := 1;\r\n",
        "crlf-literal.txt": b"tel.a := 1;\r\ntel.d := 'ab\xc8';\r\n",
        "crlf-utf8-literal.txt": b"(* \xc3\xa9 *) tel.a := 1;\r\ntel.d := 'a\xc3\xa9';\r\n",
        "nul.txt": b"tel.a\x00 := 5;\x00\ntel.e0 := 9\x00;\n\x00",
        "open-comment.txt": b"tel.a := 3;\n(* open (* nested *)\n tel.d := 4;\n",
        "five-mb.txt": b"tel.e[11].f := 65535;\n" * (5 * 1024 * 1024 // 22) + b"tel.e0 := 256;\n",
    }
    images = {
        "crlf-high.txt": ("C8 02 01" + " 00" * 29 + " 01 00 00 00", [0, 1, 2, 32]),
        "crlf-literal.txt": ("01" + " 00" * 35, [0]),
        "crlf-utf8-literal.txt": ("01" + " 00" * 35, [0]),
        "nul.txt": ("05" + " 00" * 30 + " 09" + " 00" * 4, [0, 31]),
        "open-comment.txt": ("03" + " 00" * 35, [0]),
        "five-mb.txt": (" ".join(["00"] * 29 + ["FF", "FF"] + ["00"] * 5), [29, 30]),
    }
    # Where the error is marked: a byte above 127 alone, a character of two.
    marks = {
        "crlf-literal.txt": ["tel.d := 'ab", "\ufffd", "  ◀ Invalid character in literal"],
        "crlf-utf8-literal.txt": ["tel.d := 'a", "é", "  ◀ Invalid character in literal"],
    }
    for name, data in files.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        page.open_file(path)
        if name == "five-mb.txt":
            times[f"one run of {len(data)} bytes"] = page.js(
                "const m = performance.getEntriesByName('run'); return m[m.length - 1].duration")
        want_out, want_err, status = console_program(node, program, data)
        check.equal(f"{name}: the console program's exit status", 255, status)
        expect_run(check, page, name, want_out, want_err, *images[name])
        if name in marks:
            check.equal(f"{name}: the error's place", marks[name], page.mark())
        if name == "crlf-utf8-literal.txt":
            check.equal(f"{name}: coloured up to the literal that the error cuts short", [
                [["tk-comment", "(* é *)"], ["tk-name", "tel"], ["tk-symbol", "."], ["tk-name", "a"],
                 ["tk-symbol", ":="], ["tk-number tk-base10", "1"], ["tk-symbol", ";"]],
                [["tk-name", "tel"], ["tk-symbol", "."], ["tk-name", "d"], ["tk-symbol", ":="]]],
                        [page.colours("(* é *)"), page.colours("tel.d")])
        if name == "crlf-high.txt":
            check.equal("the editor keeps a file's CR", data.decode("utf-8", "replace"), page.value())
            # Saving gives the file's bytes back, and so does the address.
            check.equal("the saved input.txt", data, page.save(work))
            page.load(page.d.current_url[len(page.url):], "the address of a file's bytes")
            expect_run(check, page, f"the address of {name}", want_out, want_err, *images[name])
    check.equal("an input too long for a link leaves the address without one", "",
                page.js("return location.hash"))
    check.true("and the page says why", "more than the 65536 that a link carries" in page.text("address"))
    stale_runs(check, page, node, program, files["five-mb.txt"])

    # A dropped file runs as an opened one; one that cannot be read says so.
    data = files["crlf-high.txt"]
    page.drop(data)
    want_out, want_err, _ = console_program(node, program, data)
    expect_run(check, page, "a dropped file", want_out, want_err, *images["crlf-high.txt"])
    # Dropped text, no file, is the editor's: it goes into the text.
    before = page.runs()
    page.js("""const t = new DataTransfer(), at = document.getElementById('input');
        t.setData('text/plain', ' tel.e0 := 1;');
        const r = at.getBoundingClientRect();
        at.dispatchEvent(new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: t,
                                                clientX: r.left + 5, clientY: r.top + 5}));""")
    page.wait_runs(before, "dropping text")
    check.true(f"dropped text goes into the editor ({page.value()[:40]!r})", " tel.e0 := 1;" in page.value())
    page.js("File.prototype.arrayBuffer = () => Promise.reject(new Error('the file is gone'))")
    page.drop(b"tel.a := 1;", runs=False)
    check.equal("a file that cannot be read: the status says so", "The file could not be read: the file is gone",
                page.wait_broken("a file that cannot be read"))

    offline(check, page, example_out)
    failures(check, page)
    narrow(check, page)
    return times


def colours(check, page):
    """The text coloured by kind as the program's scanner read it: names,
    numbers in each base, literals, comments, symbols; nothing after an
    error, where the scanner never read."""
    name, sym = "tk-name", "tk-symbol"
    page.editor().send_keys(Keys.CONTROL, Keys.HOME)
    check.equal("the example's colours on lines 5, 7 and 9: a number in each base", [
        [[name, "tel"], [sym, "."], [name, "a"], [sym, ":="], ["tk-number tk-base10", "1"], [sym, ";"],
         ["tk-comment", "(* a field of the record tel *)"]],
        [[name, "tel"], [sym, "."], [name, "d"], [sym, ":="], ["tk-number tk-base16", "$FFFFFFFF"], [sym, ";"],
         ["tk-comment", "(* base 16 *)"]],
        [[name, "tel"], [sym, "."], [name, "e"], [sym, "."], [name, "f"], [sym, ":="], ["tk-number tk-base2", "%101"],
         [sym, ";"], ["tk-comment", "(* base 2; without an index, e stands for e[0] *)"]]],
                [page.colours(t) for t in ("tel.a := 1;", "tel.d := $FFFFFFFF;", "tel.e.f := %101;")])
    text = "(* c *) tel.e[1].f := 9; tel.b.c := $1F; tel.e0 := %101; tel.d := 'ab'; tel.a := 2;"
    page.js("document.getElementById('input').value = arguments[0]", text)
    page.wait_runs(page.runs(), "a line of every kind")
    tokens = [["tk-comment", "(* c *)"]]
    for path, number in [(["tel", ".", "e", "[", "1", "]", ".", "f"], ("10", "9")),
                         (["tel", ".", "b", ".", "c"], ("16", "$1F")), (["tel", ".", "e0"], ("2", "%101"))]:
        tokens += [[name if p[0].isalpha() else "tk-number tk-base10" if p.isdigit() else sym, p] for p in path]
        tokens += [[sym, ":="], [f"tk-number tk-base{number[0]}", number[1]], [sym, ";"]]
    tokens += [[name, "tel"], [sym, "."], [name, "d"], [sym, ":="], ["tk-literal", "'ab'"]]
    check.equal("every kind coloured, up to the literal that ends the run", tokens, page.colours("(* c *)"))


def statements(check, page, example_in):
    """A byte or leaf ties to the statement that stored it last, highlighted
    in the editor and scrolled into view there, the page left where it is;
    the statement at the cursor to the bytes it stored, past its own item
    too; a byte stored again and again names the earlier statements."""
    first = example_in.count(b"\n") + 31
    more = ["tel.e0 := 8;", "tel.e[11] := 16777215;", "tel.e0 := 9;", "tel.e0 := 10;", "tel.d := 65536;",
            "tel.d := 1;"]
    text = example_in.decode() + "\n" * 30 + "\n".join(more) + "\n"
    page.js("document.getElementById('input').value = arguments[0]", text)
    page.wait_runs(page.runs(), "the example and more statements")
    page.editor().send_keys(Keys.CONTROL, Keys.END)
    line = {s[:-1]: first + i for i, s in enumerate(more)}
    check.equal("each byte's statement, the last to store it", {
        **EXAMPLE_STORED_BY, 3: f"{first + 5}:1", 4: f"{first + 4}:1", 5: f"{first + 4}:1", 29: f"{first + 1}:1",
        30: f"{first + 1}:1", 31: f"{first + 3}:1"}, page.stored_by())
    top = page.js("return scrollY")

    page.d.find_element(By.CSS_SELECTOR, "[data-offset='14']").click()
    statement, said, highlighted, outlined = page.statement()
    check.equal("a byte: its statement, said and highlighted, and the bytes it stored",
                ["tel.e[3].f := 258;", "Byte 14 stored by line 8: tel.e[3].f := 258;", "tel.e[3].f := 258;", [13, 14]],
                [statement, said.strip(), highlighted, outlined])
    # The editor scrolls at its next frame.
    try:
        WebDriverWait(page.d, TIMEOUT, poll_frequency=0.02).until(lambda _: page.js(
            """const e = document.querySelector('#input .cm-statement');
            if (!e) return false;
            const s = e.getBoundingClientRect(), box = document.querySelector('.cm-scroller').getBoundingClientRect();
            return s.top >= box.top && s.bottom <= box.bottom;"""))
        seen = True
    except TimeoutException:
        seen = False
    check.equal("the statement is scrolled into view in the editor, the page stays", [True, top],
                [seen, page.js("return scrollY")])

    # Byte 31: tel.e0 := 7, 8, then the last byte of tel.e[11]'s three, 9, 10.
    page.d.find_element(By.CSS_SELECTOR, "[data-offset='31']").click()
    check.equal("a byte stored five times: the last statement, and the earlier ones, the latest first", [
        "tel.e0 := 10;", f"Byte 31 stored by line {line['tel.e0 := 10']}: tel.e0 := 10; Before that, by line "
        f"{line['tel.e0 := 9']}: tel.e0 := 9;, line {line['tel.e[11] := 16777215']}: tel.e[11] := 16777215;, line "
        f"{line['tel.e0 := 8']}: tel.e0 := 8;, and 1 more."], page.statement()[:2])

    page.d.find_element(By.XPATH, "//table[@id='leaves']//tr[td[normalize-space()='tel.d']]").click()
    check.equal("a leaf whose bytes three statements stored: each, and the latest highlighted", [
        "tel.d := 1;", f"tel.d stored by line {line['tel.d := 1']}: tel.d := 1;, the latest of several. Its bytes, "
        f"last stored: byte 3 by line {line['tel.d := 1']}: tel.d := 1;, bytes 4 to 5 by line "
        f"{line['tel.d := 65536']}: tel.d := 65536;, byte 6 by line 7: tel.d := $FFFFFFFF;.", "tel.d := 1;", [3]],
                page.statement())

    page.d.find_element(By.XPATH, "//table[@id='leaves']//tr[td[normalize-space()='tel.e[0].f']]").click()
    check.equal("a leaf with a byte that no statement stored", [
        "tel.e.f := %101;", "tel.e[0].f stored by line 9: tel.e.f := %101; Its bytes, last stored: byte 7 by line 9: "
        "tel.e.f := %101;, byte 8 by no statement."], page.statement()[:2])

    page.d.find_element(By.CSS_SELECTOR, "[data-offset='20']").click()
    check.equal("a byte that no statement stored", ["", "Byte 20: no statement stored it.", "", []],
                [x.strip() if isinstance(x, str) else x for x in page.statement()])

    # The cursor put in a statement, by the mouse and by keys.
    page.d.find_element(By.XPATH, "//span[contains(@class, 'tk-number')][.='16777215']").click()
    check.equal("the statement at the cursor: the bytes it stored, past its item, their leaves, and which were "
                "stored again", [
                    "tel.e[11] := 16777215;", f"At the cursor, line {line['tel.e[11] := 16777215']}: tel.e[11] := "
                    "16777215;. It stored 16777215 in bytes 29 to 31, which belong to tel.e[11].f and tel.e0. Stored "
                    "again since: "
                    f"byte 31 by line {line['tel.e0 := 10']}: tel.e0 := 10;.", "tel.e[11] := 16777215;",
                    [29, 30, 31]], page.statement())
    page.editor().send_keys(Keys.END)
    check.equal("the cursor after the statement's semicolon is still in it", "tel.e[11] := 16777215;",
                page.statement()[0])
    page.editor().send_keys(Keys.UP, Keys.UP)
    check.equal("the cursor on a blank line: no statement",
                ["", "The cursor is in no statement that stored a byte.", "", []],
                [x.strip() if isinstance(x, str) else x for x in page.statement()])
    page.editor().send_keys(Keys.DOWN, Keys.HOME)
    check.equal("the cursor at the start of a statement", ["tel.e0 := 8;", [31]],
                [page.statement()[0], page.statement()[3]])


def keyboard(check, page):
    """Space and Enter select; arrow keys move in both tables and along the
    leaf labels; a click keeps the focus where it was made, and the page
    does not scroll."""
    top = page.js("return scrollY")
    page.d.switch_to.active_element.send_keys(" ")
    check.equal("Space on a byte keeps it selected, the page still", ["Byte 4 holds FF", top],
                [page.text("selection")[:15], page.js("return scrollY")])
    label = page.d.find_element(By.XPATH, "//button[@class='label'][normalize-space()='tel.b.c']")
    label.click()
    check.equal("a click on a leaf label selects its leaf and keeps the focus there",
                ["tel.b.c covers bytes 1 to 2", "tel.b.c", top],
                [page.text("selection")[:27], page.js("return document.activeElement.textContent"),
                 page.js("return scrollY")])
    page.d.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
    check.equal("the arrow key moves along the leaf labels", ["tel.d covers", "tel.d"],
                [page.text("selection")[:12], page.js("return document.activeElement.textContent")])
    check.equal("the selected leaf's label is the labels' Tab stop", "tel.d",
                page.js("return document.querySelector('#map .label[tabindex=\"0\"]').textContent"))
    page.d.find_element(By.XPATH, "//table[@id='leaves']//tr[td[normalize-space()='tel.a']]").click()
    page.d.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
    check.true("the arrow key moves down the leaf paths", page.text("selection").startswith("tel.b.c covers"))
    page.d.switch_to.active_element.send_keys(Keys.END)
    check.true("End goes to the last leaf path", page.text("selection").startswith("bla[1] covers"))
    row = page.d.find_element(By.XPATH, "//table[@id='layout']//tr[@data-idx='2']")
    row.click()
    check.true("a click on a layout row selects its descriptor",
               page.text("selection").startswith("Descriptor 2, 'tel': offset 0, length 32, no array; 16 leaf paths."))
    page.d.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
    check.true("the arrow key moves down the layout", page.text("selection").startswith("Descriptor 3, 'a'"))
    page.d.switch_to.active_element.send_keys(Keys.HOME, Keys.ENTER)
    check.true("Home and Enter select the first descriptor", page.text("selection").startswith("Descriptor 1, '/'"))
    byte = page.d.find_element(By.CSS_SELECTOR, "[data-offset='9']")
    byte.click()
    page.d.switch_to.active_element.send_keys(Keys.ARROW_UP)
    check.true("up goes to the first byte of the leaf before", page.text("selection").startswith("Byte 7 holds"))
    page.d.switch_to.active_element.send_keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
    check.true("down goes to the first byte of the leaf after", page.text("selection").startswith("Byte 11 holds"))
    page.d.switch_to.active_element.send_keys(Keys.END)
    check.true("End goes to the last byte", page.text("selection").startswith("Byte 35 holds"))
    page.d.switch_to.active_element.send_keys(Keys.HOME, Keys.ARROW_UP)
    check.true("Home goes to the first byte, and up stays there", page.text("selection").startswith("Byte 0 holds"))


def editing(check, page):
    """The keys put in exactly what they say: no indent after Enter, no
    closing bracket, Backspace one blank; undo; search; the text set as a
    whole through the editor's value."""
    page.empty()
    keys = "  (* ( [ { ' \" é € *)\n    tel.a := 1;\n\n"
    page.type([keys])
    check.equal("typed keys reach the text unchanged", keys, page.value())
    page.type(["  ", Keys.BACKSPACE])
    check.equal("Backspace takes one blank", keys + " ", page.value())
    page.type([Keys.CONTROL, "z"])
    undone = page.value()
    # How much one undo takes back depends on the keys' timing.
    check.true(f"undo takes the typing back ({undone!r})", undone != keys + " " and (keys + "  ").startswith(undone))
    page.editor().send_keys(Keys.CONTROL, "f")
    check.true("Ctrl+F opens the search", page.js("return !!document.querySelector('.cm-search input')"))
    page.d.switch_to.active_element.send_keys(Keys.ESCAPE)
    before = page.runs()
    page.js("document.getElementById('input').value = 'tel.a := 7;'")
    page.wait_runs(before, "setting the value")
    check.equal("the value set as a whole runs", "07" + " 00" * 35, " ".join(h for _, h, _ in page.image()))


def address_changes(check, page, node, program):
    """An address changed in the bar runs its input; one that cannot be read
    leaves the input as it was, and says so."""
    other = b"tel.e0 := 42;\n"
    before = page.runs()
    # The address of the input as it is changes nothing; another one runs.
    page.js("location.hash = ''; location.hash = arguments[0]", link_of(page.value().encode()))
    page.js("location.hash = arguments[0]", link_of(other))
    check.equal("a changed address runs once", before + 1, page.wait_runs(before, "a changed address"))
    want_out, want_err, _ = console_program(node, program, other)
    expect_run(check, page, "a changed address", want_out, want_err, " ".join(["00"] * 31 + ["2A"] + ["00"] * 4),
               [31])
    page.js("location.hash = '#input=%%%'")
    WebDriverWait(page.d, TIMEOUT, poll_frequency=0.02).until(lambda _: "cannot be read" in page.text("address"))
    check.equal("an unreadable address leaves the input as it was", other.decode(), page.value())
    check.equal("and the address carries the input again", link_of(other), page.js("return location.hash"))


def stale_runs(check, page, node, program, big):
    """An edit during a run: the run is dropped, its worker ended when it
    goes on long, and what is shown is the last edit's run. Through the
    page's runner, the module that the page itself runs through, with inputs
    doubled in size until one run takes long enough here."""
    page.d.set_script_timeout(4 * TIMEOUT)
    quick, long, last, took = page.d.execute_async_script(
        """const done = arguments[arguments.length - 1];
        const text = (s) => new TextEncoder().encode(s);
        const statements = (n) => {
          const b = new Uint8Array(n), s = text('tel.a := 1;\\n');
          b.set(s);
          for (let k = s.length; k < n; k *= 2) b.copyWithin(k, 0, Math.min(k, n - k));
          return b;
        };
        import('./runner.js').then(async ({run}) => {
          // The first made stale as it runs, the second before it starts.
          const a = run(text('tel.a := 7;')), b = run(text('tel.a := 8;')), c = run(text('tel.a := 9;'));
          const quick = [await a, await b, (await c).image[0]];
          let big, took = 0;
          for (let n = 16 << 20; took < 600 && n <= 256 << 20; n *= 2) {
            big = statements(n);
            const t = performance.now();
            await run(big);
            took = performance.now() - t;
          }
          const long = run(big);
          await new Promise((go) => setTimeout(go, took / 2));
          const last = await run(text('tel.a := 6;'));
          done([quick, await long, last.image[0], took]);
        }, (e) => done([String(e), null, null, 0]));""")
    check.true(f"a run long enough to outlast the runner's patience ({took:.0f} ms)", took / 2 > 300)
    check.equal("stale runs give nothing, the last one its image", [[None, None, 9], None, 6], [quick, long, last])
    # The same as a user meets it: typing while a large input runs.
    path = os.path.join(tempfile.gettempdir(), f"fenwold-big-{os.getpid()}.txt")
    with open(path, "wb") as f:
        f.write(big)
    try:
        page.d.find_element(By.CSS_SELECTOR, "input[type=file]").send_keys(path)
        # Shown in the editor, and its run under way.
        WebDriverWait(page.d, TIMEOUT, poll_frequency=0.01).until(
            lambda _: page.js("return document.getElementById('input').value.length") == len(big))
        page.editor().send_keys(Keys.CONTROL, Keys.END)
        page.type(["tel.a := 5;"])
    finally:
        os.remove(path)
    want_out, want_err, _ = console_program(node, program, big + b"tel.a := 5;")
    expect_run(check, page, "an edit during a run", want_out, want_err)


def offline(check, page, example_out):
    """After one visit the page loads and runs with the network gone. Its
    cache replaces those of older builds; where the service worker cannot be
    had, the page runs and warns that offline use is off."""
    page.server.broken.add("sw.js")
    try:
        page.load("", "no service worker", fresh=True)
    finally:
        page.server.broken.clear()
    warned = [e["message"] for e in page.log() if "offline use is off" in e["message"]]
    check.true(f"without its service worker the page says offline use is off ({warned})", len(warned) == 1)
    page.d.set_script_timeout(TIMEOUT)
    page.d.execute_async_script("caches.open('fenwold-0ld').then(() => arguments[0]())")
    page.load()
    kept = page.d.execute_async_script("""const done = arguments[arguments.length - 1];
        const on = () => caches.keys().then(done);
        navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ? on() :
            navigator.serviceWorker.addEventListener('controllerchange', on));""")
    check.true(f"one cache, this build's, replaces the older ones ({kept})",
               len(kept) == 1 and kept[0].startswith("fenwold-") and kept[0] != "fenwold-0ld")
    page.d.execute_cdp_cmd("Network.enable", {})
    page.d.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    page.server.broken.add("*")
    try:
        page.load(what="the page offline")
        expect_run(check, page, "the example offline", example_out, b"", EXAMPLE_IMAGE, EXAMPLE_STORED)
    finally:
        page.server.broken.clear()
        page.d.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    page.log()  # what the service worker's update check said offline


def failures(check, page):
    """Each file the page needs, missing from a fresh browser's first visit:
    the page says what failed, and goes on for what it can."""
    for missing, said in [("example.txt", "The example could not be loaded (example.txt: 404 Not Found)"),
                          ("program.wasm", "The page could not run the program: program.wasm: 404 Not Found"),
                          ("worker.js", "The page could not run the program: the program's worker failed to start")]:
        page.server.broken.add(missing)
        try:
            page.load(what=f"{missing} missing", fresh=True, runs=False)
            status = page.wait_broken(f"{missing} missing")
            check.true(f"{missing} missing: the status says so ({status!r})", status.startswith(said))
        finally:
            page.server.broken.clear()
    page.log()  # the 404s


def narrow(check, page):
    """On a narrow screen the image comes right under the editor; on a
    narrow and a wide one, as on the test's own, the first run moves
    nothing."""
    try:
        for width in (800, 1350):
            page.d.set_window_size(width, 940)
            page.load()
            check.true(f"{width} px wide: the first run moves nothing (layout shift {page.shift():.4f})",
                       page.shift() < 0.02)
            if width == 800:
                top = page.js("""return ['input', 'image', 'run'].map(
                    (c) => Math.round(document.querySelector('section.' + c).getBoundingClientRect().top))""")
                check.true(f"narrow: the input, then the image, then the run ({top})", top[0] < top[1] < top[2])
    finally:
        page.d.set_window_size(1280, 1000)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--node", required=True)
    ap.add_argument("--program", required=True)
    ap.add_argument("--example", nargs=2, required=True)
    ap.add_argument("--axe", required=True)
    ap.add_argument("--screenshot", required=True)
    args = ap.parse_args()
    for tool in (CHROMIUM, DRIVER):
        if not os.access(tool, os.X_OK):
            missing(f"no {tool}; apt-get install chromium chromium-driver")

    server = Server(args.site)
    profile = tempfile.mkdtemp()
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for f in FLAGS + [f"--user-data-dir={profile}"]:
        options.add_argument(f)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    check = Check()
    try:
        devtools = Devtools(driver.capabilities["goog:chromeOptions"]["debuggerAddress"])
        devtools.watch(server.url)
        with tempfile.TemporaryDirectory() as work:
            page = Page(driver, server, devtools)
            times = test(page, check, args, work)
            shoot(page, args.screenshot)
            devtools.collect()
            coverage(check, devtools)
            noise = [e for e in page.log() if e["level"] in ("WARNING", "SEVERE")]
            check.equal("warnings and errors on the browser's console", [], [e["message"] for e in noise])
    except Failed as e:
        check.failures.append(str(e))
        times = {}
    finally:
        driver.quit()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)
    for k, v in times.items():
        print(f"{k}: {v:.1f} ms")
    for f in check.failures:
        print(f"FAILED: {f}")
    print(f"{check.count - len(check.failures)} passed, {len(check.failures)} failed")
    return 1 if check.failures else 0


def coverage(check, devtools):
    """The share of the page's own functions that the test ran, file by
    file; under the floor, the test fails and names the functions never run."""
    files = devtools.report()
    called = sum(c for c, _, _ in files.values())
    total = sum(n for _, n, _ in files.values())
    for name in OWN:
        c, n, never = files.get(name, (0, 0, []))
        print(f"functions run, {name}: {c} of {n}" + (f"; never: {', '.join(never)}" if never else ""))
    check.true(f"the page's own modules all measured ({sorted(files)})", sorted(files) == sorted(OWN))
    share = called / total if total else 0
    print(f"functions run in all: {called} of {total}, {100 * share:.1f}% (floor {100 * FLOOR:.0f}%)")
    check.true(f"the test runs at least {100 * FLOOR:.0f}% of the page's functions ({100 * share:.1f}%)",
               share >= FLOOR)


def shoot(page, path):
    """The page as a new user meets a case that ends in an error, one byte
    selected, the whole page in one picture."""
    page.load()
    editor = page.d.find_element(By.ID, "input")
    editor.send_keys(Keys.CONTROL, Keys.END)
    page.type([Keys.ENTER, "tel.e[12].f := 1;"])
    page.d.find_element(By.CSS_SELECTOR, "[data-offset='14']").click()
    height = page.js("return document.documentElement.scrollHeight")
    page.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 1280, "height": height, "deviceScaleFactor": 1, "mobile": False})
    page.d.save_screenshot(path)
    print(f"screenshot: {path}")


if __name__ == "__main__":
    sys.exit(main())
