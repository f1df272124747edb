#!/usr/bin/python3
"""The page on large inputs, against the console program under Node on the
same bytes: from opening an input to its run shown, for the example, 5 MB of
statements and 5 million line feeds; the longest task of the page's thread
while typing at the end of the 5 MB; and on the 5 MB's 238,000 stores, the
page's work for a click on a byte until its statement is shown, and the
longest task while the cursor moves up through statements. One run on this
machine; a benchmark, not a test: it prints figures and judges nothing.

  bench/page_bench.py [BUILD]      (BUILD: build/web by default, built)
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "web"))
import browser_test as bt  # noqa: E402  the server and the browser, as the test has them

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

TIMEOUT = 300


def node_time(program, data, times=3):
    """The console program's wall time under Node on data, the median of a few."""
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "input.txt"), "wb") as f:
            f.write(data)
        took = []
        for _ in range(times):
            t = time.perf_counter()
            subprocess.run(["node", program], cwd=d, capture_output=True, timeout=TIMEOUT)
            took.append(1000 * (time.perf_counter() - t))
        return statistics.median(took)


# Notes when a file is chosen and when a run is shown, in the page's clock.
WATCH = """window.bench = {};
document.getElementById('open').addEventListener('change', () => bench.chosen = performance.now(), true);
new MutationObserver(() => bench.shown = performance.now())
    .observe(document.body, {attributes: true, attributeFilter: ['data-runs']});"""


def shown(d, runs):
    WebDriverWait(d, TIMEOUT, poll_frequency=0.01).until(
        lambda _: int(d.execute_script("return document.body.dataset.runs")) > runs
        and d.execute_script("return !('busy' in document.body.dataset)"))


def open_to_shown(d, path):
    runs = int(d.execute_script("return document.body.dataset.runs"))
    d.find_element(By.CSS_SELECTOR, "input[type=file]").send_keys(path)
    shown(d, runs)
    return d.execute_script("return bench.shown - bench.chosen")


def typing(d, keys):
    """The longest task of the page's thread while keys are typed one by
    one at the end of the input and the runs they start are shown."""
    d.execute_script("""window.longest = 0;
        new PerformanceObserver((l) => l.getEntries().forEach((e) => longest = Math.max(longest, e.duration)))
            .observe({type: 'longtask'});""")
    editor = d.find_element(By.ID, "input")
    editor.send_keys(Keys.CONTROL, Keys.END)
    runs = int(d.execute_script("return document.body.dataset.runs"))
    for k in keys:
        editor.send_keys(k)
    shown(d, runs)
    time.sleep(0.2)
    return d.execute_script("return longest")


def statements(d):
    """The page's own work, in ms, from a click on a byte to its statement
    shown; the longest task while the cursor moves up 20 statements."""
    took = d.execute_script("""const b = document.querySelector('#map [data-offset="29"]');
        const t = performance.now();
        b.click();
        return performance.now() - t;""")
    d.execute_script("window.longest = 0")
    editor = d.find_element(By.ID, "input")
    for _ in range(20):
        editor.send_keys(Keys.ARROW_UP)
    time.sleep(0.2)
    return took, d.execute_script("return longest")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "web"))
    program = os.path.join(build, "fenwold.js")
    example = open(os.path.join(ROOT, "examples", "input.txt"), "rb").read()
    statement = b"tel.e[11].f := 65535;\n"
    inputs = {
        "5 MB of statements": statement * (5 * 1024 * 1024 // len(statement)),
        "5 million line feeds": b"\n" * 5_000_000,
    }
    server = bt.Server(os.path.join(build, "site"))
    profile = tempfile.mkdtemp()
    options = webdriver.ChromeOptions()
    options.binary_location = bt.CHROMIUM
    for f in bt.FLAGS + [f"--user-data-dir={profile}"]:
        options.add_argument(f)
    d = webdriver.Chrome(service=Service(bt.DRIVER), options=options)
    rows = []
    try:
        d.get(server.url)
        shown(d, 0)
        page = d.execute_script("return performance.getEntriesByName('first-run')[0].startTime")
        rows.append(("the example (load to first run)", len(example), page, node_time(program, example)))
        d.execute_script(WATCH)
        with tempfile.TemporaryDirectory() as work:
            for name, data in inputs.items():
                path = os.path.join(work, "input.txt")
                with open(path, "wb") as f:
                    f.write(data)
                rows.append((name, len(data), open_to_shown(d, path), node_time(program, data)))
                if name.startswith("5 MB"):
                    longest = typing(d, "tel.a := 1;")
                    clicked, moving = statements(d)
    finally:
        d.quit()
        server.stop()
    print(f"{'input':34} {'bytes':>9} {'page ms':>9} {'node ms':>9} {'ratio':>6}")
    for name, n, page_ms, node_ms in rows:
        print(f"{name:34} {n:9} {page_ms:9.0f} {node_ms:9.0f} {page_ms / node_ms:6.1f}")
    print(f"longest task while typing at the end of the 5 MB: {longest:.0f} ms (none over 50 ms counts as 0)")
    print(f"on its stores: a click on a byte to its statement shown {clicked:.1f} ms; longest task while the "
          f"cursor moves through statements {moving:.0f} ms")


if __name__ == "__main__":
    main()
