"""The page in a real browser: headless Chromium, driven through the page's
hooks as a user would use it, against the console program run by Node on the
same bytes. Skipped, saying why, where no browser, driver or Selenium is;
with FENWOLD_REQUIRE_BROWSER set (CI sets it), that fails instead.

  browser_test.py --site DIR --node NODE --program fenwold.js
                  --example IN OUT --screenshot PNG
"""

import argparse
import difflib
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading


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
    """The site on 127.0.0.1 at a free port, quietly."""

    def __init__(self, site):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        handler = functools.partial(Quiet, directory=site)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()


class Page:
    def __init__(self, driver, url):
        self.d = driver
        self.url = url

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

    def load(self, fragment="", what="the page"):
        self.d.get("about:blank")
        self.d.get(self.url + fragment)
        self.wait_runs(0, what)

    def text(self, id_):
        # textContent, as the hooks promise: every byte of the stream.
        return self.js(f"return document.getElementById('{id_}').textContent")

    def streams(self):
        return self.text("stdout").encode("utf-8"), self.text("stderr").encode("utf-8")

    def image(self):
        return self.js("""return [...document.querySelectorAll('[data-offset]')]
            .map(e => [Number(e.dataset.offset), e.textContent, e.dataset.stored === '1']);""")

    def open_file(self, path):
        before = self.runs()
        self.d.find_element(By.CSS_SELECTOR, "input[type=file]").send_keys(path)
        self.wait_runs(before, f"opening {os.path.basename(path)}")

    def type(self, keys):
        before = self.runs()
        self.d.find_element(By.ID, "input").send_keys(*keys)
        return self.wait_runs(before, "typing")

    def drop(self, data):
        """Drops a file holding data on the editor, as a drag from the desktop ends."""
        before = self.runs()
        self.js("""const t = new DataTransfer();
            t.items.add(new File([Uint8Array.from(arguments[0])], 'dropped.txt'));
            const at = document.getElementById('input');
            for (const type of ['dragover', 'drop'])
              at.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: t}));""",
                list(data))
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


