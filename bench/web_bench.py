# SPDX-License-Identifier: MIT
"""The page's figures in headless Chromium, each beside a baseline measured in the same run, as
rows of tools/bench's table (tab-separated: figure, value, baseline, value, ratio, target, result).

    web_bench.py PAGE_FOLDER [REPEATS [PARTS]]

PARTS is "start", "load" or both, comma-separated (the default).

Times are the browser's main-thread time (its TaskDuration metric) from the action to the end of
the frame that shows it: style, layout and paint included, idle waits for the next frame not.
The pieces are interleaved; each time is the median of its repeats, and each ratio the median of
the repeats' ratios."""

import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import page_session  # noqa: E402

PAGE = os.path.abspath(sys.argv[1])
REPEATS = int(sys.argv[2]) if len(sys.argv) > 2 else 31
PARTS = (sys.argv[3] if len(sys.argv) > 3 else "start,load").split(",")
LONG_LINES = 100_000

# Ends with the frame that shows what the action did: rAF runs before that frame's layout and
# paint, a task queued from it after them.
FRAME = "await new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));"

# The simple way's text area has the memo's place and look.
SETUP = """
const memo = document.getElementById('Memo1');
const other = document.createElement('textarea');
other.id = 'Baseline';
other.className = memo.className;
other.style.cssText = memo.style.cssText;
other.wrap = 'off';
other.spellcheck = false;
memo.after(other);
window.bench = {memo, other,
  show(which) { memo.style.display = which === memo ? '' : 'none';
                other.style.display = which === other ? '' : 'none'; },
  // The memo as a paste of `text` over the whole of it leaves it.
  put(text) { memo.replaceChildren(text, document.createElement('br'));
              memo.dispatchEvent(new Event('input')); },
};
"""


def main_thread_seconds(driver):
    metrics = driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def run(driver, script, *args):
    """Runs `script` (an async body) in the page and waits for the frame after it."""
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "(async () => {" + script + FRAME + "})().then(() => done(null));", *args)


def timed(driver, script, *args):
    """Main-thread time of `script` and the frame after it."""
    before = main_thread_seconds(driver)
    run(driver, script, *args)
    return main_thread_seconds(driver) - before


def start_command_rows(driver, url, long_text):
    page_session.open_page(driver, url)
    driver.execute_script(SETUP)

    def memo_text():
        return page_session.memo_text(driver, driver.find_element("id", "Memo1"))

    # The row count 62, typed as the user would, auto mode off.
    driver.execute_script("const e = document.getElementById('Edit1'); e.value = '62';"
                          "e.dispatchEvent(new Event('input'));")
    if long_text:
        # As a paste leaves it; the first command reads it, and is not counted.
        run(driver, "bench.put(arguments[0] + '\\n'.repeat(%d));"
                    "document.getElementById('Button1').click();" % (LONG_LINES - 3), memo_text())
    before = memo_text()
    # The text one command leaves, made beforehand for the baselines.
    run(driver, "document.getElementById('Button1').click();")
    after = memo_text()
    program, simple, floor = [], [], []
    for _ in range(REPEATS):
        # The program: from the start-up text each time, or on from the long text.
        run(driver, "bench.show(bench.memo);" + (
            "" if long_text else "bench.put(arguments[0]);"), before)
        program.append(timed(driver, "document.getElementById('Button1').click();"))
        run(driver, "bench.show(bench.other); bench.other.value = arguments[0];", before)
        simple.append(timed(driver, "bench.other.value = arguments[0];", after))
        # Laid out and painted again, the text unchanged: a font named otherwise, the same face.
        floor.append(timed(driver, "bench.other.style.fontFamily ="
                                   " bench.other.style.fontFamily ? '' : '\"Liberation Sans\"';"))
    return program, simple, floor


LABEL_PAGE = """<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>VARNEK2009</title>
<link rel="preload" href="LiberationSans-Regular.ttf" as="font" type="font/ttf" crossorigin>
<style>
@font-face { font-family: "Liberation Sans"; src: url("LiberationSans-Regular.ttf");
             font-display: block; }
html, body { margin: 0; background: #F0F0F0; }
div { position: absolute; left: 39px; top: 11px; font: 23px "Liberation Sans"; background: #0FF;
      white-space: pre; }
</style></head>
<body><div>             Треугольник Паскаля              </div></body></html>
"""

FIRST_PAINT = ("return performance.getEntriesByName('first-contentful-paint').length ?"
               " performance.getEntriesByName('first-contentful-paint')[0].startTime : null")


def load_rows(driver, folder):
    """Load to the first contentful paint, with nothing cached. The page shows nothing until its
    window is built, all at once, so its first contentful paint is its first complete one."""
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    server = page_session.PageServer(folder)
    try:
        page, label = [], []
        for _ in range(REPEATS):
            for url, times in ((server.url + "index.html", page), (server.url + "label.html", label)):
                driver.get(url)
                times.append(page_session.wait_for(
                    driver, lambda d: d.execute_script(FIRST_PAINT), "nothing painted") / 1000)
        return page, label
    finally:
        server.close()


def ms(seconds):
    return "%.3f ms" % (seconds * 1e3) if seconds < 1 else "%.2f s" % seconds


def row(figure, values, baseline, base_values, max_ratio=None):
    """A row of medians; its ratio is the median of the rounds' ratios, each round's pieces run
    one after the other, so that a load that comes and goes weighs on both sides alike."""
    ratios = sorted(v / b for v, b in zip(values, base_values))
    ratio = statistics.median(ratios)
    quarter = len(ratios) // 4
    spread = "%.2f [%.2f-%.2f]" % (ratio, ratios[quarter], ratios[-1 - quarter])
    if max_ratio is None:
        target, result = "-", "info"
    else:
        target, result = "<= %.2f x" % max_ratio, "PASS" if ratio <= max_ratio else "FAIL"
    print("\t".join([figure, ms(statistics.median(values)), baseline,
                     ms(statistics.median(base_values)), spread, target, result]), flush=True)


def main():
    folder = tempfile.mkdtemp(prefix="varnek2009-bench-")
    try:
        for name in os.listdir(PAGE):
            os.symlink(os.path.join(PAGE, name), os.path.join(folder, name))
        with open(os.path.join(folder, "label.html"), "w", encoding="utf-8") as label:
            label.write(LABEL_PAGE)
        server = page_session.PageServer(folder)
        driver = page_session.open_browser(width=800, height=600)
        try:
            driver.execute_cdp_cmd("Performance.enable", {})
            for long_text, what in ((False, "start-up text"), (True, "100,000 lines"))[
                    :2 if "start" in PARTS else 0]:
                program, simple, floor = start_command_rows(driver, server.url, long_text)
                suffix = "" if not long_text else ", 100,000 lines"
                figure = "page: start command N=62, " + what
                row(figure, program, "the simple way" + suffix, simple, 1.0)
                row(figure, program, "the floor" + suffix, floor)
            server.close()
            if "load" in PARTS:
                page, label = load_rows(driver, folder)
                row("page: load to the first complete paint", page, "a page with one label",
                    label, 1.3)
        finally:
            driver.quit()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


main()