def test(page, check, args, work):
    node, program = args.node, args.program
    example_in = open(args.example[0], "rb").read()
    example_out = open(args.example[1], "rb").read()
    times = {}

    # The example, as the page starts.
    page.load()
    times["load to first run shown"] = page.js(
        "return performance.getEntriesByName('first-run')[0].startTime")
    check.equal("the editor starts with the example", example_in.decode(), page.js(
        "return document.getElementById('input').value"))
    expect_run(check, page, "the example", example_out, b"", EXAMPLE_IMAGE, EXAMPLE_STORED)

    # A rerun of the example, by a blank typed at its end.
    editor = page.d.find_element(By.ID, "input")
    editor.send_keys(Keys.CONTROL, Keys.END)
    page.type([" "])
    times["one rerun of the example"] = page.js(
        "const m = performance.getEntriesByName('run'); return m[m.length - 1].duration")
    expect_run(check, page, "the example and a blank", example_out, b"", EXAMPLE_IMAGE, EXAMPLE_STORED)

    # Selecting: a leaf path shows its bytes and value; a byte its leaf; the
    # arrow keys move from byte to byte.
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

    # Typing reruns; an error half way leaves what was stored before it, and
    # is marked where it is. tel.a := 0 stores a 00 byte.
    editor.send_keys(Keys.CONTROL, "a")
    editor.send_keys(Keys.DELETE)
    typed = "tel.a := 0;\ntel.b.c := 258;\n  tel.e[12].f := 1;\ntel.d := 1;\n"
    page.type([typed])
    want_out, want_err, _ = console_program(node, program, typed.encode())
    check.equal("the console program on the typed input", b"Assign: @(3,9): Index out of range\r\n", want_err)
    expect_run(check, page, "typed input with an error", want_out, want_err,
               "00 02 01" + " 00" * 33, [0, 1, 2])
    check.equal("the error's place: its line's text before the mark, the mark, the message",
                ["  tel.e[", "1", "  ◀ Index out of range"],
                page.js("""const m = document.getElementById('mirror');
                    return [m.querySelector('.err-line').firstChild.textContent,
                            m.querySelector('mark').textContent, m.querySelector('.err-text').textContent];"""))
    # Measured apart from the mirror: the line's middle, and the width of the
    # text before the mark in the editor's font.
    off = page.js("""const t = document.getElementById('input'), s = getComputedStyle(t);
        const r = t.getBoundingClientRect(), m = document.querySelector('#mirror mark').getBoundingClientRect();
        const line = parseFloat(s.lineHeight);
        const c = document.createElement('canvas').getContext('2d');
        c.font = s.font;
        return [(m.top + m.bottom) / 2 - (r.top + parseFloat(s.paddingTop) + 2.5 * line),
                m.left - (r.left + parseFloat(s.paddingLeft) + c.measureText('  tel.e[').width)];""")
    check.true(f"the mark sits on the error's byte in the editor (off by {off} px)",
               all(abs(x) <= 1.0 for x in off))
    check.true("the status names the error's line and column",
               "Go to line 3, column 9" in page.text("status"))
    page.d.find_element(By.CSS_SELECTOR, "#status button").click()
    check.equal("going to the error selects its place in the editor", [36, 37],
                page.js("const t = document.getElementById('input'); return [t.selectionStart, t.selectionEnd]"))

    # Typed text runs as its UTF-8 bytes: the é takes two bytes, so the
    # program's column of the x is one more than the editor's.
    editor.send_keys(Keys.CONTROL, "a")
    editor.send_keys(Keys.DELETE)
    page.type(["(*é*) tel.x := 1;"])
    utf8_out, utf8_err, _ = console_program(node, program, "(*é*) tel.x := 1;".encode())
    check.equal("the console program on typed UTF-8", b"Assign: @(1,12): Undeclared identifier\r\n", utf8_err)
    expect_run(check, page, "typed UTF-8", utf8_out, utf8_err, " ".join(["00"] * 36), [])
    check.equal("the mark on the x after the é", ["(*é*) tel.", "x"],
                page.js("""const m = document.getElementById('mirror');
                    return [m.querySelector('.err-line').firstChild.textContent, m.querySelector('mark').textContent];"""))
    editor.send_keys(Keys.CONTROL, "a")
    editor.send_keys(Keys.DELETE)
    page.type([typed])

    # The link carries the typed input; loaded afresh it gives the same run.
    link = page.d.find_element(By.ID, "share").get_attribute("href")
    page.load(link[len(page.url):], "the link")
    check.equal("the link restores the input", typed, page.js("return document.getElementById('input').value"))
    expect_run(check, page, "the link's input", want_out, want_err, "00 02 01" + " 00" * 33, [0, 1, 2])

    # Files are run as their exact bytes: CR LF, bytes above 127, NUL, a
    # comment that runs to the end, and 5 MB.
    files = {
        "crlf-high.txt": b"tel.a := 200;\r\n(* \xe9\xff\x80 *)\r\ntel.b.c := $102;\r\nbla[0] := 1;\r\n",
        "crlf-literal.txt": b"tel.a := 1;\r\ntel.d := 'ab\xc8';\r\n",
        "nul.txt": b"tel.a\x00 := 5;\x00\ntel.e0 := 9\x00;\n\x00",
        "open-comment.txt": b"tel.a := 3;\n(* open (* nested *)\n tel.d := 4;\n",
        "five-mb.txt": b"tel.e[11].f := 65535;\n" * (5 * 1024 * 1024 // 22) + b"tel.e0 := 256;\n",
    }
    images = {
        "crlf-high.txt": ("C8 02 01" + " 00" * 29 + " 01 00 00 00", [0, 1, 2, 32]),
        "crlf-literal.txt": ("01" + " 00" * 35, [0]),
        "nul.txt": ("05" + " 00" * 30 + " 09" + " 00" * 4, [0, 31]),
        "open-comment.txt": ("03" + " 00" * 35, [0]),
        "five-mb.txt": (" ".join(["00"] * 29 + ["FF", "FF"] + ["00"] * 5), [29, 30]),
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
        if name == "crlf-high.txt":
            # Saving gives the file's bytes back, and so does the link.
            check.equal("the saved input.txt", data, page.save(work))
            link = page.d.find_element(By.ID, "share").get_attribute("href")
            page.load(link[len(page.url):], "the link to a file's bytes")
            expect_run(check, page, f"the link to {name}", want_out, want_err, *images[name])

    # A dropped file runs as an opened one.
    data = files["crlf-high.txt"]
    page.drop(data)
    want_out, want_err, _ = console_program(node, program, data)
    expect_run(check, page, "a dropped file", want_out, want_err, *images["crlf-high.txt"])
    return times


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--node", required=True)
    ap.add_argument("--program", required=True)
    ap.add_argument("--example", nargs=2, required=True)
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
        with tempfile.TemporaryDirectory() as work:
            page = Page(driver, server.url)
            times = test(page, check, args, work)
            shoot(page, args.screenshot)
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
